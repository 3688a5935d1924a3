/*
 * Builds the wardrobe screen from two pages and switches between them by z order and visibility,
 * and turns button taps into changes of the player's data and scene moves. initUI creates the
 * pages first and wires their buttons after, as the callbacks are set on the pages themselves. A
 * page pointer stays null when its page cannot be created, so the code checks it before use. The
 * banner is filled in on entering, because it needs the costume page's button.
 */
#include "Scene/ClosetScene.h"

#include <new>
#include <string>
#include <vector>

#include "Base/CryptoVane.h"
#include "Base/TransitionQV.h"
#include "Base/create_func.h"
#include "Csb/CSClosetGacha.h"
#include "Csb/CSClosetSuperMogTime.h"
#include "Csb/CSClosetTabCloset.h"
#include "Csb/CSClosetTabCostume.h"
#include "Csb/CSClosetTabGacha.h"
#include "Csb/CSGivingFoodBannerArea.h"
#include "Csb/CSPopupCostumeGet.h"
#include "Manager/GameManager.h"
#include "Scene/SceneFactory.h"
#include "Service/BannerService.h"
#include "Service/CommonService.h"
#include "Service/CostumeService.h"
#include "Service/GivingFoodService.h"
#include "Utils/UrlOpener.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListenerTouchOneByOne.h"
#include "engine/ui/Button.h"

// The tab goes to the constructor, so it is already stored when initCsb picks the first page. A
// cast value such as 5 is logged and becomes the gacha tab.
ClosetScene* ClosetScene::createScene(kCostumeTabType tab) {
    if (tab != kCostumeTabTypeGacha && tab != kCostumeTabTypeCostume) {
        engine::log("[ClosetScene] tab %d unknown: the gacha page", static_cast<int>(tab));
        tab = kCostumeTabTypeGacha;
    }
    return create_func<ClosetScene>::create(tab);
}

ClosetScene::ClosetScene(kCostumeTabType tab) : costumeTabType_(tab) {}

ClosetScene::~ClosetScene() = default;

bool ClosetScene::init() {
    if (!SceneVane::init()) return false;
    initTouchEvent();
    scheduleUpdate();
    if (CommonService* common = getGameManager() ? getGameManager()->getCommonSvc() : nullptr)
        common->sendScreen("closet");
    return true;
}

void ClosetScene::initUI() {
    SceneVane::initUI();
    initCsb();
    setButtons();
}

void ClosetScene::initCsb() {
    engine::Node* wrap = getWrapNode();
    if (wrap == nullptr) return;
    if ((gachaPage_ = create_func<CSClosetTabGacha>::create())) wrap->addChild(gachaPage_, kGachaPageZ);
    if ((costumePage_ = create_func<CSClosetTabCostume>::create()))
        wrap->addChild(costumePage_, kCostumePageZ);
    // Both pages are created now and only the one for the starting tab is visible, so a later
    // switch builds nothing new. They keep their resting orders, 2 and 1, until the first switch.
    const bool gacha = costumeTabType_ == kCostumeTabTypeGacha;
    if (gachaPage_) gachaPage_->setVisible(gacha);
    if (costumePage_) costumePage_->setVisible(!gacha);
    if (gacha && gachaPage_ && gachaPage_->getCSClosetTabCloset())
        gachaPage_->getCSClosetTabCloset()->playTabGacha();
    if (!gacha && costumePage_ && costumePage_->getCSClosetTabCloset())
        costumePage_->getCSClosetTabCloset()->playTabCostume();
    if ((bannerArea_ = CSGivingFoodBannerArea::create())) {
        bannerArea_->setAnchorPoint(engine::Vec2(0.f, 0.f));
        wrap->addChild(bannerArea_, kBannerAreaZ);
    }
}

