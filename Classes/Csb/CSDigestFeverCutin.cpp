/*
 * Holds three scene-backed pieces of the digestion screen: the cut-in that fills its slots with
 * food pictures, the orb with its swipe and chain timelines, and a fever button whose parts can be
 * hidden to leave one half. Node look-ups may give null, and the code then skips that element.
 */
#include "Csb/CSDigestFeverCutin.h"

#include <cstdio>
#include <map>
#include <vector>

#include "Base/create_func.h"
#include "DataModel/DAO/SqliteDAOTmpl.h"
#include "DataModel/Entity/FoodEntity.h"
#include "Manager/GameManager.h"
#include "Service/GivingFoodService.h"
#include "engine/render/Sprite.h"

namespace {

std::string itemName(const char* format, int i) {
    char text[32];
    std::snprintf(text, sizeof text, format, i);
    return text;
}

}  // namespace

CSDigestFeverCutin* CSDigestFeverCutin::create() {
    return create_func<CSDigestFeverCutin>::create();
}

engine::Node* CSDigestFeverCutin::getItem(int i) const {
    // The strings are locals so that the c_str() pointers stay valid during findNode(). Item 3 is
    // "Node_3" > "item_03" under the mask; 13 and 14 lie under "item_drop".
    const std::string node = itemName("Node_%d", i), item = itemName("item_%02d", i);
    if (i <= kMaskedItems) return findNode({"cutin", "mask", "item", node.c_str(), item.c_str()});
    return findNode({"cutin", "item_drop", node.c_str(), item.c_str()});
}

bool CSDigestFeverCutin::init() {
    if (!CSDigestCsb::init()) return false;
    GivingFoodService* giving = gameManager_ ? gameManager_->getGivingFoodSvc() : nullptr;
    const int grade = gameManager_ ? gameManager_->getPlayerEntity().grade : 0;
    std::vector<int> drawn;
    std::map<int, FoodEntity> foods;  // the first row of each id, as a look-up by id finds it
    if (giving) {
        drawn = giving->getFoodIds(grade, kItems);
        std::vector<FoodEntity> rows;
        // One read of the whole table replaces a query for each slot.
        SqliteDAOTmpl<FoodEntity>::getInstance()->getAllEntityDataList(rows);
        for (const FoodEntity& row : rows) foods.emplace(row.id, row);
    }
    for (int i = 1; i <= kItems; ++i) {
        // Starts empty on each pass, so an id without a row, or a missing service, ends with no
        // picture and the slot is left alone. The index i - 1 needs drawn to hold kItems ids.
        FoodEntity food;
        if (giving) {
            const auto found = foods.find(drawn[static_cast<std::size_t>(i - 1)]);
            if (found != foods.end()) food = found->second;
        }
        auto* sprite = dynamic_cast<engine::Sprite*>(getItem(i));
        // a food without a picture leaves the slot as the file has it
        if (sprite && !food.food_image.empty()) sprite->setTexture("food/" + food.food_image);
    }
    return true;
}

CSDigestOrb* CSDigestOrb::create() {
    return create_func<CSDigestOrb>::create();
}

void CSDigestOrb::playSwipe() {
    stopAllActions();
    // A swipe goes on to "chain_in" by itself when its timeline ends.
    playAnimation("swipe", false, [this] { playChain(); });
}

void CSDigestOrb::playChain() {
    stopAllActions();
    playAnimation("chain_in", false, nullptr);
}

void CSDigestOrb::playChainOut() {
    stopAllActions();
    playAnimation("chain_out", false, nullptr);
}

void CSDigestOrb::playNavigationOn() {
    // Additive blending: the picture's light is added to what lies behind it, so the orb looks
    // brighter. playNavigationOff() returns to the blending for premultiplied alpha.
    if (auto* sprite = dynamic_cast<engine::Sprite*>(getPicture()))
        sprite->setBlendFunc({engine::BlendFactor::SrcAlpha, engine::BlendFactor::One});
}

void CSDigestOrb::playNavigationOff() {
    if (auto* sprite = dynamic_cast<engine::Sprite*>(getPicture()))
        sprite->setBlendFunc({engine::BlendFactor::One, engine::BlendFactor::OneMinusSrcAlpha});
}

void CSDigestOrb::changeImage(const std::string& path) {
    if (auto* sprite = dynamic_cast<engine::Sprite*>(getPicture())) sprite->setTexture(path);
}

CSDigestFeverBtn* CSDigestFeverBtn::create() {
    return create_func<CSDigestFeverBtn>::create();
}

bool CSDigestFeverBtn::init() {
    if (!CSDigestCsb::init()) return false;
    // Can only be looked up after the base init() has loaded the scene; without "Node" it stays
    // null and hidePart() does nothing.
    parts_ = findNode({"Node"});
    return true;
}

void CSDigestFeverBtn::hidePart(const char* name) {
    if (!parts_) return;
    if (engine::Node* part = parts_->getChildByName(name)) part->setVisible(false);
}

// Leaves "fever_puzzle_01" showing, whereas hideTopParts() leaves "fever_puzzle_02" and the text.
// The gauge goes in both cases, and nothing here shows a part again.
void CSDigestFeverBtn::hideBottomParts() {
    hidePart("fever_puzzle_gauge");
    hidePart("fever_puzzle_02");
    hidePart("fever_puzzle_text");
}

void CSDigestFeverBtn::hideTopParts() {
    hidePart("fever_puzzle_01");
    hidePart("fever_puzzle_gauge");
}
