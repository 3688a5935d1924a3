#pragma once

#include "Base/BaseCsb.h"
#include "Base/create_func.h"

// The glow on a gold, silver or bronze special food ("csb/main_ui/fx_item_reward_01/02/03.csb").
class CSGivingFoodSpecialEffect : public BaseCsb, public create_func<CSGivingFoodSpecialEffect> {
public:
    using create_func<CSGivingFoodSpecialEffect>::create;

    explicit CSGivingFoodSpecialEffect(int foodId);
    // Chooses the file by the giving-food parameter row (gold first); false for a food that is
    // no special one or a file that cannot be loaded.
    bool init() override;

    int getFoodId() const { return foodId_; }
    // The scene file of a special food id; "" for any other id.
    static std::string csbNameFor(int foodId);

private:
    int foodId_ = 0;
};
