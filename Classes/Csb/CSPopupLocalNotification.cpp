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
    group_ = RankingBlock::child(root_, {"window", "group"});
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
    addBtnDefaultInfo(0, group_, "//btn_yes");
    addBtnDefaultInfo(1, group_, "//btn_no");
    registerBtnFuncEnded(
        0, [this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) { onTapYes(sender, type); });
    registerBtnFuncEnded(1, [this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
        onTapClose(sender, type);
    });
}

void CSPopupLocalNotification::updateText() {
    if (!group_ || !gameManager_) return;
    if (engine::Node* first = group_->getChildByName("Text_comment_01")) first->setVisible(false);
    if (engine::Node* third = group_->getChildByName("Text_comment_03")) third->setVisible(false);
    const SystemWordEntity words = gameManager_->getSystemWordEntity();
    RankingBlock::setText(group_->getChildByName("Text_comment_02"), words.push_permit_desc);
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
        PlayerEntity player = gameManager_->getPlayerEntity();
        player.enable_push = 1;
        gameManager_->setPlayerEntity(player);
    }
    const std::function<void()> callback = onTapCloseCB_;
    if (callback) callback();
    playOut([this] { removeFromParent(); });
}

void CSPopupLocalNotification::onTapClose(engine::Ref*, engine::ui::Widget::TouchEventType) {
    const std::function<void()> callback = onTapCloseCB_;
    if (callback) callback();
    playOut([this] { removeFromParent(); });
}