void ClosetScene::setButtons() {
    CostumeService* costumes = getGameManager() ? getGameManager()->getCostumeSvc() : nullptr;
    if (gachaPage_) {
        gachaPage_->setOnTapBackBtnCB([this] { moveScene(SceneFactory::kSceneGivingFood); });
        if (CSClosetTabCloset* bar = gachaPage_->getCSClosetTabCloset())
            bar->setOnTapTabCostumeCB([this] { showCostumePage(); });
        if (CSClosetGacha* panel = gachaPage_->getCSClosetGacha()) {
            // An id of 0 means there is nothing to draw: the panel then plays its impossible state
            // and the draw button gets no callback. A missing costume service is treated the same
            // way.
            if (costumes && costumes->getGachaCostumeId() != 0)
                panel->setOnTapDrawBtnCB([this] { drawGacha(); });
            else
                panel->playImpossible();
        }
        if (CSClosetSuperMogTime* panel = gachaPage_->getCSClosetSuperMogTime()) {
            panel->setOnTapStart1BtnCB([this] { startSuperMogTime(GivingFoodService::kSuperMogTime30); });
            panel->setOnTapStart2BtnCB([this] { startSuperMogTime(GivingFoodService::kSuperMogTime90); });
        }
    }
    if (costumePage_) {
        costumePage_->setOnTapBackBtnCB([this] { moveScene(SceneFactory::kSceneGivingFood); });
        costumePage_->setOnTapCostumeBtnCB([this](int costumeId) { openCostumePopup(costumeId); });
        if (CSClosetTabCloset* bar = costumePage_->getCSClosetTabCloset())
            bar->setOnTapTabGachaCB([this] { showGachaPage(); });
    }
}

void ClosetScene::initTouchEvent() {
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
}

bool ClosetScene::onTouchBegan(engine::Touch*, engine::Event*) {
    return true;
}

void ClosetScene::onEnter() {
    SceneVane::onEnter();
    // Runs on each entry, so a return to this screen can show another banner.
    updateBanner();
}

void ClosetScene::onExitTransitionDidStart() {
    SceneVane::onExitTransitionDidStart();
    unscheduleUpdate();
}

void ClosetScene::onMoveScene(long sceneId) {
    if (sceneId != SceneFactory::kSceneGivingFood && sceneId != SceneFactory::kSceneGacha) return;
    SceneFactory::moveTo("ClosetScene", sceneId, TransitionQV::kTypeCutWhite);
}

void ClosetScene::showGachaPage() {
    if (gachaPage_ == nullptr) return;
    // The other page goes back to its resting order first, so only this page stands at 3. Coming
    // from the costume page, costume goes from 3 to 1, gacha from 2 to 3, and then the costume
    // page is hidden.
    if (costumePage_) costumePage_->setLocalZOrder(kCostumePageZ);
    gachaPage_->setLocalZOrder(kShownPageZ);
    gachaPage_->setVisible(true);
    if (CSClosetTabCloset* bar = gachaPage_->getCSClosetTabCloset()) bar->playTabGacha();
    if (costumePage_) costumePage_->setVisible(false);
}

void ClosetScene::showCostumePage() {
    // A missing page leaves everything as it is, so the page now on display is not hidden for
    // nothing.
    if (costumePage_ == nullptr) return;
    if (gachaPage_) gachaPage_->setLocalZOrder(kGachaPageZ);
    costumePage_->setLocalZOrder(kShownPageZ);
    costumePage_->setVisible(true);
    if (CSClosetTabCloset* bar = costumePage_->getCSClosetTabCloset()) bar->playTabCostume();
    if (gachaPage_) gachaPage_->setVisible(false);
}

void ClosetScene::drawGacha() {
    // one draw per visit: a tap while the move is under way grants and saves nothing more
    if (isMoveLatched()) return;
    GameManager* gm = getGameManager();
    CostumeService* costumes = gm ? gm->getCostumeSvc() : nullptr;
    if (costumes == nullptr) return;
    const int drawn = costumes->getGachaCostumeId();
    if (drawn == 0) return;
    // The drawn id is stored as the saved one first, and the list update then takes it from there,
    // so these two lines keep their order.
    costumes->setSavedGachaCostumeId(drawn);
    costumes->updateGetCostumeList(costumes->getSavedGachaCostumeId());
    // A failed save is logged and the move goes on; the costume is then granted in memory, for a
    // later save to write.
    if (const int rc = gm->savePlayerData(); rc != 0)
        engine::log("[ClosetScene] the drawn costume %d is not saved yet (SQLite %d)", drawn, rc);
    if (CommonService* common = gm->getCommonSvc()) common->sendEvent("gacha", std::to_string(drawn));
    moveScene(SceneFactory::kSceneGacha);
}

