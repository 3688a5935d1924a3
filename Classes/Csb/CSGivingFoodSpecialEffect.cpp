/*
 * Maps a food id to one of three glow scenes and loads it; an id that matches none makes init fail
 * before anything is loaded.
 */
#include "Csb/CSGivingFoodSpecialEffect.h"

#include "Manager/GameManager.h"

CSGivingFoodSpecialEffect::CSGivingFoodSpecialEffect(int foodId) : foodId_(foodId) {}

std::string CSGivingFoodSpecialEffect::csbNameFor(int foodId) {
    GameManager* gm = GameManager::getInstance();
    if (!gm) return "";
    const GivingFoodParameterEntity param = gm->getGivingFoodParameterEntity();
    if (foodId == param.special_gold_id) return "csb/main_ui/fx_item_reward_01.csb";
    if (foodId == param.special_silver_id) return "csb/main_ui/fx_item_reward_02.csb";
    if (foodId == param.special_bronze_id) return "csb/main_ui/fx_item_reward_03.csb";
    return "";
}

bool CSGivingFoodSpecialEffect::init() {
    // The name depends on the food, so it is set here rather than in the constructor, and must be
    // ready before BaseCsb::init.
    csbName_ = csbNameFor(foodId_);
    if (csbName_.empty()) return false;
    return BaseCsb::init() && root_ != nullptr;
}
