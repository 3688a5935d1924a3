/*
 * Shows a terms popup over a background and leaves for the story screen when the popup's start
 * callback fires. initUI builds the nodes first and wires the callbacks second, because the wiring
 * needs popup_. The popup is shown only after the enter transition has ended.
 */
#include "Scene/TermsScene.h"

#include "Base/TransitionQV.h"
#include "Base/create_func.h"
#include "Csb/CSGivingFoodBannerArea.h"
#include "Csb/CSPopupTerms.h"
#include "Csb/CSTermsScene.h"
#include "Manager/GameManager.h"
#include "Scene/SceneFactory.h"
#include "Utils/UrlOpener.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListenerTouchOneByOne.h"

TermsScene* TermsScene::createScene() {
    return create_func<TermsScene>::create();
}

bool TermsScene::init() {
    if (!SceneVane::init()) return false;
    scheduleUpdate();
    return true;
}

void TermsScene::initUI() {
    SceneVane::initUI();
    initCsb();
    initTouchEvent();
}

// The z orders, not the order of creation, set the stacking: background 0, banner area 1, popup 2.
// A node that cannot be created stays null and is left out.
void TermsScene::initCsb() {
    engine::Node* wrap = getWrapNode();
    bannerArea_ = CSGivingFoodBannerArea::create();
    if (bannerArea_) wrap->addChild(bannerArea_, 1);
    background_ = CSTermsScene::create();
    if (background_) wrap->addChild(background_, 0);
    popup_ = create_func<CSPopupTerms>::create();
    if (popup_) wrap->addChild(popup_, 2);
}

void TermsScene::initTouchEvent() {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) {
        return onTouchBegan(touch, event);
    };
    listener->onTouchMoved = [this](engine::Touch* touch, engine::Event* event) {
        onTouchMoved(touch, event);
    };
    listener->onTouchEnded = [this](engine::Touch* touch, engine::Event* event) {
        onTouchEnded(touch, event);
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    // The touch listener is registered either way; only the two button callbacks need the popup.
    if (!popup_) return;
    // The link is read from the game manager at each tap, so a text row replaced in the meantime
    // is respected.
    popup_->setTermCB([] { UrlOpener::openURL(GameManager::getInstance()->getSystemWordEntity().tos_link); });
    popup_->setStartCB([this] { moveScene(SceneFactory::kSceneStory); });
}

// Claims every touch offered to this listener, so its moved and ended events come here too.
bool TermsScene::onTouchBegan(engine::Touch*, engine::Event*) {
    return true;
}

void TermsScene::onTouchMoved(engine::Touch*, engine::Event*) {}

void TermsScene::onTouchEnded(engine::Touch*, engine::Event*) {}

void TermsScene::onEnterTransitionDidFinish() {
    SceneVane::onEnterTransitionDidFinish();
    if (popup_) popup_->show();
}

void TermsScene::onExitTransitionDidStart() {
    SceneVane::onExitTransitionDidStart();
    unscheduleUpdate();
}

// Only the story id passes; other ids leave this screen running.
void TermsScene::onMoveScene(long sceneId) {
    if (sceneId != SceneFactory::kSceneStory) return;
    SceneFactory::moveTo("TermsScene", sceneId, TransitionQV::kTypeCutWhite);
}
