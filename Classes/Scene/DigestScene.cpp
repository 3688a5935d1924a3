/*
 * Runs the digestion screen by polling: the field and the services raise flags, and the per-frame
 * update consumes them to drive the widgets, fever, tutorial and scene moves. Construction puts a
 * physics holder, a field and the screen together, and the field reports back through a delegate
 * and its own flags. A fever passes through the field's modes normal, fever start, fever and fever
 * end, with the steps chained by animation callbacks. Leaving goes through one method that settles
 * the field's pending data before the move. Widgets may be null, so most uses check them first.
 */
#include "Scene/DigestScene.h"

#include <gorble/BuildSettings.h>
#include <nend/NendInterstitialModule.h>

#include "Base/PopupCsb.h"
#include "Base/SoundManager.h"
#include "Csb/CSCommonChara.h"
#include "Csb/CSDigestCharaBalloon.h"
#include "Csb/CSDigestFeverCutin.h"
#include "Csb/CSDigestFooter.h"
#include "Csb/CSDigestHeader.h"
#include "Csb/CSDigestLayers.h"
#include "Csb/CSGivingFoodBannerArea.h"
#include "Csb/CSPopupGivingFoodVideoOrbFever.h"
#include "DataModel/DAO/DatabaseScope.h"
#include "Field/DigestFeverBtn.h"
#include "Field/DrawLine.h"
#include "Field/OrbFood.h"
#include "Field/OrbFoodField.h"
#include "Manager/GameManager.h"
#include "Native/AdNativeBridge.h"
#include "Native/SensorNativeBridge.h"
#include "Scene/SceneFactory.h"
#include "Service/CommonService.h"
#include "Service/DigestService.h"
#include "Service/OrbService.h"
#include "Service/RankingService.h"
#include "Service/TutorialService.h"
#include "Utils/QVUtils.h"
#include "engine/base/Log.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/scene/ActionInstant.h"
#include "engine/scene/ActionInterval.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListenerTouchOneByOne.h"
#include "engine/scene/Scheduler.h"
#include "engine/ui/Button.h"

namespace {

// Tag for log lines and for the scene factory's caller argument.
constexpr const char* kWho = "DigestScene";

// A function-local static is built on first use, so the factory can be set from other static code
// without depending on initialisation order.
DigestScene::OfferPopupFactory& offerPopupFactory() {
    static DigestScene::OfferPopupFactory factory;
    return factory;
}

// The helpers below pass a missing manager on as a null service, so callers need one check instead
// of two.
GameManager* gm() {
    return GameManager::getInstance();
}
OrbService* orbService() {
    return gm() ? gm()->getOrbSvc() : nullptr;
}
DigestService* digestService() {
    return gm() ? gm()->getDigestSvc() : nullptr;
}
TutorialService* tutorialService() {
    return gm() ? gm()->getTutorialSvc() : nullptr;
}

// A true result also proves that the manager exists, since the service is reached through it.
// Callers rely on this and use gm() unchecked afterwards.
bool tutorialDone() {
    TutorialService* tutorial = tutorialService();
    return tutorial && tutorial->isReachedPhase(TutorialService::kPhaseFinished);
}

// Without a manager this gives 0, which matches none of the phases tested here (2, 3 and 6).
int tutorialPhase() {
    return gm() ? gm()->getPlayerEntity().tutorial_phase : 0;
}

// A true result guarantees a manager and a ranking service, which handOverRankingFoodIds then uses
// without further checks.
bool rankingRuns() {
    RankingService* ranking = gm() ? gm()->getRankingSvc() : nullptr;
    return ranking && ranking->getCurrentMode() == 0;
}

void setFrameInterval(double seconds) {
    engine::Director::getInstance()->setAnimationInterval(seconds);
}

// Hands the widget back even when it is null or there is no parent, so a failed create ends up as
// a null member and the rest of the screen is still built.
template <typename T>
T* addTo(engine::Node* parent, T* widget, int z) {
    if (parent && widget) parent->addChild(widget, z);
    return widget;
}

void setShown(engine::Node* node, bool shown) {
    if (node) node->setVisible(shown);
}

}  // namespace

