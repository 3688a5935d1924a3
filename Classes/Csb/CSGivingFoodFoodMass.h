#pragma once

#include "Base/BaseCsb.h"

// The pile of eaten foods beside the character ("csb/sd_chara/item_group.csb"): 14 slots,
// filled one by one until the character chews.
class CSGivingFoodFoodMass : public BaseCsb {
public:
    static constexpr int kItemSlots = 14;

    static CSGivingFoodFoodMass* create();

    CSGivingFoodFoodMass();
    // All slots hidden, half scale. False when the scene file cannot be loaded.
    bool init() override;

    void hideItems();
    // The next slot shows "food/" + the food's picture; beyond 14 only the count grows.
    void updateItem(int foodId);
    void playGet();

    int getItemCount() const { return itemCount_; }
    // Slot 1..14; null outside.
    engine::Node* getItem(int slot) const;

private:
    engine::Node* group_ = nullptr;
    int itemCount_ = 0;
};
