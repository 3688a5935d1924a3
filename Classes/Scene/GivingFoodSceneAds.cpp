// The feeding screen's ad placements: the interstitial decisions and shows, the ad network's
// native ad on Japanese devices and the in-feed ad panel on all others.
#include <cmath>

#include <gorble/BuildSettings.h>
#include <nend/NendInterstitialModule.h>
#include <nend/NendNativeAdBinder.h>
#include <nend/NendNativeAdClient.h>
#include <nend/NendNativeViews.h>

#include "Ad/InfeedAdNode.h"
#include "Csb/CSGivingFoodScene.h"
#include "Field/GivingFoodField.h"
#include "Manager/GameManager.h"
#include "Native/AdNativeBridge.h"
#include "Native/CommonNativeBridge.h"
#include "Scene/GivingFoodScene.h"
#include "Service/CommonService.h"
#include "Service/TutorialService.h"
#include "Utils/QVUtils.h"
#include "engine/base/Log.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "engine/scene/ActionInstant.h"
#include "engine/scene/ActionInterval.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

namespace {

// The Nend client is given this spot together with the native key from the build settings in
// loadNativeAd.
constexpr const char* kNativeAdSpot = "629740";
// These three names tie the views built in initNativeAd to the binder filled in loadNativeAd, and
// scrollNativeAdTitle finds the title by the long-text one. A view named otherwise would not be
// matched.
constexpr const char* kPrLabelName = "NendNativeAdPrLabel";
constexpr const char* kLongTextName = "NendNativeAdLongTextLabel";
constexpr const char* kImageName = "NendNativeAdImageSprite";
constexpr const char* kNativeAdLoadKey = "GivingFoodScene::nativeAdLoad";
constexpr float kNativeAdReloadSeconds = 40.f;

// Key and spot feed the Nend call on Japanese devices, while elsewhere armInterstitial stores only
// the kind, which showTransitionInterstitial later hands to the AdMob bridge.
struct Placement {
    const char* key;
    const char* spot;
    int kind;  // on devices that are not Japanese
};
const Placement kLaunch{gorble::build::kNendLaunchInterstitialKey, gorble::build::kNendLaunchInterstitialSpot,
                        1};
const Placement kFoodEnd{gorble::build::kNendFoodEndInterstitialKey,
                         gorble::build::kNendFoodEndInterstitialSpot, 0};
const Placement kTransition{gorble::build::kNendTransitionInterstitialKey,
                            gorble::build::kNendTransitionInterstitialSpot, 2};

}  // namespace

// The time grows with the width, so long and short titles move at the same pace: a width of 600
// gives 14 s, and the 1.2 widths travelled in scrollNativeAdTitle make that about 51 points a
// second. Widths below about 43 would give less than a second and get 20 s instead, as does a
// width of zero.
float GivingFoodScene::nativeAdScrollDuration(float width) {
    const float d = 14.f * width / 600.f;
    return d < 1.f ? 20.f : d;
}

// Both tests must pass: the interval since the last stamp has run out, and the random draw falls
// within the percentage. With a percent of 25, a draw of 0.25 still passes and 0.26 does not.
bool GivingFoodScene::isInterstitialGateOpen(std::int32_t lastDisplayedAt, float interval, float percent,
                                             long now, float random01) {
    // The fraction of the interval is dropped and the comparison is strict: a stamp of 1000 and an
    // interval of 60.9 give 1060, so the gate is shut at 1060 and open from 1061. The sum is made
    // in long, not in the 32-bit type of the stamp.
    const long due = static_cast<long>(lastDisplayedAt) + static_cast<long>(std::trunc(interval));
    return due < now && percent >= random01 * 100.f;
}

// Rolls the gate for one placement and, if it opens, prepares the ad without showing it. True
// means that an ad was requested or its kind stored, not that one has loaded.
bool GivingFoodScene::armInterstitial(float percent, const char* key, const char* spot, int kind) {
    GameManager* gm = getGameManager();
    if (!gm) return false;
    const long now = QVUtils::TimeUtil::getNow();
    PlayerEntity player = gm->getPlayerEntity();
    const float u = QVUtils::MathUtil::getRandom_0_1();
    if (!isInterstitialGateOpen(player.last_ad_displayed_at, gm->getSystemEntity().interstitial_ad_interval,
                                percent, now, u))
        return false;
    // The stamp is taken when the ad is armed, not when it appears. The three placements share it,
    // so arming one holds back the others for the whole interval.
    player.last_ad_displayed_at = static_cast<std::int32_t>(now);
    gm->setPlayerEntity(player);
    if (GameManager::isJapanese())
        NendInterstitialModule::createNADInterstitial(key, spot);
    else
        interstitialKind_ = kind;
    return true;
}

