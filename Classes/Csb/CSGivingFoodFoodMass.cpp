/*
 * Fills the pile slot by slot with food pictures. updateItem raises the count and uses it as the
 * slot number, and hideItems resets it so that the next food lands in slot 1.
 */
#include "Csb/CSGivingFoodFoodMass.h"

#include <cstdio>

#include "Base/create_func.h"
#include "DataModel/Entity/FoodEntity.h"
#include "engine/render/Sprite.h"

CSGivingFoodFoodMass* CSGivingFoodFoodMass::create() {
    return create_func<CSGivingFoodFoodMass>::create();
}

CSGivingFoodFoodMass::CSGivingFoodFoodMass() {
    csbName_ = "csb/sd_chara/item_group.csb";
}

bool CSGivingFoodFoodMass::init() {
    if (!BaseCsb::init() || !root_) return false;
    group_ = root_->getChildByName("group");
    // Has to follow the lookup of the group, because getItem finds nothing without it.
    hideItems();
    setScale(0.5f);
    return true;
}

engine::Node* CSGivingFoodFoodMass::getItem(int slot) const {
    if (!group_ || slot < 1 || slot > kItemSlots) return nullptr;
    char nodeName[16];
    char itemName[16];
    // The two names are padded differently: slot 3 is "item_03" inside "Node_3", slot 12 is
    // "item_12" inside "Node_12".
    std::snprintf(nodeName, sizeof nodeName, "Node_%d", slot);
    std::snprintf(itemName, sizeof itemName, "item_%02d", slot);
    engine::Node* holder = group_->getChildByName(nodeName);
    return holder ? holder->getChildByName(itemName) : nullptr;
}

void CSGivingFoodFoodMass::hideItems() {
    for (int slot = 1; slot <= kItemSlots; ++slot)
        if (engine::Node* item = getItem(slot)) item->setVisible(false);
    itemCount_ = 0;
}

void CSGivingFoodFoodMass::updateItem(int foodId) {
    // Counting first makes the first food use slot 1. The fifteenth raises the count to 15 and
    // returns before any database read.
    ++itemCount_;
    if (itemCount_ > kItemSlots) return;
    FoodEntity food;
    SqliteDAOTmpl<FoodEntity>::getInstance()->getEntityDataById(foodId, food);
    if (auto* sprite = dynamic_cast<engine::Sprite*>(getItem(itemCount_))) {
        sprite->setTexture("food/" + food.food_image);
        sprite->setVisible(true);
    }
}

void CSGivingFoodFoodMass::playGet() {
    playAnimation("get", false, nullptr);
}
