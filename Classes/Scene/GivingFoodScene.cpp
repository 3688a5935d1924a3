/*
 * Runs the feeding screen: it stacks background, field, header, footer and banners, opens the
 * popups and ties them to the game's services. initUI builds the widgets and init refuses the
 * screen if a required one is missing, so later code uses field_, header_ and footer_ largely
 * unchecked. Each frame update reads flags raised by the field and the services, lowers them and
 * plays the matching effect; rankings are polled on their own timer. Leaving normally goes through
 * doBeforeMoveScene, which saves first. A watched video is rewarded according to videoType_, in a
 * task posted to the main thread.
 */
#include "Scene/GivingFoodScene.h"

#include <cstdio>
#include <memory>
#include <string>

#include "Ad/InfeedAdNode.h"
#include "Ad/QVPopupSpanlet.h"
#include "Base/GameEvents.h"
#include "Base/PopupCsb.h"
#include "Base/SoundManager.h"
#include "Base/create_func.h"
#include "Csb/CSGivingFoodBannerArea.h"
#include "Csb/CSGivingFoodBtnPuzzle.h"
#include "Csb/CSGivingFoodChara.h"
#include "Csb/CSGivingFoodFooter.h"
#include "Csb/CSGivingFoodHeader.h"
#include "Csb/CSGivingFoodRewardBanner.h"
#include "Csb/CSGivingFoodScene.h"
#include "Csb/CSPopupCommon.h"
#include "Csb/CSPopupCostumeGet.h"
#include "Csb/CSPopupGivingFoodVideoOrbFever.h"
#include "Csb/CSPopupGivingFoodVideoSpecial.h"
#include "Csb/CSPopupRankingResult.h"
#include "Csb/CSPopupRankingStart.h"
#include "Csb/CSPopupSetting.h"
#include "Csb/CSPopupShare.h"
#include "Csb/CSPopupStage.h"
#include "Csb/CSRankingBanner.h"
#include "Csb/CSRankingChara.h"
#include "DataModel/DAO/DatabaseScope.h"
#include "DataModel/Entity/AllEntities.h"
#include "DataModel/Entity/RankingEatCount.h"
#include "Field/GivingFoodField.h"
#include "Manager/GameManager.h"
#include "Scene/SceneFactory.h"
#include "Service/CommonService.h"
#include "Service/CostumeService.h"
#include "Service/GivingFoodService.h"
#include "Service/OrbService.h"
#include "Service/RankingService.h"
#include "Service/StoryService.h"
#include "Service/TutorialService.h"
#include "Service/WordService.h"
#include "Utils/AssetName.h"
#include "Utils/QVUtils.h"
#include "engine/base/Log.h"
#include "engine/render/Label.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventCustom.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListenerCustom.h"
#include "engine/scene/EventListenerTouchOneByOne.h"
#include "engine/scene/Scheduler.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"

namespace {

engine::Size winSize() {
    return engine::Director::getInstance()->getWinSize();
}

// Runs fn at the next pass of the main thread's queue while the screen is still on the stage;
// the task holds the screen until then.
void postToScreen(GivingFoodScene* screen, std::function<void(GivingFoodScene*)> fn) {
    // This reference passes to the shared pointer, whose deleter gives it back. Copies of the task
    // share it, so it is released once, when the last copy goes, whether or not fn ran.
    screen->retain();
    std::shared_ptr<GivingFoodScene> hold(screen, [](GivingFoodScene* s) { s->release(); });
    engine::Director::getInstance()->getScheduler()->performFunctionInMainThread([hold, fn = std::move(fn)] {
        // The screen may have been replaced between the request and this pass; fn would then add
        // popups to, or start a move from, a screen the player has left.
        if (hold->isRunning()) fn(hold.get());
    });
}

}  // namespace

GivingFoodScene* GivingFoodScene::createScene() {
    // the build reads many master rows (each food on the field is drawn)
    return DatabaseScope::onOneConnection([]() -> GivingFoodScene* {
        // Both failures end in null: nothrow turns a lack of memory into a null pointer, and a
        // failed init has its half-built screen deleted here, where delete on null does nothing. A
        // good screen is autoreleased, so the caller has to hand it to an owner before the pool
        // drains.
        auto* screen = new (std::nothrow) GivingFoodScene();
        if (screen && screen->init()) {
            screen->autorelease();
            return screen;
        }
        delete screen;
        return nullptr;
    });
}

GivingFoodScene::GivingFoodScene() = default;

GivingFoodScene::~GivingFoodScene() {
    // Pairs with the retain in setVideoPopup. The other popups and the widgets are plain pointers
    // to nodes their parents own, so they must not be released here.
    if (videoPopup_) videoPopup_->release();
    releaseNativeAd();
    if (infeedUtil_) infeedUtil_->release();
}

// Read from the player record at each call, because the phase can advance while the screen is up.
// Without a manager it is 0, below the 2 that initCsb asks for before it shows the reward banner.
int GivingFoodScene::tutorialPhase() const {
    GameManager* gm = getGameManager();
    return gm ? gm->getPlayerEntity().tutorial_phase : 0;
}

