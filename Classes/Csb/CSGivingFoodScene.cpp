/*
 * Loads the background scene, keeps its picture sprite for later texture changes and hands out the
 * ad slot node, which is looked up on each request. The text inside that slot is hidden at init.
 */
#include "Csb/CSGivingFoodScene.h"

#include "Base/create_func.h"
#include "Csb/CsbNodes.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"

CSGivingFoodScene* CSGivingFoodScene::create() {
    return create_func<CSGivingFoodScene>::create();
}

CSGivingFoodScene::CSGivingFoodScene() {
    csbName_ = "csb/main_ui/main_bg.csb";
}

bool CSGivingFoodScene::init() {
    if (!BaseCsb::init() || !root_) return false;
    mainBg_ = dynamic_cast<engine::Sprite*>(CsbNodes::at(root_, {"bg_main"}));
    if (engine::Node* text = CsbNodes::at(root_, {"infeed_mask", "text_infeed"})) text->setVisible(false);
    return true;
}

void CSGivingFoodScene::updateMainBg(const std::string& path) {
    if (!mainBg_) return;
    if (!mainBg_->setTexture(path)) engine::log("CSGivingFoodScene: no background \"%s\"", path.c_str());
    // Runs even when the texture failed to load. With this node at (100, 50) the sprite goes to
    // (80, 30).
    mainBg_->setPosition(getPosition() - engine::Vec2(20.f, 20.f));
}

engine::Node* CSGivingFoodScene::getInfeedPanel() const {
    return CsbNodes::at(root_, {"infeed_mask"});
}
