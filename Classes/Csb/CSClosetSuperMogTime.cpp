/*
 * Runs the panel that offers two start buttons and counts down the minutes of a running period.
 * init picks the first look from GivingFoodService, fills the texts and then asks for frame
 * updates. Each frame update checks that a period is running and that the server time check does
 * not hold it back, and only then lets updateRestTime write the number or return to "normal".
 * Missing services are tolerated throughout: the panel then simply shows its normal look.
 */
#include "Csb/CSClosetSuperMogTime.h"

#include <cstdio>

#include "Csb/CsbNodes.h"
#include "DataModel/Entity/SystemWordEntity.h"
#include "Manager/GameManager.h"
#include "Service/CommonService.h"
#include "Service/GivingFoodService.h"
#include "engine/ui/Widget.h"

CSClosetSuperMogTime::CSClosetSuperMogTime() {
    csbName_ = kCsbName;
}

bool CSClosetSuperMogTime::init() {
    if (!BaseCsb::init() || root_ == nullptr) return false;
    initUI();
    initText();
    addBtnEvent();
    // Without this the engine would not call update, and the minutes would stay as first shown.
    scheduleUpdate();
    return true;
}

void CSClosetSuperMogTime::initUI() {
    GivingFoodService* givingFood = gameManager_ ? gameManager_->getGivingFoodSvc() : nullptr;
    // A panel opened in the middle of a period starts with the count; with no manager or service
    // it falls back to "normal".
    if (givingFood && givingFood->isSuperMogTime())
        playCount();
    else
        playNormal();
}

void CSClosetSuperMogTime::initText() {
    SystemWordEntity words;
    SqliteDAOTmpl<SystemWordEntity>::getInstance()->getEntityDataById(1, words);
    CsbNodes::setText(root_, {"Text_01"}, words.digest_fever_video_popup_description_up);
    CsbNodes::setText(root_, {"Text_02"}, words.digest_fever_video_popup_description_down_left);
    CsbNodes::setText(root_, {"Text_03_1"}, words.digest_fever_video_popup_description_down_right);
    CsbNodes::setText(root_, {"Text_03_2"}, words.digest_fever_video_popup_description_down_right);
    // These two texts come from the manager's copy of the words, not the row read above; without a
    // manager they are those of a default entity.
    const SystemWordEntity cached = gameManager_ ? gameManager_->getSystemWordEntity() : SystemWordEntity{};
    CsbNodes::setText(root_, {"closet_mog_bg_02_2", "Text_count"}, cached.super_mog_time_rest_time);
    CsbNodes::setText(root_, {"closet_mog_bg_02_2", "Text_count_0"},
                      cached.digest_fever_video_popup_effect_time);
}

void CSClosetSuperMogTime::addBtnEvent() {
    initBtn();
    addBtnDefaultInfo(kStart1BtnKey, root_, "//btn_start_01");
    registerBtnFuncEnded(kStart1BtnKey,
                         [this](engine::Ref*, engine::ui::Widget::TouchEventType) { onTapStart1Btn(); });
    addBtnDefaultInfo(kStart2BtnKey, root_, "//btn_start_02");
    registerBtnFuncEnded(kStart2BtnKey,
                         [this](engine::Ref*, engine::ui::Widget::TouchEventType) { onTapStart2Btn(); });
    for (const char* name : {"//btn_start_01", "//btn_start_02"})
        if (auto* widget = dynamic_cast<engine::ui::Widget*>(root_->findChildByName(name)))
            widget->setSwallowTouches(false);
}

void CSClosetSuperMogTime::onTapStart1Btn() {
    if (!onTapStart1BtnCB_) return;
    // The local copy survives even if the callback sets a new handler on this panel.
    const std::function<void()> callback = onTapStart1BtnCB_;
    callback();
}

void CSClosetSuperMogTime::onTapStart2Btn() {
    if (!onTapStart2BtnCB_) return;
    const std::function<void()> callback = onTapStart2BtnCB_;
    callback();
}

void CSClosetSuperMogTime::playNormal() {
    playAnimation("normal", false, nullptr);
}

void CSClosetSuperMogTime::playCount() {
    playAnimation("count", false, nullptr);
}

void CSClosetSuperMogTime::update(float) {
    GivingFoodService* givingFood = gameManager_ ? gameManager_->getGivingFoodSvc() : nullptr;
    CommonService* common = gameManager_ ? gameManager_->getCommonSvc() : nullptr;
    if (givingFood == nullptr || !givingFood->isSuperMogTime()) return;
    // While this flag is set the number on screen is left as it is, neither refreshed nor cleared.
    if (common && common->getIsExistDiffServerTime()) return;
    updateRestTime();
}

void CSClosetSuperMogTime::updateRestTime() {
    GivingFoodService* givingFood = gameManager_ ? gameManager_->getGivingFoodSvc() : nullptr;
    if (givingFood == nullptr) return;
    // Whole minutes by integer division, with one added for display: 125 seconds give 2 and show
    // "3", 60 give 1 and show "2", while 59 give 0 and bring back "normal".
    const long minutes = givingFood->getRestSuperMogTime() / 60;
    if (minutes < 1) {
        playNormal();
        return;
    }
    // Room for the longest 64-bit value: 20 characters with its sign, plus the terminator.
    char text[24];
    std::snprintf(text, sizeof text, "%ld", minutes + 1);
    CsbNodes::setText(root_, {"closet_mog_bg_02_2", "Text_count_1"}, text);
}