bool GivingFoodScene::init() {
    GameManager* gm = getGameManager();
    // Tested before the base init, because the code that builds the widgets uses the manager
    // without a null check.
    if (!gm || !GameManager::IsInit()) {
        engine::log("[GivingFoodScene::init] the game manager is not initialised");
        return false;
    }
    // The four pointers are set in initUI, which therefore has to have run by the time the base
    // init returns. A failed initCsb leaves background_ null and a failed initGivingField leaves
    // field_ null, so either one is caught here although initUI itself returns nothing.
    if (!SceneVane::init() || !field_ || !header_ || !footer_ || !background_) return false;
    engine::EventListenerTouchOneByOne* touches = engine::EventListenerTouchOneByOne::create();
    // onTouchBegan claims each touch but does nothing with it; without this setting the claim
    // would keep touches from the listeners behind this one.
    touches->setSwallowTouches(false);
    touches->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    touches->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
    touches->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);
    // Comes after the checks because update uses field_ and footer_ without testing them.
    scheduleUpdate();
    if (CommonService* common = gm->getCommonSvc()) common->sendScreen("giving_food");
    interstitialReady_ = createInterstitialAdOnTransition();
    return true;
}

void GivingFoodScene::initUI() {
    SceneVane::initUI();
    GameManager* gm = getGameManager();
    // Has to come before initCsb, which reads the phase to decide on the reward banner; onEnter
    // and the end of the transition choose their tutorial steps by it later.
    if (tutorialPhase() < TutorialService::kPhaseFinished)
        if (TutorialService* tutorial = gm->getTutorialSvc()) tutorial->rewindPhase();
    if (!initCsb()) return;
    initAdPanel();
    setButtons();
    if (!initGivingField()) return;
    field_->addFeverParticle(5, this);
}

bool GivingFoodScene::initCsb() {
    engine::Node* wrap = getWrapNode();
    GameManager* gm = getGameManager();
    if (!wrap) return false;
    const engine::Size win = winSize();
    const PlayerEntity player = gm->getPlayerEntity();

    background_ = CSGivingFoodScene::create();
    header_ = CSGivingFoodHeader::create();
    footer_ = CSGivingFoodFooter::create();
    bannerArea_ = CSGivingFoodBannerArea::create();
    rewardBanner_ = CSGivingFoodRewardBanner::create();
    // Tested before any of them is added, so a failure leaves the wrap node as it was. Clearing
    // the pointers is how the failure reaches init.
    if (!background_ || !header_ || !footer_ || !bannerArea_ || !rewardBanner_) {
        engine::log("[GivingFoodScene::initCsb] a widget of the screen cannot be built");
        background_ = nullptr;
        header_ = nullptr;
        footer_ = nullptr;
        return false;
    }

    GradeEntity grade;
    SqliteDAOTmpl<GradeEntity>::getInstance()->getEntityDataById(player.grade, grade);
    wrap->addChild(background_, 0);
    background_->updateMainBg("background/giving_food/" + AssetName::bareOrEmpty(grade.bg_image));

    header_->setAnchorPoint(engine::Vec2(0.f, 1.f));
    // The anchor is the top left corner, so this places the header's upper edge: in a window 1136
    // high it lies at 990, which is 146 below the top.
    header_->setPosition(0.f, win.height - 146.f);
    header_->updateLoadingBar(player.digest_calory);
    wrap->addChild(header_, 2);

    footer_->setAnchorPoint(engine::Vec2(0.f, 0.f));
    footer_->setPosition(0.f, 0.f);
    footer_->updateFoodCount(static_cast<int>(gm->getMogList().size()));
    wrap->addChild(footer_, 3);

    bannerArea_->setAnchorPoint(engine::Vec2(0.f, 0.f));
    bannerArea_->setPosition(0.f, 0.f);
    wrap->addChild(bannerArea_, 4);

    // Measured from the top right corner. In a 640 by 1136 window the reward banner is placed at
    // (500, 956) and the ranking banner at (500, 856), 100 lower.
    rewardBanner_->setPosition(win.width - 140.f, win.height - 180.f);
    wrap->addChild(rewardBanner_, 2);

    rankingBanner_ = CSRankingBanner::create();
    if (!rankingBanner_) {
        engine::log("[GivingFoodScene::initCsb] the ranking banner cannot be built");
        // One cleared pointer is enough to make init fail.
        background_ = nullptr;
        return false;
    }
    rankingBanner_->setPosition(win.width - 140.f, win.height - 280.f);
    wrap->addChild(rankingBanner_, 2);
    if (RankingService* ranking = gm->getRankingSvc())
        rankingBanner_->updateUI(ranking->getActiveRankingId(), ranking->getAfterTermRankingId(),
                                 !rewardBanner_->isVisible());
    rankingBanner_->setOnTapBannerCB([this] { doBeforeMoveScene(SceneFactory::kSceneRanking); });

    CommonService* common = gm->getCommonSvc();
    // The banner needs both the service's consent and tutorial phase 2 or later: an offer that is
    // due in phase 1 stays hidden, and so does the banner when there is no service.
    const bool offerDue = common && common->isShowGivingFoodSpecialVideoPopup();
    rewardBanner_->setVisible(offerDue && tutorialPhase() >= 2);
    return true;
}

