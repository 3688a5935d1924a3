/*
 * Runs the gacha show as a chain of animations, each started by the end callback of the one
 * before. start leads to the shaking loop, where the touch panel appears. A tap there only runs
 * the stored callback; the show goes on when tap is called. Preparation, result and effect loop
 * then follow by themselves, while playOut is a separate call. init has to succeed first, as it
 * sets up the nodes these steps use.
 */
#include "Csb/CSGacha.h"

#include "Base/SoundManager.h"
#include "Base/create_func.h"
#include "Csb/CSCommonChara.h"
#include "Csb/CSPopupCostumeGet.h"
#include "Csb/CsbNodes.h"
#include "Manager/GameManager.h"
#include "Service/CostumeService.h"
#include "engine/base/Log.h"

CSGacha::CSGacha() {
    csbName_ = kCsbName;
}

bool CSGacha::init() {
    if (!BaseCsb::init() || root_ == nullptr) return false;
    initUI();
    addBtnEvent();
    return true;
}

// Both the popup and the character are created with this id, so they present the same costume. It
// is 0 when there is no costume service.
int CSGacha::savedGachaCostumeId() const {
    CostumeService* costumes = gameManager_ ? gameManager_->getCostumeSvc() : nullptr;
    return costumes ? costumes->getSavedGachaCostumeId() : 0;
}

void CSGacha::initUI() {
    touchPanel_ = dynamic_cast<engine::ui::Widget*>(root_->getChildByName("touch_panel"));
    // The fade must not take the touch that is meant for the panel.
    if (auto* fade = dynamic_cast<engine::ui::Widget*>(root_->getChildByName("black_fade")))
        fade->setTouchEnabled(false);
    gotoFrameAndPause(0);
    if (engine::Node* holder = root_->getChildByName("popup_get")) {
        holder->setOpacity(0);
        if ((popup_ = create_func<CSPopupCostumeGet>::create(savedGachaCostumeId(), true, false)))
            holder->addChild(popup_);
    }
    if (engine::Node* holder = root_->getChildByName("sd_chara")) {
        CsbNodes::hide(holder, {"sd_chara_01"});
        if ((chara_ = CSCommonChara::create(savedGachaCostumeId()))) holder->addChild(chara_);
    }
}

void CSGacha::addBtnEvent() {
    initBtn();
    if (touchPanel_ == nullptr) {
        engine::log("CSGacha: no \"touch_panel\"");
        return;
    }
    touchPanel_->addTouchEventListener(
        [this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) { onTapPanel(sender, type); });
    // The panel stays hidden until playTapLoop, so that the opening animations offer nothing to
    // tap.
    touchPanel_->setVisible(false);
    touchPanel_->setGlobalZOrder(1000.f);
}

void CSGacha::onTapPanel(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::Ended || !onTapPanelCB_) return;
    // The callback may replace or clear the stored function while it runs; the copy keeps the
    // running one alive.
    const std::function<void()> callback = onTapPanelCB_;
    callback();
}

void CSGacha::start() {
    playStart([this] { playTapIn([this] { playTapLoop(); }); });
}

void CSGacha::tap() {
    CsbNodes::hide(root_, {"popup_get"});
    playPreparation();
}

void CSGacha::playStart(std::function<void()> onEnd) {
    playAnimation("start", false, std::move(onEnd));
}

void CSGacha::playTapIn(std::function<void()> onEnd) {
    playAnimation("tap_in", false, std::move(onEnd));
}

void CSGacha::playTapLoop() {
    SoundManager::getInstance()->playEffect("se_gacha_shake.mp3", true, 1.0f);
    playAnimation("tap_loop", true, nullptr);
    if (touchPanel_) touchPanel_->setVisible(true);
}

void CSGacha::playPreparation() {
    SoundManager* sound = SoundManager::getInstance();
    // This ends the looping shake sound from playTapLoop. It stops every effect, so the new sound
    // has to start after it.
    sound->stopAllEffect();
    sound->playEffect("se_new_release.mp3", false, 1.0f);
    playAnimation("preparation", false, [this] { playResult(); });
    // one tap opens the result
    if (touchPanel_) touchPanel_->setVisible(false);
}

void CSGacha::playResult() {
    SoundManager::getInstance()->playEffect("se_gacha_open.mp3", false, 1.0f);
    playAnimation("result", false, [this] {
        if (popup_) popup_->show(false);
        playEffectLoop();
    });
    // The fade is requested at once with its own 1.5 s delay, so it runs alongside "result",
    // whereas the popup waits for that animation to end.
    if (chara_) chara_->playFadeTo(kCharaFadeDelay, kCharaFadeDuration, 0.f);
}

void CSGacha::playEffectLoop() {
    playAnimation("effect_loop", true, nullptr);
}

void CSGacha::playOut(std::function<void()> onEnd) {
    playAnimation("out", false, std::move(onEnd));
}
