#pragma once

#include <functional>

#include "DataModel/Entity/FoodEntity.h"
#include "engine/render/Sprite.h"

class CSGivingFoodChara;
class CSGivingFoodSpecialEffect;

// One food on the feeding field: its picture, the id of its giving-food record, its touch
// state and, for a special food, its glow. The field sets every state. Main thread only.
class GivingFood : public engine::Sprite {
public:
    enum kState : int { kStateLying = 0, kStateHeld = 1, kStateTossed = 2, kStateEaten = 3 };

    static constexpr float kJumpHeight = 300.f;  // points, the toss's arc
    static constexpr float kLandTime = 0.2f;     // seconds of the short hop into the mouth
    static constexpr float kLandHeight = 20.f;   // points
    static constexpr float kTossScale = 0.5f;
    static constexpr float kTossRotation = 720.f;  // degrees
    // Node names: a food that can still be picked up, and one on its way into the mouth.
    static constexpr const char* kLyingName = "giving_food";
    static constexpr const char* kTossedName = "giving_food_tossed";

    // Null when the food's picture cannot be loaded.
    static GivingFood* create(int foodId);

    explicit GivingFood(int foodId);
    bool init() override;

    virtual int getId() const { return id_; }
    virtual void setId(int id) { id_ = id; }
    virtual int getFoodId() const { return foodId_; }
    virtual FoodEntity getFoodEntity() const { return food_; }
    virtual int getState() const { return state_; }
    // A tossed or eaten food also takes kTossedName.
    virtual void setState(int state);
    virtual CSGivingFoodSpecialEffect* getSpecialEffect() const { return specialEffect_; }
    virtual void setSpecialEffect(CSGivingFoodSpecialEffect* effect) { specialEffect_ = effect; }

    // The toss into the character's mouth: the food is not removed; onLanded runs at the end.
    void playJumpActionAndRemove(CSGivingFoodChara* chara, std::function<void()> onLanded);
    // Leaves the parent (and is released) at the next step of its actions.
    void playRemove();

private:
    int id_ = 0;
    int foodId_ = 0;
    FoodEntity food_{1, "", "", ""};
    int state_ = kStateLying;
    CSGivingFoodSpecialEffect* specialEffect_ = nullptr;
};