void GivingFoodScene::setButtons() {
    if (footer_) {
        // The callbacks hold a plain pointer to the screen. The buttons sit in its own node tree,
        // so an owning pointer would make the screen and its widgets keep each other alive.
        footer_->setOnTapDigestCB([this] { doBeforeMoveScene(SceneFactory::kSceneDigest); });
        footer_->setOnTapClosetCB([this] { doBeforeMoveScene(SceneFactory::kSceneCloset); });
        footer_->setOnTapRewardCB([this] { showVideoPopupOrbFever(); });
    }
    if (header_) {
        header_->setOnTapSettingCB([this] { showSettingPopup(); });
        header_->setOnTapShareCB([this] { showSharePopup(0); });
    }
    if (rewardBanner_) rewardBanner_->setOnTapRewardCB([this] { showVideoPopupSpecial(); });
}

bool GivingFoodScene::initGivingField() {
    engine::Node* wrap = getWrapNode();
    field_ = wrap ? GivingFoodField::create() : nullptr;
    if (!field_) {
        engine::log("[GivingFoodScene::initGivingField] the feeding field cannot be built");
        return false;
    }
    // Draw order comes from the z value, not from the order of adding: background 0, field 1,
    // header and the two side banners 2, footer 3, banner area 4. That is why the field can be
    // added last and still lie behind the header.
    wrap->addChild(field_, 1);
    return true;
}

// ---- entering and leaving

void GivingFoodScene::onEnter() {
    SceneVane::onEnter();
    GameManager* gm = getGameManager();
    const int phase = tutorialPhase();
    CommonService* common = gm->getCommonSvc();
    // The flag is lowered before the popup is requested, so one request gives one try. While the
    // tutorial is unfinished the flag is left up and waits for a later entry.
    if (common && common->getIsShowSpanlet() && phase >= TutorialService::kPhaseFinished) {
        common->setIsShowSpanlet(false);
        QVPopupSpanlet::showIfNeeded(this, kPopupZOrder);
    }
    // The number of foods drives two hints. With a video limit of 10 and a food_mog_max of 50, 8
    // foods make the reward button pop in, 50 start the digest button's loop, and 30 do neither.
    // The first hint also waits for the end of the tutorial.
    const int waiting = field_->getFoodCount();
    if (waiting <= gm->getDigestParameterEntity().mog_fever_video_mog_count &&
        phase >= TutorialService::kPhaseFinished)
        footer_->playRewardPopIn();
    CSGivingFoodBtnPuzzle* digest = footer_->getCSGivingFoodBtnPuzzle();
    if (digest && waiting >= gm->getGivingFoodParameterEntity().food_mog_max) digest->playDigestGetLoop();
    if (OrbService* orbs = gm->getOrbSvc()) orbs->setIsShowDigestVideoPopup(true);
    if (phase == TutorialService::kPhaseFirst) {
        // The reset has to follow the call: whatever tutorialAddFood does to the count, the first
        // phase then starts from 0.
        field_->tutorialAddFood();
        field_->setFoodCount(0);
    } else if (phase == TutorialService::kPhaseLastPart) {
        field_->tutorialAddFoodMax();
    }
}

void GivingFoodScene::onEnterTransitionDidFinish() {
    SceneVane::onEnterTransitionDidFinish();
    GameManager* gm = getGameManager();
    // stamped when the app leaves for the background, before its save, so time on this screen
    // never counts as time away
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        engine::EventListenerCustom::create(EVENT_CUSTOM_STOP_COMMON_SCHEDULER,
                                            [this](engine::EventCustom*) { stampTimeAway(); }),
        this);
    header_->updateLoadingBar(gm->getPlayerEntity().digest_calory);
    StoryService* story = gm->getStorySvc();
    if (story && story->getIsShowStagePopup()) showNewStagePopup();

    TutorialService* tutorial = gm->getTutorialSvc();
    const int phase = tutorialPhase();
    const engine::Size win = winSize();
    // Each tutorial phase starts differently. The first gives its popup a callback that shows the
    // finger, at (512, 300) in a window 640 wide. Phase 2 only raises a flag on the field, which
    // update picks up to open its popup. The last part goes on to the costume popup.
    if (tutorial && phase == TutorialService::kPhaseFirst) {
        tutorial->showTutorialPopupIfEnable(kPopupZOrder, this, [this, win] {
            if (TutorialService* t = getGameManager()->getTutorialSvc())
                t->showTutorialFinger(kPopupZOrder, this, engine::Vec2(win.width * 4.f / 5.f, 300.f), 0.f,
                                      true);
        });
    } else if (phase == 2) {
        field_->setIsShowNextTutorial(true);
    } else if (tutorial && phase == TutorialService::kPhaseLastPart) {
        tutorial->showTutorialPopupIfEnable(kPopupZOrder, this, [this] { showTutorialCostumePopup(); });
    }

    // Holds the ranking popups back until now; update may already be polling during the transition
    // and would otherwise open them in the middle of it.
    rankingPopupsReady_ = true;
    foodEndInterstitialDue_ = true;
    showTransitionInterstitial();

    const engine::ui::LoadingBar* bar = header_->getLoadingBar();
    const PlayerEntity player = gm->getPlayerEntity();
    // A full bar leads to the story screen after a delay, but not during the tutorial and not at
    // the last stage: with last_stage_grade 10, grade 9 moves on while grade 10 stays.
    if (bar && bar->getPercent() >= 100.f && phase >= TutorialService::kPhaseFinished &&
        player.grade < gm->getSystemEntity().last_stage_grade) {
        scheduleOnce([this](float) { doBeforeMoveScene(SceneFactory::kSceneStory); }, kStoryMoveDelay,
                     kStoryMoveKey);
    }
}