// Nothing is armed until the tutorial is finished. The caller gets only the verdict here;
// showTransitionInterstitial depends on interstitialReady_, which this method leaves alone.
bool GivingFoodScene::createInterstitialAdOnTransition() {
    GameManager* gm = getGameManager();
    if (!gm || tutorialPhase() < TutorialService::kPhaseFinished) return false;
    CommonService* common = gm->getCommonSvc();
    const SystemEntity system = gm->getSystemEntity();
    if (common && common->getIsLaunched()) {
        // The first arrival after a launch tries the launch placement with its own percentage. If
        // that fails, the flag is cleared below and the move placement gets a draw of its own, so
        // a launch percentage of 0 does not rule out an ad.
        if (armInterstitial(system.interstitial_ad_launch_percent, kLaunch.key, kLaunch.spot, kLaunch.kind)) {
            if (GameManager::isJapanese()) common->setIsLaunched(false);
            return true;
        }
    }
    if (common) common->setIsLaunched(false);
    return armInterstitial(system.interstitial_ad_move_percent, kTransition.key, kTransition.spot,
                           kTransition.kind);
}

bool GivingFoodScene::createInterstitialAdOnFoodEnd() {
    GameManager* gm = getGameManager();
    if (!gm || tutorialPhase() < TutorialService::kPhaseFinished) return false;
    return armInterstitial(gm->getSystemEntity().interstitial_ad_eat_percent, kFoodEnd.key, kFoodEnd.spot,
                           kFoodEnd.kind);
}

// Clearing the ready flag afterwards makes one armed ad good for one show; without an armed ad the
// call does nothing.
void GivingFoodScene::showTransitionInterstitial() {
    if (!interstitialReady_) return;
    if (GameManager::isChinese())
        NativeExt::AdNativeBridge::showAdMobInterstitial(interstitialKind_);
    else
        NendInterstitialModule::showNADInterstitialView();
    interstitialReady_ = false;
}

// Deciding and showing are separate steps: the due flag triggers one draw, and the ad then waits
// until the field asks for it. Both steps can happen in the same call.
void GivingFoodScene::updateFoodEndInterstitial() {
    if (foodEndInterstitialDue_) {
        // Cleared before the draw, whatever its outcome, so one food end gets one draw and not one
        // for each call.
        foodEndInterstitialDue_ = false;
        interstitialReady_ = createInterstitialAdOnFoodEnd();
    }
    if (field_ && field_->getIsShowEatInterstitialAd() && interstitialReady_) {
        field_->setIsShowEatInterstitialAd(false);
        NendInterstitialModule::showNADInterstitialView();
        interstitialReady_ = false;
    }
}

void GivingFoodScene::initAdPanel() {
    engine::Node* panel = background_ ? background_->getInfeedPanel() : nullptr;
    if (!panel) {
        engine::log("[GivingFoodScene] the background has no in-feed slot; no ad panel");
        return;
    }
    if (GameManager::isJapanese())
        initNativeAd(panel);
    else
        initInfeedAd(panel);
    if (engine::Sprite* pr = engine::Sprite::create("pr.png")) {
        const engine::Node* parent = panel->getParent();
        // The badge becomes a child of the background, not of the panel, so the panel's position
        // is first turned into world coordinates. A panel at (100, 50) in the world puts the badge
        // at (284, 170). This fits as long as the background's own origin matches the world's.
        const engine::Vec2 at =
            parent ? parent->convertToWorldSpace(panel->getPosition()) : panel->getPosition();
        pr->setPosition(at.x + 184.f, at.y + 120.f);
        background_->addChild(pr);
    }
}

void GivingFoodScene::initNativeAd(engine::Node* panel) {
    nativeAdLayer_ = engine::LayerColor::create(engine::Color4B(255, 255, 255, 255), 186.f, 128.f);
    if (!nativeAdLayer_) return;
    panel->addChild(nativeAdLayer_);

    NendNativeLabel* pr = NendNativeLabel::create();
    NendNativeSprite* image = NendNativeSprite::create();
    NendNativeLabel* text = NendNativeLabel::create();
    // If one of the views is missing, the blank layer stays and the reload action below is never
    // started.
    if (!pr || !image || !text) return;
    pr->setName(kPrLabelName);
    pr->setPosition(50.f, 50.f);
    pr->setContentSize(engine::Size(40.f, 21.f));
    nativeAdLayer_->addChild(pr);
    image->setName(kImageName);
    image->setPosition(92.f, 72.f);
    image->setScale(0.32f);
    nativeAdLayer_->addChild(image);
    text->setName(kLongTextName);
    text->setPosition(0.f, 7.f);
    text->setContentSize(engine::Size(1000.f, 10.f));
    text->setDimensions(1000.f, 10.f);
    text->setAnchorPoint(engine::Vec2(0.f, 0.5f));
    text->setHorizontalAlignment(engine::TextHAlignment::Left);
    text->setBold(true);
    text->setTextColor(engine::Color4B(0, 0, 0, 255));
    nativeAdLayer_->addChild(text);
    // The title's resting x is kept because the scroll moves the label itself; scrollNativeAdTitle
    // puts it back to this value for each new ad.
    setTitleDefPosX(text->getPositionX());

    // The call stands before the delay, so the first ad is requested as soon as the action runs
    // and each later one 40 seconds after the one before.
    runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::CallFunc::create([this] { loadNativeAd(); }),
                                 engine::DelayTime::create(kNativeAdReloadSeconds))));
}

