/*
 * Builds the gacha show and a banner area under the wrap node and routes the costume popup's two
 * buttons to scene moves. initUI creates the widgets before it hooks any callback, because the
 * popup is reached through the gacha widget. The show begins once the entering transition is over.
 * Both buttons end in moveScene, and onMoveScene hands the accepted ids to the factory.
 */
#include "Scene/GachaScene.h"

#include "Base/TransitionQV.h"
#include "Base/create_func.h"
#include "Csb/CSGacha.h"
#include "Csb/CSGivingFoodBannerArea.h"
#include "Csb/CSPopupCostumeGet.h"
#include "Manager/GameManager.h"
#include "Scene/ClosetScene.h"
#include "Scene/SceneFactory.h"
#include "Service/CostumeService.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListenerTouchOneByOne.h"

GachaScene* GachaScene::createScene() {
    return create_func<GachaScene>::create();
}

GachaScene::GachaScene() = default;

GachaScene::~GachaScene() = default;

bool GachaScene::init() {
    if (!SceneVane::init()) return false;
    scheduleUpdate();
    return true;
}

void GachaScene::initUI() {
    SceneVane::initUI();
    initCsb();
    initTouchEvent();
}

void GachaScene::initCsb() {
    engine::Node* wrap = getWrapNode();
    if (wrap == nullptr) return;
    if ((gacha_ = create_func<CSGacha>::create())) {
        wrap->addChild(gacha_, kGachaZ);
        // The callback holds the widget it is set on, as a plain pointer, so a later setCSGacha
        // cannot redirect the tap and the widget does not keep itself alive.
        CSGacha* gacha = gacha_;
        gacha_->setOnTapPanelCB([gacha] { gacha->tap(); });
    }
    if ((bannerArea_ = CSGivingFoodBannerArea::create())) wrap->addChild(bannerArea_, kBannerAreaZ);
}

void GachaScene::initTouchEvent() {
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
    // Null when initCsb could not build the gacha widget; the screen then has no popup to hook.
    if (CSPopupCostumeGet* popup = gacha_ ? gacha_->getCSPopupCostumeGet() : nullptr) {
        popup->setOnTapCostumeChangeCB([this] { changeCostume(); });
        // back at once: the popup plays no closing animation
        popup->setOnTapCloseCB([this] { moveScene(SceneFactory::kSceneCloset); });
    }
}

bool GachaScene::onTouchBegan(engine::Touch*, engine::Event*) {
    return true;
}

void GachaScene::onEnterTransitionDidFinish() {
    SceneVane::onEnterTransitionDidFinish();
    // Started here rather than in initCsb, so the show does not run underneath the transition.
    if (gacha_) gacha_->start();
}

void GachaScene::onExitTransitionDidStart() {
    SceneVane::onExitTransitionDidStart();
    unscheduleUpdate();
}

void GachaScene::onMoveScene(long sceneId) {
    if (sceneId != SceneFactory::kSceneGivingFood && sceneId != SceneFactory::kSceneCloset) return;
    SceneFactory::moveTo("GachaScene", sceneId, TransitionQV::kTypeCutWhite,
                         ClosetScene::kCostumeTabTypeGacha);
}

void GachaScene::changeCostume() {
    GameManager* gm = getGameManager();
    CostumeService* costumes = gm ? gm->getCostumeSvc() : nullptr;
    // Without the service the record stays as it was and the popup stays open.
    if (costumes == nullptr) return;
    PlayerEntity player = gm->getPlayerEntity();
    player.equipment_costume_id = costumes->getSavedGachaCostumeId();
    gm->setPlayerEntity(player);
    moveScene(SceneFactory::kSceneGivingFood);
}