void GivingFoodScene::onExitTransitionDidStart() {
    SceneVane::onExitTransitionDidStart();
    // Stops the polling as soon as the screen starts to leave, so that no ranking popup opens and
    // no one-time flag is used up on a screen that is going away.
    unscheduleUpdate();
}

void GivingFoodScene::stampTimeAway() {
    GameManager* gm = getGameManager();
    // The record is edited as a local copy and written back whole. A change made to the stored
    // record between the two calls would be overwritten, so nothing that touches it belongs in
    // between.
    PlayerEntity player = gm->getPlayerEntity();
    player.last_played_giving_food_scene_at = static_cast<std::int32_t>(QVUtils::TimeUtil::getNow());
    gm->setPlayerEntity(player);
}

// The order matters: the foods and the time stamp have to be in memory before savePlayerData
// writes, and the move comes last so that it starts from saved data. Use this rather than
// moveScene for exits that must keep the state of the field.
void GivingFoodScene::doBeforeMoveScene(long sceneId) {
    GameManager* gm = getGameManager();
    if (field_) field_->updateFoodsInfo();
    stampTimeAway();
    if (GivingFoodService* foods = gm->getGivingFoodSvc()) foods->setIsOtherSceneMove(true);
    gm->savePlayerData();
    moveScene(sceneId);
}

void GivingFoodScene::onMoveScene(long sceneId) {
    switch (sceneId) {
        case SceneFactory::kSceneDigest:
            SceneFactory::moveTo("GivingFoodScene::onMoveScene", sceneId, 1);
            break;
        case SceneFactory::kSceneCloset:
            // The last argument is 1 when the costume popup's change button raised closetTab_ just
            // before the move, otherwise 0.
            SceneFactory::moveTo("GivingFoodScene::onMoveScene", sceneId, 2, closetTab_ ? 1 : 0);
            break;
        case SceneFactory::kSceneStory:
        case SceneFactory::kSceneRanking:
        case SceneFactory::kSceneGacha:
        case SceneFactory::kSceneDataMigration:
            SceneFactory::moveTo("GivingFoodScene::onMoveScene", sceneId, 2);
            break;
        // An id without a case starts no move here, even though doBeforeMoveScene has already
        // saved by then.
        default:
            break;
    }
}

// ---- per frame

bool GivingFoodScene::onTouchBegan(engine::Touch*, engine::Event*) {
    return true;
}

void GivingFoodScene::onTouchMoved(engine::Touch*, engine::Event*) {}

void GivingFoodScene::onTouchEnded(engine::Touch*, engine::Event*) {}

void GivingFoodScene::updateFoodCounter(int count) {
    if (footer_) footer_->updateFoodCount(count);
}

void GivingFoodScene::updateUI(float) {
    updateFoodCounter(field_->getFoodCount());
    if (!field_->getCanBtnGetAnimation()) return;
    // Lowered before anything can return, so one signal from the field plays the button's
    // animation once instead of restarting it every frame.
    field_->setCanBtnGetAnimation(false);
    CSGivingFoodBtnPuzzle* digest = footer_->getCSGivingFoodBtnPuzzle();
    if (!digest) return;
    digest->playDigestGet();
    // Same limit as in onEnter, which covers a field that was already full on arrival; this covers
    // one that fills up while the player watches.
    if (field_->getFoodCount() >= getGameManager()->getGivingFoodParameterEntity().food_mog_max)
        digest->playDigestGetLoop();
}

void GivingFoodScene::update(float dt) {
    GameManager* gm = getGameManager();
    updateUI(dt);
    TutorialService* tutorial = gm->getTutorialSvc();
    // Picks up the flag that the end of the transition raises in phase 2. It is lowered before the
    // popup is requested, or the next frame would request a second one.
    if (tutorial && tutorialPhase() == 2 && field_->getIsShowNextTutorial()) {
        field_->setIsShowNextTutorial(false);
        const engine::Size win = winSize();
        tutorial->showTutorialPopupIfEnable(kPopupZOrder, this, [this, win] {
            if (TutorialService* t = getGameManager()->getTutorialSvc())
                t->showTutorialFinger(kPopupZOrder, this, engine::Vec2(win.width - 200.f, 250.f), 180.f,
                                      false);
            // Done in the popup's callback, together with the finger, so the button is not
            // restored before the tutorial points the player on.
            if (CSGivingFoodBtnPuzzle* digest = footer_->getCSGivingFoodBtnPuzzle()) digest->recoverBtn();
        });
    }
    GivingFoodService* foods = gm->getGivingFoodSvc();
    // A one-time request again: lowering the flag first keeps the effect from restarting on every
    // frame.
    if (foods && foods->getIsSuperMogTimeEffect()) {
        foods->setIsSuperMogTimeEffect(false);
        field_->updateSuperMogTimeEffect();
    }
    // Set every frame from the field's mode, so the footer returns by itself when the mode is
    // normal again and no code has to remember to show it.
    footer_->setVisible(field_->getGameModeType() == GivingFoodField::kGameModeNormal);
    updateRankingUI(dt);
    updateFoodEndInterstitial();
}

