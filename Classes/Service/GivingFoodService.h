#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "DataModel/Entity/FoodUnlockConditionEntity.h"
#include "DataModel/Entity/GradeEntity.h"
#include "DataModel/Entity/PlayerEatFoodEntity.h"
#include "DataModel/Entity/PlayerGivingFoodEntity.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"

// Rules of the feeding screen: the next food, room for one more, the foods piled up while the
// player was away, the special foods, Dezod Izu Vodi, mogs per eaten food, the feeding
// fever's length, eat counts and the foods lying on the field. Keeps no list of its own:
// every edit takes a copy from the game manager, changes it and hands it back (in memory;
// GameManager::savePlayerData writes it). Main thread only.
//
// Food id counter: GameManager::init must call initIdFromList() once it has loaded the
// giving-food list, so that new foods never reuse an id loaded from the database.
class GivingFoodService : public engine::Ref {
public:
    // The Dezod Izu Vodi kinds: 0 lasts supermogtime_effect_time_1 minutes, 1 ..._2 minutes.
    enum kSuperMogTimeType : std::int32_t { kSuperMogTime30 = 0, kSuperMogTime90 = 1 };

    // Redraws of a locked food before the grade's first food is taken instead.
    static constexpr int kMaxFoodRedraws = 16;

    ENGINE_CREATE_FUNC(GivingFoodService)
    GivingFoodService();
    ~GivingFoodService() override = default;

    virtual bool getIsOtherSceneMove() const { return isOtherSceneMove_; }
    virtual void setIsOtherSceneMove(bool value) { isOtherSceneMove_ = value; }
    // The id given to the last food added.
    virtual int getId() const { return id_; }
    virtual bool getIsGivingFoodFever() const { return isGivingFoodFever_; }
    virtual void setIsGivingFoodFever(bool value) { isGivingFoodFever_ = value; }
    virtual bool getIsShare() const { return isShare_; }
    virtual void setIsShare(bool value) { isShare_ = value; }
    virtual bool getIsSuperMogTimeEffect() const { return isSuperMogTimeEffect_; }
    virtual void setIsSuperMogTimeEffect(bool value) { isSuperMogTimeEffect_ = value; }

    bool init() { return true; }
    // Sets the food id counter to the largest id in the game manager's giving-food list (0
    // for an empty list).
    void initIdFromList();

    // Next food for the grade: a weighted draw over the grade row's five bands (the third is
    // the running ranking event's food); locked foods are drawn again, at most
    // kMaxFoodRedraws times, then generate_food_id_1 is taken.
    int getFoodId(int grade);
    // `count` (at least one) such draws in a row, the rows read once: the ids getFoodId would
    // give called `count` times.
    std::vector<int> getFoodIds(int grade, int count);
    // One more food may join `foodCount` lying ones.
    bool canAddFood(int foodCount);
    bool canAddFoodUnlockCondition(int foodId);
    bool canSatisfyGivingFoodVersion(int foodId);
    // Design points: x in [50, width - 50), y in [300, 300 + giving_food_area_height).
    engine::Vec2 getFoodGeneratePosition();
    // Adds the foods due for the time since last_played_giving_food_scene_at, one per
    // `interval` seconds while there is room, then stamps the player record with now.
    void addGivingFoodsWithTime(float interval);
    void backFromTheOtherScene();
    void backFromTheBackground();
    // Gold, silver or bronze special food id, drawn by chance.
    int getSpecialFood();

    void registerSuperMogTime(kSuperMogTimeType kind);
    // Seconds left of the Dezod Izu Vodi started last; 0 when over.
    int getRestSuperMogTime();
    bool isSuperMogTime();
    // Mogs one eaten ordinary food becomes.
    int getFoodAddMogCount();
    // Seconds: fever_interval plus the equipped costume's bonus.
    float getGivingFoodFever();

    std::vector<PlayerGivingFoodEntity> getGivingFoodList();
    void addGivingFoodInfo(int foodId, float x, float y);
    void updateGivingFoodInfo(int id, int foodId, float x, float y);
    void removeGivingFoodsInfo(std::vector<int> ids);
    // Keeps only the special foods, in their order.
    void removeAllGivingFoodsInfo();
    // Ids 0, 1, 2, ... in list order; the counter becomes the number of foods. The renumber
    // listener then gets the old ids in list order (the record now numbered i had oldIds[i]).
    void renumberIds();
    using RenumberListener = std::function<void(const std::vector<int>& oldIds)>;
    // One listener at a time (the feeding field that holds pieces of these records); clearing
    // with another owner changes nothing.
    void setRenumberListener(const void* owner, RenumberListener listener);
    void clearRenumberListener(const void* owner);
    void updateEatFood(int foodId);
    // Seconds until the field is full at seconds_to_get_food per food.
    int getTimeUntilFoodMax();

private:
    // One draw of the five bands of the grade row, without the unlock test.
    int drawFoodId(const GradeEntity& row);
    // No unlock condition names the food, or one of them is met by the eat counts.
    static bool isUnlocked(const std::vector<FoodUnlockConditionEntity>& conditions,
                           const std::vector<PlayerEatFoodEntity>& eaten, int foodId);
    bool isSpecialFood(int foodId);

    bool isOtherSceneMove_ = false;
    int id_ = 0;
    bool isGivingFoodFever_ = false;
    bool isShare_ = false;
    bool isSuperMogTimeEffect_ = false;
    const void* renumberOwner_ = nullptr;
    RenumberListener renumberListener_;
};
