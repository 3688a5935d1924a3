/*
 * Offers a video and holds the start routine that CSPopupGivingFoodVideoOrbFever uses too. init
 * finds the group first, since the buttons and texts are looked up below it, then parks the
 * timeline at frame 0 until playIn. Either button leads to playOut, and the popup is removed at
 * the last frame of "out".
 */
#include "Csb/CSPopupGivingFoodVideoSpecial.h"

#include "Base/SoundManager.h"
#include "Base/create_func.h"
#include "Csb/CsbNodes.h"
#include "Manager/GameManager.h"
#include "Native/AdNativeBridge.h"
#include "Service/CommonService.h"
#include "engine/device/MessageBox.h"
#include "engine/ui/Text.h"

CSPopupGivingFoodVideoSpecial* CSPopupGivingFoodVideoSpecial::create() {
    return create_func<CSPopupGivingFoodVideoSpecial>::create();
}

CSPopupGivingFoodVideoSpecial::CSPopupGivingFoodVideoSpecial() {
    csbName_ = "csb/main_ui/popup_reward_02.csb";
}

bool CSPopupGivingFoodVideoSpecial::init() {
    if (!PopupCsb::init() || !root_) return false;
    setPosition(0.f, 0.f);
    group_ = windowGroup();
    if (!group_) return false;
    addBtnEvent();
    updateText();
    gotoFrameAndPause(0);
    return true;
}

void CSPopupGivingFoodVideoSpecial::playAnimation(const std::string& name, bool loop,
                                                  std::function<void()> onLastFrame) {
    PopupCsb::playAnimation(name, loop, std::move(onLastFrame));
}

void CSPopupGivingFoodVideoSpecial::addBtnEvent() {
    PopupCsb::addBtnEvent();
    bindBtn(0, group_, "//btn_yes", &CSPopupGivingFoodVideoSpecial::onTapViewing);
    bindBtn(1, group_, "//btn_no", &CSPopupGivingFoodVideoSpecial::onTapClose);
}

void CSPopupGivingFoodVideoSpecial::updateText() {
    const SystemWordEntity words = gameManager_ ? gameManager_->getSystemWordEntity() : SystemWordEntity{};
    setOneComment(group_, words.video_viewing_special_text);
    // dynamic_cast turns both a missing node and a node of another type into null, so the scene's
    // own label stays in either case.
    if (auto* t = dynamic_cast<engine::ui::Text*>(CsbNodes::at(group_, {"btn_yes", "Text"})))
        t->setString(words.video_viewing_button_word);
    if (auto* t = dynamic_cast<engine::ui::Text*>(CsbNodes::at(group_, {"btn_no", "Text"})))
        t->setString(words.close_button_word);
}

void CSPopupGivingFoodVideoSpecial::playIn(std::function<void()> onEnd) {
    playAnimation("in", false, std::move(onEnd));
}

void CSPopupGivingFoodVideoSpecial::playOut(std::function<void()> onEnd) {
    playAnimation("out", false, std::move(onEnd));
}

void CSPopupGivingFoodVideoSpecial::onTapClose() {
    // Removal waits for the last frame so that "out" can be seen. It may destroy the popup, so
    // nothing in the callback may use a member after it.
    playOut([this] { removeFromParent(); });
}

// Being static, it has no popup to work on and reaches the game manager through the singleton;
// without one the failure box gets default words.
bool CSPopupGivingFoodVideoSpecial::startVideo() {
    GameManager* gm = GameManager::getInstance();
    if (CommonService::getAdstirVideoFailed()) {
        const SystemWordEntity words = gm ? gm->getSystemWordEntity() : SystemWordEntity{};
        engine::MessageBox::show(words.video_viewing_failed_text, words.error_word);
        // Clearing the flag before the reload limits it to one request: a second tap with the
        // failure still set and the flag still false shows the box again but loads nothing.
        if (CommonService::getAdstirVideoInitialized()) {
            CommonService::setAdstirVideoInitialized(false);
            NativeExt::AdNativeBridge::loadAdstirVideo();
        }
        return false;
    }
    NativeExt::AdNativeBridge::showAdstirVideo();
    if (SoundManager* sound = SoundManager::getInstance()) sound->pauseBackGroundMusic();
    return true;
}

void CSPopupGivingFoodVideoSpecial::onTapViewing() {
    if (startVideo()) initBtn();
    playOut([this] { removeFromParent(); });
}