void GivingFoodScene::updateRankingUI(float dt) {
    // Counts down and polls on the first frame that finds the timer used up. With a period of 2
    // and frames of 0.5, four frames subtract down to 0 and the fifth polls and sets 2 again.
    if (rankingTimer_ > 0.f) {
        rankingTimer_ -= dt;
        return;
    }
    rankingTimer_ = static_cast<float>(rankingRefreshPeriod_);
    // The timer is already set again at this point, so while the field reports a popup the
    // rankings wait another full period instead of being tried on the next frame.
    if (field_->getIsShowPopup()) return;
    RankingService* ranking = getGameManager()->getRankingSvc();
    if (!ranking) return;
    // An id of 0 or less means that no event is running. The show and hide calls can therefore
    // follow each other without a test here: the show calls refuse such an id, and the hide calls
    // act only on one. The same holds for the ended event's id below.
    const int active = ranking->getActiveRankingId();
    showRankingStartPopup(active);
    hideRankingStartPopup(active);
    updateRankingGuest(active);
    const int after = ranking->getAfterTermRankingId();
    showRankingResultPopup(after);
    hideRankingResultPopup(after);
    if (rankingBanner_) rankingBanner_->updateUI(active, after, !rewardBanner_->isVisible());
}

void GivingFoodScene::showRankingStartPopup(int id) {
    RankingService* ranking = getGameManager()->getRankingSvc();
    // A player who already has a row for this event has been greeted before; addPlayerRanking
    // below creates that row. The service's flag does the same for the current run, and an
    // unfinished tutorial postpones the popup to a later poll.
    if (id <= 0 || !ranking || ranking->isExistsPlayerRanking(id) || !rankingPopupsReady_ ||
        ranking->getIsShowRankingPopStart() || tutorialPhase() < TutorialService::kPhaseFinished)
        return;
    ranking->setIsShowRankingPopStart(true);
    ranking->addPlayerRanking(id, 0, false, false, 0);
    CSPopupRankingStart* popup = CSPopupRankingStart::create();
    if (!addPopup(popup, this)) return;
    // Kept so that hideRankingStartPopup can close an unanswered popup when the event ends. The No
    // button clears it, which keeps hide from being called on a popup that has closed itself.
    rankingStartPopup_ = popup;
    popup->show();
    popup->setOnTapYesBtnCB([this] { doBeforeMoveScene(SceneFactory::kSceneRanking); });
    // the popup closes itself
    popup->setOnTapNoBtnCB([this] { rankingStartPopup_ = nullptr; });
}

void GivingFoodScene::hideRankingStartPopup(int id) {
    // Acts only while a popup is still unanswered and no event is running any more, and at most
    // once in the life of the screen.
    if (!rankingStartPopup_ || id > 0 || startPopupHidden_) return;
    startPopupHidden_ = true;
    rankingStartPopup_->hide();
    rankingStartPopup_ = nullptr;
    if (rankingBanner_) rankingBanner_->setVisible(false);
}

void GivingFoodScene::updateRankingGuest(int id) {
    if (id < 1) {
        // Hidden, not removed, so that the next event can show the same guest without building it
        // again.
        if (rankingChara_) rankingChara_->setVisible(false);
        return;
    }
    RankingService* ranking = getGameManager()->getRankingSvc();
    // the guest of the first event met stays for later events
    if (!rankingChara_ && ranking && !ranking->getRanking(id).guest.empty()) {
        CSRankingChara* guest = CSRankingChara::create(id);
        if (guest && background_) {
            setCSRankingChara(guest);
            background_->addChild(guest);
            // The guest stands at a fixed offset from the feeding character. Without a character
            // the offset counts from the origin.
            const CSGivingFoodChara* chara = field_->getCSGivingFoodChara();
            const engine::Vec2 at = chara ? chara->getPosition() : engine::Vec2();
            guest->setPosition(at.x + kRankingGuestOffsetX, at.y + kRankingGuestOffsetY);
            guest->setScale(kRankingGuestScale);
            guest->startAnimation();
        }
    }
    if (rankingChara_) rankingChara_->setVisible(true);
}

void GivingFoodScene::showRankingResultPopup(int id) {
    RankingService* ranking = getGameManager()->getRankingSvc();
    // Works like the start popup, but for an event that has ended: it also needs
    // canGetAwardRanking, so a player with no prize to collect sees nothing.
    if (id <= 0 || !ranking || !rankingPopupsReady_ || ranking->getIsShowRankingPopResult() ||
        !ranking->canGetAwardRanking(id) || tutorialPhase() < TutorialService::kPhaseFinished)
        return;
    ranking->setIsShowRankingPopResult(true);
    CSPopupRankingResult* popup = CSPopupRankingResult::create();
    if (!addPopup(popup, this)) return;
    rankingResultPopup_ = popup;
    popup->show();
    popup->setOnTapYesBtnCB([this] { grantRankingReward(); });
}

void GivingFoodScene::hideRankingResultPopup(int id) {
    if (!rankingResultPopup_ || id > 0 || resultPopupHidden_) return;
    resultPopupHidden_ = true;
    rankingResultPopup_->hide();
    rankingResultPopup_ = nullptr;
}

