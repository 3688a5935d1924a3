/*
 * Wires the popup's two buttons and its embedded panel to the player record and the services. init
 * fixes the order: the panel is built first because addBtnEvent hooks its callbacks, and
 * addBtnEvent corrects the video count that updateText then prints. Both popup buttons end in
 * playOut, whose last frame removes the popup, while the panel's start buttons leave it open.
 */
#include "Csb/CSPopupGivingFoodVideoOrbFever.h"

#include <cstdio>

#include "Base/create_func.h"
#include "Csb/CSClosetSuperMogTime.h"
#include "Csb/CSPopupGivingFoodVideoSpecial.h"
#include "Csb/CsbNodes.h"
#include "Manager/GameManager.h"
#include "Service/CommonService.h"
#include "Service/GivingFoodService.h"

CSPopupGivingFoodVideoOrbFever* CSPopupGivingFoodVideoOrbFever::create() {
    return create_func<CSPopupGivingFoodVideoOrbFever>::create();
}

CSPopupGivingFoodVideoOrbFever::CSPopupGivingFoodVideoOrbFever() {
    csbName_ = "csb/main_ui/popup_reward_01.csb";
}

bool CSPopupGivingFoodVideoOrbFever::init() {
    if (!PopupCsb::init() || !root_) return false;
    setPosition(0.f, 0.f);
    group_ = windowGroup();
    if (!group_) return false;
    initUI();
    // initUI returns nothing, so a missing holder or a failed panel shows only as a null
    // superMogTime_, which ends init here.
    if (!superMogTime_) return false;
    addBtnEvent();
    updateText();
    gotoFrameAndPause(0);
    return true;
}

void CSPopupGivingFoodVideoOrbFever::playAnimation(const std::string& name, bool loop,
                                                   std::function<void()> onLastFrame) {
    PopupCsb::playAnimation(name, loop, std::move(onLastFrame));
}

void CSPopupGivingFoodVideoOrbFever::initUI() {
    engine::Node* holder = CsbNodes::at(group_, {"supermogtime"});
    if (!holder) return;
    holder->setOpacity(0);
    superMogTime_ = create_func<CSClosetSuperMogTime>::create();
    if (superMogTime_) holder->addChild(superMogTime_);
}

void CSPopupGivingFoodVideoOrbFever::addBtnEvent() {
    PopupCsb::addBtnEvent();
    bindBtn(0, group_, "//btn_yes", &CSPopupGivingFoodVideoOrbFever::onTapViewing);
    bindBtn(1, group_, "//btn_close", &CSPopupGivingFoodVideoOrbFever::onTapClose);
    if (gameManager_) {
        PlayerEntity player = gameManager_->getPlayerEntity();
        // A count below 1 is stored as 0 and locks the viewing button: -1 becomes 0, while 1
        // leaves record and button alone. onTapViewing subtracts without a check and relies on
        // this lock.
        if (player.available_video_count < 1) {
            player.available_video_count = 0;
            gameManager_->setPlayerEntity(player);
            if (ButtonVane* viewing = getButtonVane(0)) viewing->lock(true);
        }
    }
    if (superMogTime_) {
        superMogTime_->setOnTapStart1BtnCB([this] { startSuperMogTime(GivingFoodService::kSuperMogTime30); });
        superMogTime_->setOnTapStart2BtnCB([this] { startSuperMogTime(GivingFoodService::kSuperMogTime90); });
    }
}

void CSPopupGivingFoodVideoOrbFever::updateText() {
    const SystemWordEntity words = gameManager_ ? gameManager_->getSystemWordEntity() : SystemWordEntity{};
    CommonService* common = gameManager_ ? gameManager_->getCommonSvc() : nullptr;
    const int left = gameManager_ ? gameManager_->getPlayerEntity().available_video_count : 0;
    char count[32];
    // Two ints of at most 11 characters, the slash and the terminator need 24 bytes, so 32 hold
    // any pair.
    std::snprintf(count, sizeof count, "%d/%d", left, common ? common->getVideoCount() : 0);
    CsbNodes::setText(group_, {"Text_number_01"}, words.digest_fever_video_popup_rest);
    CsbNodes::setText(group_, {"Text_number_02"}, count);
    CsbNodes::setText(group_, {"Text_comment_01"}, words.video_viewing_text);
    // The drop is relative to the current position, so this counts on one run per popup: 100
    // becomes 80.
    if (engine::Node* comment = CsbNodes::at(group_, {"Text_comment_01"}))
        comment->setPositionY(comment->getPositionY() - kCommentDrop);
    CsbNodes::hide(group_, {"Text_comment_02"});
    CsbNodes::setText(group_, {"btn_yes", "Text"}, words.video_viewing_button_word);
    CsbNodes::setText(group_, {"btn_close", "Text_1"}, words.close_button_word);
}

void CSPopupGivingFoodVideoOrbFever::playIn(std::function<void()> onEnd) {
    playAnimation("in", false, std::move(onEnd));
}

void CSPopupGivingFoodVideoOrbFever::playOut(std::function<void()> onEnd) {
    playAnimation("out", false, std::move(onEnd));
}

void CSPopupGivingFoodVideoOrbFever::onTapClose() {
    playOut([this] { removeFromParent(); });
}

void CSPopupGivingFoodVideoOrbFever::onTapViewing() {
    // A video is spent only when one really started, so 3 left becomes 2 on success and stays 3
    // after a failure. The popup closes in both cases. The entity is a local copy and has to be
    // written back.
    if (CSPopupGivingFoodVideoSpecial::startVideo()) {
        initBtn();
        if (gameManager_) {
            PlayerEntity player = gameManager_->getPlayerEntity();
            --player.available_video_count;
            gameManager_->setPlayerEntity(player);
        }
    }
    playOut([this] { removeFromParent(); });
}

void CSPopupGivingFoodVideoOrbFever::startSuperMogTime(int kind) {
    GivingFoodService* foods = gameManager_ ? gameManager_->getGivingFoodSvc() : nullptr;
    if (!foods) return;
    foods->registerSuperMogTime(static_cast<GivingFoodService::kSuperMogTimeType>(kind));
    if (superMogTime_) superMogTime_->playCount();
    foods->setIsSuperMogTimeEffect(true);
    // The service above came from gameManager_, so the pointer is known to be set here. The event
    // carries the kind as text, "0" or "1".
    if (CommonService* common = gameManager_->getCommonSvc())
        common->sendEvent("supermogtime", std::to_string(kind));
}
