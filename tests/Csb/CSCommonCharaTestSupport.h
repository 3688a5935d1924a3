#pragma once

// The service test world (database, master rows, game manager, fixed clock) plus the packed game
// assets with the unscramble hook, effects searched in "sound/se", and a running scene.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Base/BaseTestSupport.h"
#include "Base/FileScramble.h"
#include "Csb/CSCommonChara.h"
#include "Service/ServiceTestSupport.h"
#include "engine/device/AudioEngine.h"
#include "engine/files/FileUtils.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ActionTimeline.h"

namespace charatest {

// One costume row: id, folder and the six picture columns in table order (hat, glass, front
// hair, back hair, body, eye), and prize_event.
struct CostumeRow {
    int id;
    std::string folder;
    std::vector<std::string> pictures;  // six values
    int prizeEvent = 0;
};

class CharaWorld : public servicetest::World {
protected:
    static constexpr float kTick = 1.f / 30.f;

    void SetUp() override {
        servicetest::World::SetUp();
        if (HasFatalFailure()) return;
        readPackedAssets(GORBLE_TEST_ASSETS_DIR, {"sound/se"});
        scene_ = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene_);
        steps(1);
    }
    void TearDown() override {
        clearScreenEngine();
        servicetest::World::TearDown();
    }

    static void steps(int n) {
        for (int i = 0; i < n; ++i) engine::Director::getInstance()->step(kTick);
    }

    // Replaces the costume table with these rows.
    static void writeCostumeRows(const std::vector<CostumeRow>& rows) {
        std::vector<std::vector<std::string>> table;
        for (const CostumeRow& r : rows) {
            std::vector<std::string> row{std::to_string(r.id), r.folder};
            for (std::size_t i = 0; i < 6; ++i) row.push_back(i < r.pictures.size() ? r.pictures[i] : "");
            row.push_back(std::to_string(r.prizeEvent));
            table.push_back(row);
        }
        servicetest::writeMaster<CostumeEntity>("costume",
                                                {{"id", 'k'},
                                                 {"costume_image", 't'},
                                                 {"costume_image_hat", 't'},
                                                 {"costume_image_glass", 't'},
                                                 {"costume_image_front_hair", 't'},
                                                 {"costume_image_back_hair", 't'},
                                                 {"costume_image_body", 't'},
                                                 {"costume_image_eye", 't'},
                                                 {"prize_event", 'i'}},
                                                table);
    }

    // The packaged name a sprite's picture was loaded from ("" for none): the cache key is the
    // full path, so the part below the package folder.
    static std::string pictureOf(engine::Node* node) {
        auto* sprite = dynamic_cast<engine::Sprite*>(node);
        if (sprite == nullptr || sprite->getTexture() == nullptr) return "";
        std::string key = engine::TextureCache::getInstance()->getKeyForTexture(sprite->getTexture());
        const std::string root = engine::FileUtils::getInstance()->getDefaultResourceRootPath();
        if (key.compare(0, root.size(), root) == 0) key = key.substr(root.size());
        return key;
    }

    // Pictures of the sprites the dressing added under a holder node, in child order.
    static std::vector<std::string> addedPictures(engine::Node* holder) {
        std::vector<std::string> out;
        if (holder == nullptr) return out;
        for (engine::Node* child : holder->getChildren())
            if (child->getTag() == CSCommonChara::kCostumePartTag) out.push_back(pictureOf(child));
        return out;
    }

    static engine::Node* part(BaseCsb* csb, const std::vector<std::string>& path) {
        engine::Node* node = csb->getCsb();
        for (const std::string& name : path) node = node ? node->getChildByName(name) : nullptr;
        return node;
    }

    static engine::ui::ActionTimeline* timelineOf(BaseCsb* csb) {
        if (csb->getCsb() == nullptr) return nullptr;
        return dynamic_cast<engine::ui::ActionTimeline*>(
            csb->getCsb()->getActionByTag(BaseCsb::kTimelineTag));
    }

    engine::Scene* scene_ = nullptr;
};

}  // namespace charatest