void GivingFoodScene::grantRankingReward() {
    RankingService* ranking = getGameManager()->getRankingSvc();
    // The local copy is still needed for the player's place. Clearing the member keeps
    // hideRankingResultPopup, on a later poll, from hiding a popup that is already closing.
    CSPopupRankingResult* popup = rankingResultPopup_;
    // the popup closes itself
    rankingResultPopup_ = nullptr;
    if (!ranking || !popup) return;
    const int id = ranking->getAfterTermRankingId();
    const int rank = popup->getMyRank();
    const RewardEntity reward = ranking->getReward(id, rank);
    // a place no prize row holds gets the default row: nothing is given or marked
    const bool matched = id >= 1 && reward.rankingId == id && reward.start <= rank && rank <= reward.end;
    // The prize is handed out first and the standing marked afterwards, so a prize that could not
    // be given is not recorded as taken. Both ends of a row's range count: a row from 4 to 10
    // matches places 4 and 10 but not 11.
    if (!matched || !giveReward(reward)) return;
    const PlayerRankingEntity standing = ranking->getPlayerRanking(id);
    ranking->updatePlayerRanking(id, RankingEatCount::plain(standing.ranking_eat_count), true, true,
                                 standing.rank);
}

// ---- popups

void GivingFoodScene::showTutorialCostumePopup() {
    GameManager* gm = getGameManager();
    CostumeService* costumes = gm->getCostumeSvc();
    // While this is up, updateRankingUI opens nothing over the costume popup. The popup's close
    // button lowers it; if the popup cannot be added there is no such button, so the else branch
    // has to do it.
    field_->setIsShowPopup(true);
    const int id = costumes ? costumes->getTutorialClearCsotumeId() : 0;
    CSPopupCostumeGet* popup = CSPopupCostumeGet::create(id);
    // Granted whether or not the popup can be shown, and the tutorial proceeds in both cases, so a
    // failed popup costs the player neither the costume nor the end of the tutorial.
    if (costumes) costumes->updateGetCostumeList(id);
    if (addPopup(popup, getWrapNode())) {
        setCostumeGetCallbacks(popup, true);
        popup->show(true);
    } else {
        field_->setIsShowPopup(false);
    }
    if (TutorialService* tutorial = gm->getTutorialSvc()) tutorial->proceedTutorial();
}

// clearsFieldPopup has to be true exactly when the caller raised the field's popup flag, as the
// tutorial does; the ranking prize passes false and leaves the flag alone. The callbacks are
// stored in the popup, so they hold it as a plain pointer, since an owning one would keep it alive
// for good.
void GivingFoodScene::setCostumeGetCallbacks(CSPopupCostumeGet* popup, bool clearsFieldPopup) {
    const int id = popup->getCostumeId();
    popup->setOnTapCostumeChangeCB([this, id] {
        GameManager* gm = getGameManager();
        PlayerEntity player = gm->getPlayerEntity();
        player.equipment_costume_id = id;
        gm->setPlayerEntity(player);
        if (CSGivingFoodChara* chara = field_->getCSGivingFoodChara()) chara->updateCharaCostume(0);
        // Has to be set before the move, because onMoveScene reads it to choose the argument for
        // the closet.
        closetTab_ = true;
        doBeforeMoveScene(SceneFactory::kSceneCloset);
    });
    popup->setOnTapCloseCB([this, popup, clearsFieldPopup] {
        popup->playOut();
        if (clearsFieldPopup) field_->setIsShowPopup(false);
    });
}

// Refuses a null popup as well as a null parent, so callers can pass the result of create straight
// in and need only this one test. On false nothing was added, and the caller has to undo any flag
// it raised for the popup.
bool GivingFoodScene::addPopup(engine::Node* popup, engine::Node* parent) {
    if (!popup || !parent) return false;
    parent->addChild(popup, kPopupZOrder);
    return true;
}

void GivingFoodScene::showNewStagePopup() {
    GameManager* gm = getGameManager();
    // Lowered before the popup is built, so one new stage is announced once and not again on the
    // next entry.
    if (StoryService* story = gm->getStorySvc()) story->setIsShowStagePopup(false);
    field_->setIsShowPopup(true);
    CSPopupStage* popup = CSPopupStage::create();
    if (!addPopup(popup, this)) {
        field_->setIsShowPopup(false);
        return;
    }
    setCSPopupStage(popup);
    popup->show();
    popup->setShareCB([this] { showSharePopup(2); });
    popup->setHideCB([this] {
        CommonService* common = getGameManager()->getCommonSvc();
        // Handed on to whatever follows the stage popup, so the field stays marked as covered
        // until that is done as well. At most one follow-up comes: the push permission goes before
        // the review request, and with neither due the flag is lowered at once.
        auto clear = [this] { field_->setIsShowPopup(false); };
        if (common && common->getShowPushPermitPopupFlg()) {
            showPushPermitPopup(clear);
        } else if (common && common->getIsShowReviewPopup()) {
            common->showReviewPopupIfEanble(kPopupZOrder, engine::Director::getInstance()->getRunningScene(),
                                            clear);
        } else {
            clear();
        }
    });
    if (CommonService* common = gm->getCommonSvc())
        common->sendEvent("stage", std::to_string(gm->getPlayerEntity().grade));
}

// The flag is lowered first, so the next stage popup does not take this path again. The callback
// then runs at once; for the stage popup it is what lowers the field's popup flag.
void GivingFoodScene::showPushPermitPopup(std::function<void()> callback) {
    if (CommonService* common = getGameManager()->getCommonSvc()) common->setShowPushPermitPopupFlg(false);
    if (callback) callback();
}

