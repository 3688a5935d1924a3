/*
 * Loads the banner scene, writes its text from row 1 of the system words and forwards a tap on its
 * button to the owner's callback. The banner neither hides nor removes itself after a tap; that is
 * left to the owner.
 */
#include "Csb/CSGivingFoodRewardBanner.h"

#include "Base/create_func.h"
#include "Csb/CsbNodes.h"
#include "DataModel/Entity/SystemWordEntity.h"
#include "engine/ui/Text.h"

CSGivingFoodRewardBanner* CSGivingFoodRewardBanner::create() {
    return create_func<CSGivingFoodRewardBanner>::create();
}

CSGivingFoodRewardBanner::CSGivingFoodRewardBanner() {
    csbName_ = "csb/main_ui/banner_reward_02.csb";
}

bool CSGivingFoodRewardBanner::init() {
    if (!BaseCsb::init() || !root_) return false;
    addBtnDefaultInfo(0, root_, "//btn_reward");
    registerBtnFuncEnded(0, [this](engine::Ref*, engine::ui::Widget::TouchEventType) { onTapReward(); });
    SystemWordEntity words;
    SqliteDAOTmpl<SystemWordEntity>::getInstance()->getEntityDataById(1, words);
    if (auto* text = dynamic_cast<engine::ui::Text*>(CsbNodes::at(root_, {"Text_01"})))
        text->setString(words.giving_food_special_mog_banner_text);
    return true;
}

void CSGivingFoodRewardBanner::onTapReward() {
    // Copied first so that the callback may replace onTapRewardCB_ while it runs; with none set,
    // the tap does nothing.
    if (const auto cb = onTapRewardCB_) cb();
}
