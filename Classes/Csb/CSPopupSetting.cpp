/*
 * Connects the settings controls to the player record, the sound manager and the notification
 * bridge. init() finds the "setting_bg" group first, since texts, controls and buttons are all
 * looked up below it, then loads the words, sets each control from the record and attaches its
 * handler. A change goes through editPlayer() into the record and from there to the sound or
 * notification side. The words stay in a member because the link buttons need them after init().
 */
#include "Csb/CSPopupSetting.h"

#include "Base/SoundManager.h"
#include "DataModel/DAO/SqliteDAOTmpl.h"
#include "Manager/GameManager.h"
#include "Native/NotificationNativeBridge.h"
#include "Utils/UrlOpener.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace {

// A null node or one that is not a Text is skipped, so a label absent from the scene does not stop
// the others from being filled.
void setText(engine::Node* node, const std::string& value) {
    if (auto* text = dynamic_cast<engine::ui::Text*>(node)) text->setString(value);
}

// The button's caption "Text_1".
engine::Node* caption(engine::Node* button) {
    return button ? button->getChildByName("Text_1") : nullptr;
}

// Copies the whole record, lets the caller change it and stores it back, so fields the caller does
// not touch keep their current values. The record is read anew on each call; a copy kept in a
// handler would overwrite later changes to other settings.
template <typename F>
void editPlayer(F change) {
    GameManager* manager = GameManager::getInstance();
    PlayerEntity player = manager->getPlayerEntity();
    change(player);
    manager->setPlayerEntity(player);
}

}  // namespace

CSPopupSetting::CSPopupSetting() {
    csbName_ = kCsbName;
}

bool CSPopupSetting::init() {
    if (!PopupCsb::init() || !root_) return false;
    group_ = root_->getChildByName("setting_bg");
    if (!group_) return false;
    setPosition(0.f, 0.f);
    initText();
    initParameter();
    addBtnEvent();
    // Holds the popup on its first frame until show() starts "in".
    gotoFrameAndPause(0);
    return true;
}

engine::Node* CSPopupSetting::findInGroup(const std::string& name) const {
    return group_ ? group_->getChildByName(name) : nullptr;
}

void CSPopupSetting::playAnimation(const std::string& name, bool loop, std::function<void()> onLastFrame) {
    PopupCsb::playAnimation(name, loop, std::move(onLastFrame));
}

void CSPopupSetting::initText() {
    SqliteDAOTmpl<SystemWordEntity>::getInstance()->getEntityDataById(1, words_);
    setText(findInGroup("Text_title"), words_.setting_popup_title);
    setText(findInGroup("Text_title_0"), words_.setting_popup_noti_text);
    setText(caption(findInGroup("btn_terms")), words_.setting_popup_policy_text);
    setText(caption(findInGroup("btn_license")), words_.setting_popup_license_text);
    setText(caption(findInGroup("btn_takeover")), words_.setting_popup_data_migration_text);
    setText(caption(findInGroup("btn_close")), words_.close_button_word);
}

void CSPopupSetting::initParameter() {
    using engine::ui::CheckBox;
    using engine::ui::Slider;
    if (auto* bgm = dynamic_cast<Slider*>(findInGroup("slider_bgm"))) {
        // The start value is set before the listener is attached, so this call has no handler to
        // run and does not write the record.
        bgm->setPercent(GameManager::getInstance()->getPlayerEntity().bgm_volume);
        bgm->addEventListener([](engine::Ref* sender, Slider::EventType type) {
            if (type != Slider::EventType::OnPercentageChanged) return;
            const int percent = static_cast<Slider*>(sender)->getPercent();
            editPlayer([percent](PlayerEntity& p) { p.bgm_volume = percent; });
            // The volume is passed in the slider's own units: a slider at 70 stores 70 and hands
            // over 70.0f, with no scaling to 0..1 here.
            SoundManager::getInstance()->setBackgroundMusicVolume(
                static_cast<float>(GameManager::getInstance()->getPlayerEntity().bgm_volume));
        });
    }
    if (auto* se = dynamic_cast<Slider*>(findInGroup("slider_se"))) {
        se->setPercent(GameManager::getInstance()->getPlayerEntity().se_volume);
        // Captures nothing from the popup: the value comes from the sender and the rest from
        // singletons, as in the music handler.
        se->addEventListener([](engine::Ref* sender, Slider::EventType type) {
            if (type != Slider::EventType::OnPercentageChanged) return;
            const int percent = static_cast<Slider*>(sender)->getPercent();
            editPlayer([percent](PlayerEntity& p) { p.se_volume = percent; });
            SoundManager::getInstance()->setEffectVolume(
                static_cast<float>(GameManager::getInstance()->getPlayerEntity().se_volume));
        });
    }
    if (auto* push = dynamic_cast<CheckBox*>(findInGroup("check_push"))) {
        // Any non-zero value shows as checked, while the handler writes back just 1 or 0.
        push->setSelected(GameManager::getInstance()->getPlayerEntity().enable_push != 0);
        push->addEventListener([](engine::Ref*, CheckBox::EventType type) {
            // Runs on both checking and unchecking, ahead of the subscription change below.
            NativeExt::NotificationNativeBridge::initNotification();
            const bool on = type == CheckBox::EventType::Selected;
            editPlayer([on](PlayerEntity& p) { p.enable_push = on ? 1 : 0; });
            NativeExt::NotificationNativeBridge::setSubscription(on);
        });
    }
}

void CSPopupSetting::addBtnEvent() {
    PopupCsb::addBtnEvent();
    bindBtn(0, group_, "//btn_terms", &CSPopupSetting::onTapPolicy);
    bindBtn(1, group_, "//btn_license", &CSPopupSetting::onTapLicense);
    bindBtn(2, group_, "//btn_takeover", &CSPopupSetting::onTapDataMigration);
    bindBtn(3, group_, "//btn_close", &CSPopupSetting::onTapClose);
}

void CSPopupSetting::show() {
    playIn(nullptr);
}

void CSPopupSetting::playIn(std::function<void()> cb) {
    playAnimation("in", false, std::move(cb));
}

void CSPopupSetting::playOut(std::function<void()> cb) {
    // The callback runs while the popup is still attached to its parent. Removal comes last
    // because it can release the popup. An empty callback is allowed.
    playAnimation("out", false, [this, cb = std::move(cb)] {
        if (cb) cb();
        removeFromParent();
    });
}

void CSPopupSetting::onTapPolicy(engine::Ref*, engine::ui::Widget::TouchEventType) {
    UrlOpener::openURL(words_.tos_link);
}

void CSPopupSetting::onTapLicense(engine::Ref*, engine::ui::Widget::TouchEventType) {
    UrlOpener::openURL(words_.license_link);
}

void CSPopupSetting::onTapDataMigration(engine::Ref*, engine::ui::Widget::TouchEventType) {
    const std::function<void()> callback = dataMigrationCB_;
    if (callback) callback();
}

void CSPopupSetting::onTapClose(engine::Ref*, engine::ui::Widget::TouchEventType) {
    // playOut() takes its own copy, so replacing the stored callback during "out" does not affect
    // this closing.
    playOut(hideCB_);
}