void ClosetScene::startSuperMogTime(int kind) {
    GameManager* gm = getGameManager();
    GivingFoodService* givingFood = gm ? gm->getGivingFoodSvc() : nullptr;
    if (givingFood == nullptr) return;
    givingFood->registerSuperMogTime(static_cast<GivingFoodService::kSuperMogTimeType>(kind));
    // The registration stands even when the page or its panel is missing; only playCount depends
    // on them.
    if (CSClosetSuperMogTime* panel = gachaPage_ ? gachaPage_->getCSClosetSuperMogTime() : nullptr)
        panel->playCount();
    if (CommonService* common = gm->getCommonSvc()) common->sendEvent("supermogtime", std::to_string(kind));
}

void ClosetScene::openCostumePopup(int costumeId) {
    engine::Node* wrap = getWrapNode();
    if (wrap == nullptr) return;
    CSPopupCostumeGet* popup = CSPopupCostumeGet::create(costumeId, false, true);
    if (popup == nullptr) {
        engine::log("[ClosetScene] no costume popup for %d", costumeId);
        return;
    }
    wrap->addChild(popup, kCostumePopupZ);
    // Both callbacks are set before show, so no tap can find them empty. The id is captured by
    // value, as the parameter is gone when the tap comes.
    popup->setOnTapCostumeChangeCB([this, costumeId] { changeCostume(costumeId); });
    popup->setOnTapCloseCB([popup] { popup->playOut(); });
    popup->show(false);
}

void ClosetScene::changeCostume(int costumeId) {
    GameManager* gm = getGameManager();
    if (gm == nullptr) return;
    // This is a copy of the record, so the new costume takes effect only once setPlayerEntity
    // writes it back; the other fields return unchanged.
    PlayerEntity player = gm->getPlayerEntity();
    player.equipment_costume_id = costumeId;
    gm->setPlayerEntity(player);
    moveScene(SceneFactory::kSceneGivingFood);
}

void ClosetScene::updateBanner() {
    GameManager* gm = getGameManager();
    BannerService* banners = gm ? gm->getBannerSvc() : nullptr;
    engine::ui::Button* button = costumePage_ ? costumePage_->getBannerBtn() : nullptr;
    if (banners == nullptr || button == nullptr) return;
    const int id = banners->getBannerId();
    std::vector<unsigned char> bytes;
    engine::Image* image = engine::Image::create();
    // The checks run from left to right, each needing the one before: text to bytes, bytes not
    // empty, bytes to picture. Returning here also skips the link below, so the picture and its
    // link are set together or not at all.
    if (image == nullptr || !CryptoVane::base64Decode(banners->getImageById(id), bytes) || bytes.empty() ||
        !image->initWithImageData(bytes)) {
        engine::log("[ClosetScene] banner %d has no picture", id);
        return;
    }
    engine::Texture2D* texture = engine::Texture2D::createWithImage(*image);
    engine::SpriteFrame* frame =
        texture ? engine::SpriteFrame::createWithTexture(
                      texture, engine::Rect(0.f, 0.f, static_cast<float>(image->getWidth()),
                                            static_cast<float>(image->getHeight())))
                : nullptr;
    if (frame == nullptr) return;
    // Plist mode looks textures up by frame name, so the frame has to be in the cache before
    // loadTextures asks for it. The one frame serves the normal, pressed and disabled states.
    engine::SpriteFrameCache::getInstance()->addSpriteFrame(frame, kOwnBannerFrame);
    button->loadTextures(kOwnBannerFrame, kOwnBannerFrame, kOwnBannerFrame,
                         engine::ui::TextureResType::Plist);
    // The size is fixed whatever the picture measures: a picture of 1212 by 268 still gives a
    // button of 606 by 134.
    button->setContentSize(engine::Size(kBannerWidth, kBannerHeight));
    const std::string url = banners->getUrlById(id);
    // Only the end of a touch opens the link, not its start or a move. The address is held as a
    // copy because the lambda outlives this method.
    button->addTouchEventListener([url](engine::Ref*, engine::ui::Widget::TouchEventType type) {
        if (type == engine::ui::Widget::TouchEventType::Ended) UrlOpener::openURL(url);
    });
}