// Gives up the references that loadNativeAd obtained with new. Nulling the pointers lets this run
// twice in a row or before the first load.
void GivingFoodScene::releaseNativeAd() {
    if (nendClient_) nendClient_->release();
    if (nendBinder_) nendBinder_->release();
    nendClient_ = nullptr;
    nendBinder_ = nullptr;
}

void GivingFoodScene::loadNativeAd() {
    releaseNativeAd();
    if (!nativeAdLayer_) return;
    nendClient_ = new NendNativeAdClient(gorble::build::kNendNativeKey, kNativeAdSpot,
                                         NendNativeAdClient::AdvertisingExplicitly::AD);
    nendBinder_ = new NendNativeAdBinder();
    nendBinder_->setPrTextName(kPrLabelName);
    nendBinder_->setLongTextName(kLongTextName);
    nendBinder_->setImageName(kImageName);
    nendClient_->setNativeAdRenderFailedCallback([] {
        NativeExt::CommonNativeBridge::showMsgBox("ネイティブ広告のレンダリングに失敗しました", nullptr);
    });
    nendClient_->setNativeAdRenderSuccessCallback([this](engine::Node* node) { scrollNativeAdTitle(node); });
    // The callback keeps the pointer of the client it was created for, so it can tell a late reply
    // from one of the current client.
    NendNativeAdClient* client = nendClient_;
    nendClient_->loadAd([this, client](NendNativeAd*, int resultCode, const std::string&) {
        // a reply of a client already replaced renders nothing
        if (resultCode != 200 || client != nendClient_ || !nativeAdLayer_) return;
        nendClient_->renderAdViews(nativeAdLayer_, nendBinder_);
    });
}

void GivingFoodScene::scrollNativeAdTitle(engine::Node* rendered) {
    engine::Node* found = rendered ? rendered->findChildByName(kLongTextName) : nullptr;
    auto* label = dynamic_cast<engine::Label*>(found);
    if (!label) return;
    label->setPositionX(getTitleDefPosX());
    const float w = label->getContentSize().width;
    if (label->getString().empty()) return;
    // The label is reused for every ad, so the previous endless scroll has to stop or two
    // movements would add up.
    label->stopAllActions();
    const engine::Vec2 rest(getTitleDefPosX(), label->getPositionY());
    // Each round starts at the resting place, holds for 2.2 s so that the start can be read, then
    // moves left by 1.2 widths so the text's end leaves too. A width of 600 travels 720 points in
    // 14 s.
    label->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::Place::create(rest), engine::DelayTime::create(2.2f),
        engine::MoveBy::create(nativeAdScrollDuration(w), engine::Vec2(-1.2f * w, 0.f)))));
}

void GivingFoodScene::initInfeedAd(engine::Node* panel) {
    InfeedAdNode* node = InfeedAdNode::create(InfeedAdNode::kStateImageIncluded);
    if (!node) return;
    // setInfeedUtil only stores the pointer, so the reference is taken by hand here, and the
    // handle held before is released by hand before it is overwritten.
    node->retain();  // the screen's handle, for the panel's life
    if (infeedUtil_) infeedUtil_->release();
    setInfeedUtil(node);
    background_->addChild(node, 99);
    node->setBgImage(dynamic_cast<engine::ui::Layout*>(panel));
    if (engine::Sprite* picture = engine::Sprite::create()) {
        picture->setAnchorPoint(engine::Vec2(0.f, 0.f));
        picture->setPositionY(28.f);
        panel->addChild(picture);
        node->setAdImage(picture);
    }
    if (auto* title = dynamic_cast<engine::ui::Text*>(panel->getChildByName("text_infeed"))) {
        node->setTitleLabel(title);
        title->setVisible(true);
        // The node gets the title's x from the layout before show() runs.
        node->setTitleDefPosX(title->getPositionX());
    }
    if (engine::Node* position = panel->getChildByName("position")) position->setVisible(false);
    node->show();
}