void GivingFoodScene::showSharePopup(int place) {
    // Blocks a second tap until the opening animation has ended, so two share popups cannot pile
    // up. It is lowered only after the popup was added; a failed build therefore leaves sharing
    // available.
    if (!shareAllowed_) return;
    CSPopupShare* popup = CSPopupShare::create(static_cast<CSPopupShare::kPlace>(place));
    if (!addPopup(popup, this)) return;
    setCSPopupShare(popup);
    shareAllowed_ = false;
    // also runs at once when the capture fails, so sharing comes back either way
    popup->playAnimation("in", false, [this] { shareAllowed_ = true; });
}

void GivingFoodScene::showSettingPopup() {
    CSPopupSetting* popup = create_func<CSPopupSetting>::create();
    if (!addPopup(popup, this)) return;
    setCSPopupSetting(popup);
    popup->show();
    // leaves at once: the data-transfer screen saves when it enters
    popup->setDataMigrationCB([this] { moveScene(SceneFactory::kSceneDataMigration); });
}

// Takes no reference, unlike setVideoPopup; the node tree owns the popup. The two setters below
// work the same way.
void GivingFoodScene::setCSPopupShare(CSPopupShare* node) {
    sharePopup_ = node;
}

void GivingFoodScene::setCSPopupStage(CSPopupStage* node) {
    stagePopup_ = node;
}

void GivingFoodScene::setCSPopupSetting(CSPopupSetting* node) {
    settingPopup_ = node;
}

// Holds a reference of its own, because the popup may close itself and leave the tree while the ad
// is still being dealt with. The new popup is retained before the old one is released, and passing
// null just drops the old one.
void GivingFoodScene::setVideoPopup(PopupCsb* popup) {
    if (popup == videoPopup_) return;
    if (popup) popup->retain();
    if (videoPopup_) videoPopup_->release();
    videoPopup_ = popup;
}

void GivingFoodScene::showVideoPopupOrbFever() {
    // Set before the popup opens, because the ad callbacks know which offer the player took only
    // from this value.
    videoType_ = kVideoTypeOrbFever;
    if (CommonService* common = getGameManager()->getCommonSvc()) common->recoverVideoCountIfPossible();
    CSPopupGivingFoodVideoOrbFever* popup = CSPopupGivingFoodVideoOrbFever::create();
    if (!addPopup(popup, this)) return;
    setVideoPopup(popup);
    popup->playIn(nullptr);
}

void GivingFoodScene::showVideoPopupSpecial() {
    videoType_ = kVideoTypeSpecial;
    CSPopupGivingFoodVideoSpecial* popup = CSPopupGivingFoodVideoSpecial::create();
    if (!addPopup(popup, this)) return;
    setVideoPopup(popup);
    popup->playIn(nullptr);
}

void GivingFoodScene::onVideoAdRewarded() {
    SceneVane::onVideoAdRewarded();
    // The rewards are posted instead of being given inside the ad's callback. They then run on the
    // main thread, and are dropped if this screen has left the stage by that time.
    switch (videoType_) {
        case kVideoTypeOrbFever:
            postToScreen(this, [](GivingFoodScene* screen) {
                GameManager* gm = GameManager::getInstance();
                if (OrbService* orbs = gm->getOrbSvc()) {
                    orbs->setIsOrbFever(true);
                    // Takes back what onEnter raised: the player has just watched a video, so the
                    // digest screen need not offer another.
                    orbs->setIsShowDigestVideoPopup(false);
                }
                screen->doBeforeMoveScene(SceneFactory::kSceneDigest);
            });
            break;
        case kVideoTypeSpecial:
            postToScreen(this, [](GivingFoodScene* screen) { screen->grantSpecialFoodReward(); });
            break;
        default:
            break;
    }
}

// Puts the food's name in place of the {item} mark: "Got {item}!" with a food called Apple becomes
// "Got Apple!". The notice goes on the wrap node, and without a close label it is still shown with
// the text it was built with.
void GivingFoodScene::showFoodNotice(const std::string& word, int foodId) {
    FoodNameEntity name;
    SqliteDAOTmpl<FoodNameEntity>::getInstance()->getEntityDataById(foodId, name);
    const SystemWordEntity words = getGameManager()->getSystemWordEntity();
    const std::string text = QVUtils::StringUtil::replaceWord(word, "{item}", name.name);
    if (CSPopupCommon* notice = create_func<CSPopupCommon>::create(text, false)) {
        getWrapNode()->addChild(notice, kPopupZOrder);
        if (engine::ui::Text* label = notice->getBtnCloseText()) label->setString(words.close_button_word);
        notice->show();
    }
}

void GivingFoodScene::grantSpecialFoodReward() {
    GameManager* gm = getGameManager();
    GivingFoodService* foods = gm->getGivingFoodSvc();
    if (!foods) return;
    specialFoodId_ = foods->getSpecialFood();
    field_->addFood(specialFoodId_, engine::Vec2(), false);
    showFoodNotice(gm->getSystemWordEntity().get_special_mog_alert_text, specialFoodId_);
    // Put off to a later pass of the queue, after the food and the notice are in place. If the
    // screen is gone by then, neither the ad condition nor the banner is updated.
    postToScreen(this, [](GivingFoodScene* screen) {
        if (CommonService* common = GameManager::getInstance()->getCommonSvc())
            common->updateNextVideoAdCondition();
        if (screen->rewardBanner_) screen->rewardBanner_->setVisible(false);
    });
}

