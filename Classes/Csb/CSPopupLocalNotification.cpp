/*
 * Passes the player's answer to the notification bridge and the player record, then closes itself.
 * Both buttons follow the same ending: the owner's callback runs first, then "out" plays, then the
 * popup leaves its parent. Only the yes button changes anything before that. show must come after
 * init, which leaves the timeline paused at frame 0.
 */
#include "Csb/CSPopupLocalNotification.h"

#include "Base/create_func.h"
#include "Csb/RankingBlock.h"
#include "Manager/GameManager.h"
#include "Native/NotificationNativeBridge.h"

CSPopupLocalNotification* CSPopupLocalNotification::create() {
    return create_func<CSPopupLocalNotification>::create();
}

CSPopupLocalNotification::CSPopupLocalNotification() {
    csbName_ = kCsbName;
}

bool CSPopupLocalNotification::init() {
    if (!PopupCsb::init() || !root_) return false;
    setPosition(0.f, 0.f);
    group_ = windowGroup();
    addBtnEvent();
    updateText();
    gotoFrameAndPause(0);
    return true;
}

void CSPopupLocalNotification::playAnimation(const std::string& name, bool loop,
                                             std::function<void()> onLastFrame) {
    PopupCsb::playAnimation(name, loop, std::move(onLastFrame));
}

void CSPopupLocalNotification::addBtnEvent() {
    PopupCsb::addBtnEvent();
    bindBtn(0, group_, "//btn_yes", &CSPopupLocalNotification::onTapYes);
    bindBtn(1, group_, "//btn_no", &CSPopupLocalNotification::onTapClose);
}

void CSPopupLocalNotification::updateText() {
    // Without a group or a game manager the labels keep the texts of the scene file.
    if (!group_ || !gameManager_) return;
    const SystemWordEntity words = gameManager_->getSystemWordEntity();
    setOneComment(group_, words.push_permit_desc);
    RankingBlock::setText(RankingBlock::child(group_, {"btn_yes", "Text"}), words.push_permit_ok);
    RankingBlock::setText(RankingBlock::child(group_, {"btn_no", "Text"}), words.push_permit_cancel);
}

void CSPopupLocalNotification::playIn(std::function<void()> cb) {
    playAnimation("in", false, std::move(cb));
}

void CSPopupLocalNotification::playOut(std::function<void()> cb) {
    playAnimation("out", false, std::move(cb));
}

void CSPopupLocalNotification::show() {
    playIn(nullptr);
}

void CSPopupLocalNotification::onTapYes(engine::Ref*, engine::ui::Widget::TouchEventType) {
    NativeExt::NotificationNativeBridge::initNotification();
    NativeExt::NotificationNativeBridge::showPushPermissionAlert();
    NativeExt::NotificationNativeBridge::setSubscription(true);
    if (gameManager_) {
        // The entity is a local copy, so the flag takes effect only through setPlayerEntity. It is
        // set at the tap itself; no result of the permission alert is read here.
        PlayerEntity player = gameManager_->getPlayerEntity();
        player.enable_push = 1;
        gameManager_->setPlayerEntity(player);
    }
    // Calling a local copy lets the callback replace onTapCloseCB_ while it runs. It must not
    // destroy the popup, because playOut still needs it afterwards.
    const std::function<void()> callback = onTapCloseCB_;
    if (callback) callback();
    playOut([this] { removeFromParent(); });
}

void CSPopupLocalNotification::onTapClose(engine::Ref*, engine::ui::Widget::TouchEventType) {
    // The owner's callback runs for a refusal too and gets no argument telling the two answers
    // apart; enable_push keeps its earlier value.
    const std::function<void()> callback = onTapCloseCB_;
    if (callback) callback();
    playOut([this] { removeFromParent(); });
}