void DigestScene::setOfferPopupFactory(OfferPopupFactory factory) {
    offerPopupFactory() = std::move(factory);
}

engine::Scene* DigestScene::createScene() {
    // the build reads many master rows (the cut-in alone draws fourteen foods)
    return DatabaseScope::onOneConnection(build);
}

// Builds the holder, then the field, then the screen, because the field needs the holder's physics
// world and the screen must exist before the field's delegate can capture it. Any failure gives
// null.
engine::Scene* DigestScene::build() {
    engine::PhysicsScene* holder = engine::PhysicsScene::create();
    if (!holder) return nullptr;
    auto* field = new (std::nothrow) OrbFoodField(holder->getPhysicsWorld());
    if (!field || !field->init()) {
        // The field has not been autoreleased yet, so it must be deleted by hand here. After
        // autorelease a delete would free it twice.
        delete field;
        return nullptr;
    }
    field->autorelease();
    auto* screen = new (std::nothrow) DigestScene();
    if (!screen || !screen->init()) {
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    // The calorie widget's position is read after the screen's init and passed to the field, which
    // has no access to the screen's widgets.
    if (screen->getCSDigestCalory()) field->setVecCalory(screen->getCSDigestCalory()->getPosition());
    // the field tells the screen through this delegate, never through its parent
    field->setLightBallDelegate(
        [screen](OrbFood* orb, const engine::Vec2& target, std::function<void()> onArrived) {
            screen->getTogetherLightBall(orb, target, std::move(onArrived));
        });
    // Layer 2 is the gap initCsb leaves between the fever background (1) and the outer frame (4);
    // the fever particles take 3.
    if (engine::Node* wrap = screen->getWrapNode()) wrap->addChild(field, 2);
    screen->setOrbFoodField(field);
    holder->addChild(screen);
    return holder;
}

// Passing null releases the reference held on the offer popup. The other widgets are plain
// pointers and need nothing here.
DigestScene::~DigestScene() {
    setCSPopupGivingFoodVideoOrbFever(nullptr);
}

// The interstitial is prepared only when the tutorial is finished, the same condition
// showTransitionInterstitialAdIfPossible checks before showing one.
bool DigestScene::init() {
    if (!SceneVane::init()) return false;
    initTouchEvent();
    NativeExt::SensorNativeBridge::startSensor();
    if (tutorialDone())
        NendInterstitialModule::createNADInterstitial(gorble::build::kNendTransitionInterstitialKey,
                                                      gorble::build::kNendTransitionInterstitialSpot);
    if (gm() && gm()->getCommonSvc()) gm()->getCommonSvc()->sendScreen("digest");
    return true;
}

void DigestScene::initUI() {
    SceneVane::initUI();
    initCsb();
    setButtons();
}

// Creates the widgets in drawing order on the wrap node. Fever layers, cut-in and white cut start
// hidden until a fever shows them. Layers 2 and 3 stay free for the field and the fever particles.
void DigestScene::initCsb() {
    engine::Node* wrap = getWrapNode();
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    bgField_ = addTo(wrap, CSDigestBgField::create(), 0);
    feverBg_ = addTo(wrap, CSDigestFeverBg::create(), 1);
    setShown(feverBg_, false);
    bgOuter_ = addTo(wrap, CSDigestBgOuter::create(), 4);
    feverOuter_ = addTo(wrap, CSDigestFeverOuter::create(), 5);
    setShown(feverOuter_, false);
    feverEdge_ = addTo(wrap, CSDigestFeverEdge::create(), 6);
    setShown(feverEdge_, false);
    header_ = addTo(wrap, CSDigestHeader::create(), 7);
    if (header_) header_->setPosition(engine::Vec2(0.f, win.height - 100.f));
    footer_ = addTo(wrap, CSDigestFooter::create(), 8);
    bannerArea_ = addTo(wrap, CSGivingFoodBannerArea::create(), 9);
    if (bannerArea_) bannerArea_->setAnchorPoint(engine::Vec2(0.f, 0.f));
    calory_ = addTo(wrap, CSDigestCalory::create(), 10);
    // Hangs 50 below the header, or below the place the header would have had. With a window
    // height of 1136 the header is at 1036 and this widget at 986 in both cases.
    if (calory_)
        calory_->setPosition(
            engine::Vec2(win.width * 0.5f, (header_ ? header_->getPosition().y : win.height - 100.f) - 50.f));
    cutin_ = addTo(wrap, CSDigestFeverCutin::create(), 13);
    setShown(cutin_, false);
    whiteCut_ = addTo(wrap, CSCommonWhiteCut::create(), 14);
    setShown(whiteCut_, false);
}

void DigestScene::setButtons() {
    if (footer_) footer_->setOnTapGivingFoodCB([this] { doBeforeMoveScene(SceneFactory::kSceneGivingFood); });
}

void DigestScene::initTouchEvent() {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    if (!listener) return;
    // onTouchBegan accepts each touch, so swallowing would keep touches from the listeners behind
    // this one.
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](engine::Touch* t, engine::Event*) { return onTouchBegan(t); };
    listener->onTouchMoved = [this](engine::Touch* t, engine::Event*) { onTouchMoved(t); };
    listener->onTouchEnded = [this](engine::Touch* t, engine::Event*) { onTouchEnded(t); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

// Restores the fast frame rate, since doBeforeMoveScene lowers the director's shared interval
// before a move.
void DigestScene::onEnter() {
    SceneVane::onEnter();
    setFrameInterval(kShownInterval);
}

void DigestScene::onEnterTransitionDidFinish() {
    SceneVane::onEnterTransitionDidFinish();
    // Allows one offer popup per entrance: updateUI clears this when it shows the offer, and
    // nothing else here sets it again.
    offerAllowed_ = true;
    scheduleUpdate();
    if (tutorialPhase() == 2 && tutorialService()) {
        tutorialService()->proceedTutorial();
        tutorialService()->showTutorialPopupIfEnable(kPopupZ, this, nullptr);
    }
    // A fever already waiting in the service starts on a coming update, so no interstitial is put
    // in front of it.
    OrbService* orbs = orbService();
    if (!(orbs && orbs->getIsOrbFever())) showTransitionInterstitialAdIfPossible();
}

// Polling stops as soon as the exit begins, so no fever, popup or second move can start from
// update during the transition.
void DigestScene::onExitTransitionDidStart() {
    SceneVane::onExitTransitionDidStart();
    unscheduleUpdate();
}

// Fever runs first so that the UI and tutorial steps see the mode it has just set. The story check
// comes last and reads the state after all three.
void DigestScene::update(float dt) {
    SceneVane::update(dt);
    updateFever(dt);
    updateUI(dt);
    updateTutorial(dt);
    DigestService* digest = digestService();
    // the story waits for the fever's end and for the last chain's balls
    if (digest && digest->getIsGaugeMax() && tutorialDone() && field_ &&
        field_->getGameModeType() == OrbFoodField::kGameModeNormal && !field_->isDigesting()) {
        // Cleared before the move, so the following frames do not ask for the story again.
        digest->setIsGaugeMax(false);
        if (OrbService* orbs = orbService()) orbs->setIsShowDigestVideoPopup(false);
        doBeforeMoveScene(SceneFactory::kSceneStory);
    }
}

void DigestScene::setGivingFoodButton(bool enabled) {
    if (footer_) footer_->setGivingFoodEnabled(enabled);
}

void DigestScene::showGivingFoodButton(bool shown) {
    if (footer_) setShown(footer_->getBtnGivingFood(), shown);
}

// Called when a calorie display ends and again before a move. The reset keeps ids from being
// counted twice. While no ranking runs, the ids stay in the field.
void DigestScene::handOverRankingFoodIds() {
    if (!field_ || !rankingRuns()) return;
    const std::vector<int> ids = field_->getRankingFoodIds();
    if (!ids.empty()) gm()->getRankingSvc()->addRankingEatCount(ids);
    field_->resetRankingFoodIds();
}

// Each flag of the field is a one-shot message: it is put back before being acted on, so one event
// gives one reaction.
void DigestScene::updateUI(float) {
    if (!field_) return;
    if (field_->getIsChainBalloon()) {
        field_->setIsChainBalloon(false);
        showChainBalloon();
    }
    // Here false is the message. The flag goes back to true at once, while the button stays
    // disabled until the calorie display ends or a fever is over.
    if (!field_->getCanMoveScene()) {
        field_->setCanMoveScene(true);
        setGivingFoodButton(false);
    }
    if (field_->getIsGetCalory()) {
        field_->setIsGetCalory(false);
        // A non-zero amount shows the calories and locks the button; zero means the display is
        // over, so it plays out and the ranking ids are handed over.
        if (field_->getGetCalory() != 0) {
            if (calory_) calory_->playIn(QVUtils::StringUtil::commaFormat(field_->getGetCalory()));
            if (header_ && gm()) header_->updateLoadingBar(gm()->getPlayerEntity().digest_calory);
            setGivingFoodButton(false);
        } else {
            if (calory_) calory_->playOut();
            handOverRankingFoodIds();
            // not while a chain is still being digested: its calories would be lost
            if (!field_->isDigesting()) setGivingFoodButton(true);
        }
    }
    if (field_->getIsPlayCharaEmotion()) {
        field_->setIsPlayCharaEmotion(false);
        if (CSCommonChara* chara = footer_ ? footer_->getChara() : nullptr)
            chara->playEmotionJoy([chara] { chara->playLoop(); });
    }
    OrbService* orbs = orbService();
    if (field_->getGameModeType() == OrbFoodField::kGameModeNormal && orbs && gm()) {
        const int c = static_cast<int>(orbs->getOrbList().size());
        // The limit itself still counts: with a limit of 10, ten orbs in the list pass and eleven
        // do not.
        if (c <= gm()->getDigestParameterEntity().mog_fever_video_mog_count && offerAllowed_ &&
            orbs->getIsShowDigestVideoPopup()) {
            // one draw per opportunity
            orbs->setIsShowDigestVideoPopup(false);
            CommonService* common = gm()->getCommonSvc();
            // An offer also needs a field where no chain can be removed any more, so a player who
            // can still play on is not interrupted.
            if (common && common->isShowDigestVideoPopup() && !field_->canMogChainRemove()) {
                offerAllowed_ = false;
                showVideoPopupOrbFever();
            }
        }
    }
}

void DigestScene::showChainBalloon() {
    CSDigestCharaBalloon* balloon = footer_ ? footer_->getCharaBalloon() : nullptr;
    if (!balloon || !field_) return;
    const int n = static_cast<int>(field_->getTouchOrbFoods().size());
    if (balloon->getIsChainBalloon())
        balloon->playChain(n);
    else if (n < field_->getCanDigestChainCount())
        hideChainBalloon();
    else
        balloon->updateChainCount(n);
}

void DigestScene::hideChainBalloon() {
    if (CSDigestCharaBalloon* balloon = footer_ ? footer_->getCharaBalloon() : nullptr)
        balloon->playChainOut();
}

// Starts a requested fever, drops orbs while it runs and ends it when time is up. Nothing is
// counted in the start and end modes, so the cut-in and white cut cost no fever time.
void DigestScene::updateFever(float dt) {
    if (!field_) return;
    OrbService* orbs = orbService();
    if (field_->getGameModeType() == OrbFoodField::kGameModeNormal && orbs && orbs->getIsOrbFever()) {
        // Consumed on start, so one request gives one fever. A request made during a fever stays
        // set until the mode is normal again.
        orbs->setIsOrbFever(false);
        feverOrbGeneTime_ = 0.f;
        startFeverMode();
        feverInterval_ = digestService() ? digestService()->getDigestFeverTime() : 0.f;
    }
    if (field_->getGameModeType() != OrbFoodField::kGameModeFever) return;
    const float interval = gm() ? gm()->getDigestParameterEntity().fever_mog_generate_interval : 0.f;
    feverOrbGeneTime_ += dt;
    // an interval that is not positive drops nothing
    if (interval > 0.f && feverOrbGeneTime_ >= interval) {
        field_->addFeverOrb();
        // Starts again from zero, not from the surplus: with an interval of 0.5, a drop at 0.51
        // loses the 0.01. At most one orb falls per frame.
        feverOrbGeneTime_ = 0.f;
    }
    // The end comes one frame after the time runs out: with 0.01 left and a step of 0.016 the
    // value becomes -0.006, and the next frame takes the other branch, which sets it to 0.
    if (feverInterval_ > 0.f) {
        feverInterval_ -= dt;
        if (DigestFeverBtn* button = footer_ ? footer_->getDigestFeverBtn() : nullptr)
            button->updateFeverGauge(feverInterval_);
    } else {
        feverInterval_ = 0.f;
        endFeverMode();
    }
}

// Needs a non-null field; updateFever checks that. The order is cut-in in, cut-in out, white in,
// switch of the layers behind the white, white out. A missing widget skips its step, so the fever
// mode is still reached.
void DigestScene::startFeverMode() {
    field_->setGameModeType(OrbFoodField::kGameModeFeverStart);
    setGivingFoodButton(false);
    field_->initFeverOrbs();
    SoundManager::getInstance()->playBackgroundMusic("bgm_fever.mp3", true);
    auto covered = [this] {
        setShown(cutin_, false);
        showGivingFoodButton(false);
        if (DigestFeverBtn* button = footer_ ? footer_->getDigestFeverBtn() : nullptr) button->show();
        // The casts give the list a single element type, without which the compiler could not
        // deduce it from three different classes.
        for (CSDigestFeverLayer* layer :
             {static_cast<CSDigestFeverLayer*>(feverOuter_), static_cast<CSDigestFeverLayer*>(feverEdge_),
              static_cast<CSDigestFeverLayer*>(feverBg_)}) {
            if (!layer) continue;
            layer->setVisible(true);
            layer->playLoop();
        }
        feverParticle_ = addTo(getWrapNode(), CSDigestFeverParticle::create(), 3);
        // From here updateFever counts down and drops orbs.
        field_->setGameModeType(OrbFoodField::kGameModeFever);
        if (whiteCut_) whiteCut_->playOut([this] { setShown(whiteCut_, false); });
    };
    // Copies the covered step instead of referring to it, because the animation calls back after
    // this function has returned.
    auto whiteIn = [this, covered] {
        if (!whiteCut_) return covered();
        whiteCut_->setVisible(true);
        whiteCut_->playIn(covered);
    };
    if (!cutin_) return whiteIn();
    cutin_->setVisible(true);
    cutin_->playIn([this, whiteIn] { cutin_->playOut(whiteIn); });
}

// Needs a non-null field, like startFeverMode. Setting the end mode first keeps updateFever from
// calling this again while the white cut plays.
void DigestScene::endFeverMode() {
    field_->setGameModeType(OrbFoodField::kGameModeFeverEnd);
    SoundManager::getInstance()->playBackgroundMusic("bgm_main.mp3", true);
    DigestFeverBtn* button = footer_ ? footer_->getDigestFeverBtn() : nullptr;
    if (button) button->updateFeverGauge(0.f);
    auto covered = [this] {
        for (CSDigestFeverLayer* layer :
             {static_cast<CSDigestFeverLayer*>(feverOuter_), static_cast<CSDigestFeverLayer*>(feverEdge_),
              static_cast<CSDigestFeverLayer*>(feverBg_)}) {
            if (!layer) continue;
            layer->setVisible(false);
            layer->stopAnimation();
        }
        if (feverParticle_) {
            feverParticle_->removeFromParent();
            // The removal can free the particles, so the pointer is cleared with it. The next
            // fever creates new ones.
            feverParticle_ = nullptr;
        }
        setShown(cutin_, false);
        if (OrbService* orbs = orbService()) orbs->setIsShowDigestFeverBtn(true);
        showGivingFoodButton(true);
        field_->setGameModeType(OrbFoodField::kGameModeNormal);
        // Gives updateUI a new opportunity to offer the video, provided this entrance has not used
        // its offer yet.
        if (OrbService* orbs = orbService()) orbs->setIsShowDigestVideoPopup(true);
        setGivingFoodButton(true);
        if (whiteCut_) whiteCut_->playOut([this] { setShown(whiteCut_, false); });
        // In phase 6 the finished fever is what the tutorial waits for; updateTutorial picks the
        // flag up on a later frame.
        if (tutorialPhase() == 6) field_->setIsShowNextTutorial(true);
    };
    if (button) button->hide(nullptr);
    NativeExt::AdNativeBridge::loadAdstirVideo();
    if (!whiteCut_) return covered();
    whiteCut_->setVisible(true);
    whiteCut_->playIn(covered);
}

void DigestScene::updateTutorial(float) {
    if (!field_ || !tutorialService()) return;
    TutorialService* tutorial = tutorialService();
    // Phase 3 leads into a fever: the popup's callback requests one and updateFever starts it.
    // Clearing the flag also keeps the phase 6 branch below from running in the same call.
    if (field_->getIsShowNextTutorial() && tutorialPhase() == 3) {
        field_->setIsShowNextTutorial(false);
        tutorial->proceedTutorial();
        tutorial->showTutorialPopupIfEnable(kPopupZ, this, [] {
            if (OrbService* orbs = orbService()) orbs->setIsOrbFever(true);
        });
    }
    if (field_->getIsShowNextTutorial() && tutorialPhase() == 6) {
        tutorial->proceedTutorial();
        tutorial->showTutorialPopupIfEnable(kPopupZ, this, [this] {
            if (TutorialService* t = tutorialService()) t->proceedTutorial();
            doBeforeMoveScene(SceneFactory::kSceneGivingFood);
        });
    }
}

// Sends a light from the orb to the target and calls back on landing. If the carrier or the orb is
// missing it calls back at once, so the caller is not left waiting for an arrival.
void DigestScene::getTogetherLightBall(OrbFood* orb, const engine::Vec2& target,
                                       std::function<void()> onArrived) {
    OrbFoodDigestLight* carrier = OrbFoodDigestLight::create();
    if (!carrier || !orb) {
        if (onArrived) onArrived();
        return;
    }
    // Copied now, since the flight may start after the light's opening animation and must not
    // depend on the orb by then.
    const engine::Vec2 s = orb->getPosition();
    carrier->setPosition(s);
    addChild(carrier, kLightBallZ);
    auto fly = [carrier, s, target, onArrived] {
        engine::BezierConfig path;
        path.endPosition = engine::Vec2(target.x + 0.f, target.y + 50.f);
        // The control point lies a third of the distance on the far side, so the ball first swings
        // away from the target. From (300, 400) to (600, 1000) it is (200, 390), and the flight
        // ends at (600, 1050).
        path.controlPoint1 = engine::Vec2(s.x - (target.x - s.x) / 3.f, s.y - 10.f);
        path.controlPoint2 = path.controlPoint1;
        // the landing callback runs before the carrier goes, in the same step
        carrier->runAction(engine::Sequence::create(
            engine::Spawn::create(engine::BezierTo::create(0.5f, path), engine::ScaleTo::create(0.5f, 0.5f)),
            engine::CallFunc::create(onArrived), engine::RemoveSelf::create(true)));
    };
    if (CSDigestOrbDigestionLight* light = carrier->getCSDigestOrbDigestionLight())
        light->playIn(fly);
    else
        fly();
}

PopupCsb* DigestScene::getCSPopupGivingFoodVideoOrbFever() const {
    return offerPopup_;
}

// Takes a reference to the new popup and drops the one to the old, so the pointer stays valid even
// after the popup has left the scene.
void DigestScene::setCSPopupGivingFoodVideoOrbFever(PopupCsb* popup) {
    engine::assignRef(offerPopup_, popup);
}

void DigestScene::showVideoPopupOrbFever() {
    if (!tutorialDone()) return;
    // The manager needs no check here, because tutorialDone has just proved that it exists.
    if (gm()->getCommonSvc()) gm()->getCommonSvc()->recoverVideoCountIfPossible();
    PopupCsb* popup = offerPopupFactory() ? offerPopupFactory()() : CSPopupGivingFoodVideoOrbFever::create();
    if (!popup) {
        engine::log("[%s] no orb-fever video popup", kWho);
        return;
    }
    setCSPopupGivingFoodVideoOrbFever(popup);
    addChild(popup, kPopupZ);
    popup->playAnimation("in", false, nullptr);
}

// Closes the open offer when the video could not start. The popup is removed after its closing
// animation.
void DigestScene::onVideoAdFailedToStart() {
    PopupCsb* popup = offerPopup_;
    // a popup that has already closed itself is only forgotten
    if (!popup || !popup->getParent()) {
        setCSPopupGivingFoodVideoOrbFever(nullptr);
        return;
    }
    popup->playAnimation("out", false, [this, popup] {
        popup->removeFromParent();
        // Another popup may have been stored while this one was closing; the comparison keeps that
        // one from being dropped.
        if (offerPopup_ == popup) setCSPopupGivingFoodVideoOrbFever(nullptr);
    });
}

void DigestScene::onVideoAdRewarded() {
    SceneVane::onVideoAdRewarded();
    // The request is set on the main thread, where updateFever reads it. The lambda captures
    // nothing, so it does not depend on this screen still existing when it runs.
    engine::Director::getInstance()->getScheduler()->performFunctionInMainThread([] {
        if (OrbService* orbs = orbService()) orbs->setIsOrbFever(true);
    });
}

void DigestScene::onVideoAdFinished() {
    SceneVane::onVideoAdFinished();
    engine::Director::getInstance()->getScheduler()->performFunctionInMainThread([] {
        if (gm() && gm()->getCommonSvc()) gm()->getCommonSvc()->updateNextVideoAdCondition();
    });
    SoundManager::getInstance()->resumeBackgroundMusic();
    SoundManager::getInstance()->resumeAllEffects();
}

void DigestScene::showTransitionInterstitialAdIfPossible() {
    if (!tutorialDone() || !gm()) return;
    const long now = QVUtils::TimeUtil::getNow();
    const float u = QVUtils::MathUtil::getRandom_0_1();
    PlayerEntity player = gm()->getPlayerEntity();
    const SystemEntity system = gm()->getSystemEntity();
    // Both tests must pass. With the last ad at 1000 and an interval of 60, 1060 is too early and
    // 1061 is enough. With a launch percent of 30, a draw of 0.25 shows the ad and 0.4 does not.
    if (player.last_ad_displayed_at + static_cast<long>(system.interstitial_ad_interval) < now &&
        system.interstitial_ad_launch_percent >= u * 100.f) {
        // The entity is a local copy, so the new time counts only once it is written back. It is
        // stored before the ad is shown, whether or not one then appears.
        player.last_ad_displayed_at = static_cast<std::int32_t>(now);
        gm()->setPlayerEntity(player);
        if (GameManager::isChinese())
            NativeExt::AdNativeBridge::showAdMobInterstitial(2);
        else
            NendInterstitialModule::showNADInterstitialView();
    }
}

void DigestScene::doBeforeMoveScene(long sceneId) {
    // Checked before anything else, so a second tap or a story move in the same moment does not
    // hand over and save again.
    if (isMoveLatched()) return;
    handOverRankingFoodIds();
    if (field_) field_->updateOrbsInfo();
    setFrameInterval(kLeaveInterval);
    // Saved after the field has given back its ranking ids and orb places, and before the move
    // starts.
    if (gm()) gm()->savePlayerData();
    moveScene(sceneId);
}

// Other scene ids are ignored, as this screen leads only to the feeding screen and the story.
void DigestScene::onMoveScene(long sceneId) {
    if (sceneId == SceneFactory::kSceneGivingFood || sceneId == SceneFactory::kSceneStory)
        SceneFactory::moveTo(kWho, sceneId, 2);
}