void GivingFoodScene::onVideoAdFailedToStart() {
    // Any other type means that the ad did not come from one of this screen's two offers, so there
    // is no popup to close.
    if (videoType_ != kVideoTypeOrbFever && videoType_ != kVideoTypeSpecial) return;
    PopupCsb* popup = videoPopup_;
    if (!popup) return;
    // a popup that already closed itself is only forgotten
    if (popup->getParent()) {
        // The closing animation outlives this call. The parent keeps the popup alive until the
        // callback removes it, so the screen's own reference can be dropped right below.
        popup->playAnimation("out", false, [popup] { popup->removeFromParent(); });
    }
    setVideoPopup(nullptr);
}

void GivingFoodScene::onVideoAdFinished() {
    SceneVane::onVideoAdFinished();
    SoundManager* sound = getSoundManager();
    if (!sound) return;
    sound->resumeBackgroundMusic();
    sound->resumeAllEffects();
}

// The result tells grantRankingReward whether to mark the prize as taken, so false has to mean
// that the player received nothing.
bool GivingFoodScene::giveReward(const RewardEntity& reward) {
    GameManager* gm = getGameManager();
    if (reward.present == "costume") {
        CostumeService* costumes = gm->getCostumeSvc();
        CSPopupCostumeGet* popup = CSPopupCostumeGet::create(reward.value);
        // Both are checked before the grant, so a popup that cannot be built leaves the costume
        // ungranted and the prize still open.
        if (!costumes || !popup) return false;
        costumes->updateGetCostumeList(reward.value);
        if (addPopup(popup, getWrapNode())) {
            setCostumeGetCallbacks(popup, false);
            popup->show(true);
        }
        return true;
    }
    if (reward.value <= 0) return false;
    const GivingFoodParameterEntity params = gm->getGivingFoodParameterEntity();
    // Anything other than "gold" or "silver" falls through to bronze, including an unknown or
    // empty word.
    const int foodId = reward.present == "gold"     ? params.special_gold_id
                       : reward.present == "silver" ? params.special_silver_id
                                                    : params.special_bronze_id;
    GivingFoodService* foods = gm->getGivingFoodSvc();
    int added = 0;
    // With a food_count_max of 30 and a prize of 32, foods 0 to 29 are passed a zero position and
    // foods 30 and 31 get one drawn by the service. Without the service all 32 are passed the zero
    // position.
    for (int i = 0; i < reward.value; ++i) {
        // the placement rule looks at every food on the field; past a field's worth of foods a
        // plain draw keeps a large prize linear in its size
        const engine::Vec2 at =
            i < params.food_count_max || !foods ? engine::Vec2() : foods->getFoodGeneratePosition();
        if (field_->addFood(foodId, at, false)) ++added;
    }
    // The field may turn foods down. One accepted food is enough to count as given; only when none
    // was taken does the prize stay open.
    if (added == 0) return false;
    showFoodNotice(gm->getSystemWordEntity().get_ranking_mog_alert_text, foodId);
    return true;
}

// Writes the worn costume's name and its six bonuses onto the screen as plain labels. Without the
// services the name is empty and the numbers come from a default CostumeEntity.
void GivingFoodScene::setCostumeLabels() {
    GameManager* gm = getGameManager();
    CostumeService* costumes = gm->getCostumeSvc();
    WordService* words = gm->getWordSvc();
    const int id = gm->getPlayerEntity().equipment_costume_id;
    const CostumeEntity costume = costumes ? costumes->getCostumeInfo(id) : CostumeEntity{};
    const std::string name = words ? words->getCostumeWord(id) : "";
    const engine::Size win = winSize();
    // snprintf writes at most 127 bytes and a terminator into each row, so a long costume name is
    // cut short instead of running into the next row.
    char line[7][128];
    std::snprintf(line[0], sizeof line[0], "コスチューム： %s", name.c_str());
    std::snprintf(line[1], sizeof line[1], "食事フィーバー上昇： %.2f 秒", costume.up_giving_fever_time);
    std::snprintf(line[2], sizeof line[2], "消化フィーバー上昇： %.2f 秒", costume.up_digest_fever_time);
    std::snprintf(line[3], sizeof line[3], "食べ物出現間隔短縮： %.2f 秒", costume.up_food_gen_sec);
    std::snprintf(line[4], sizeof line[4], "金リンゴ出現率上昇： %.2f per", costume.up_gold_mog_per);
    std::snprintf(line[5], sizeof line[5], "銀リンゴ出現率上昇： %.2f per", costume.up_silver_mog_per);
    std::snprintf(line[6], sizeof line[6], "消費カロリー上昇： %.2f per", costume.up_digest_calory_per);
    // Fractions of the window height, so the list scales with the screen: at a height of 1000 the
    // rows stand at 900, 860, 820 and so on down to 660.
    const float heights[7] = {0.9f, 0.86f, 0.82f, 0.78f, 0.74f, 0.70f, 0.66f};
    for (int i = 0; i < 7; ++i) {
        engine::Label* label = engine::Label::createWithSystemFont(line[i], "Arial", 25.f);
        // A label that cannot be built leaves a gap. The other rows keep their places, because
        // each position depends on the index and not on the labels made so far.
        if (!label) continue;
        label->setTextColor(engine::Color4B(0, 0, 0, 255));
        label->setPosition(win.width * 0.3f, win.height * heights[i]);
        addChild(label);
    }
}
