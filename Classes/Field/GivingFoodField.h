#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/base/Types.h"
#include "engine/scene/Node.h"

class CSGivingFoodChara;
class CSGivingFoodCharaBalloon;
class CSGivingFoodFeverParticle;
class CSGivingFoodFoodMass;
class CSGivingFoodSuperMogTimeParticle;
class GivingFood;
namespace engine {
class Event;
class Touch;
}  // namespace engine

// The playfield of the feeding screen: the character, its balloon, the pile of eaten foods,
// the foods on the floor and the two particles. Generates foods over time, lets a finger pick
// a food and flick it into the mouth, plays the eating sequence and hands each tossed food to
// the services at once. Tells its screen things only through flags the screen polls. Main
// thread only.
class GivingFoodField : public engine::Node {
public:
    enum kGameModeType : std::int32_t { kGameModeNormal = 0, kGameModeFever = 1, kGameModeFeverEnd = 2 };

    static constexpr float kTossDistance = 50.f;   // points a flick must cover
    static constexpr float kFarFromChara = 120.f;  // points: a new food lies farther than this
    static constexpr float kCrowdedWithin = 60.f;  // points: closer to a food than this is crowded
    static constexpr int kFarDrawsBeforeCrowdOk = 5;
    static constexpr float kSuperMogCheckInterval =
        1.f;  // seconds between checks that the booster still runs

    // Null when the node or one of the field's widgets cannot be built.
    static GivingFoodField* create();

    GivingFoodField();
    ~GivingFoodField() override;
    bool init() override;
    void update(float dt) override;

    virtual kGameModeType getGameModeType() const { return gameModeType_; }
    virtual void setGameModeType(kGameModeType mode) { gameModeType_ = mode; }
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
    // The finger's piece goes back to the floor where it is; nothing is tossed.
    virtual void onTouchCancelled(engine::Touch* touch, engine::Event* event);
    virtual std::vector<GivingFood*> getFoods() const { return foods_; }
    virtual std::vector<GivingFood*> getEatenFoods() const { return eatenFoods_; }
    virtual int getFoodCount() const { return foodCount_; }
    virtual void setFoodCount(int count) { foodCount_ = count; }
    virtual bool getCanCharaPlayEat() const { return canCharaPlayEat_; }
    virtual void setCanCharaPlayEat(bool value) { canCharaPlayEat_ = value; }
    virtual bool getCanBtnGetAnimation() const { return canBtnGetAnimation_; }
    virtual void setCanBtnGetAnimation(bool value) { canBtnGetAnimation_ = value; }
    virtual bool getIsShowPopup() const { return isShowPopup_; }
    virtual void setIsShowPopup(bool value) { isShowPopup_ = value; }
    virtual bool getIsShowEatInterstitialAd() const { return isShowEatInterstitialAd_; }
    virtual void setIsShowEatInterstitialAd(bool value) { isShowEatInterstitialAd_ = value; }
    virtual bool getIsShowNextTutorial() const { return isShowNextTutorial_; }
    virtual void setIsShowNextTutorial(bool value) { isShowNextTutorial_ = value; }
    virtual CSGivingFoodChara* getCSGivingFoodChara() const { return chara_; }
    virtual CSGivingFoodCharaBalloon* getCSGivingFoodCharaBalloon() const { return balloon_; }
    virtual CSGivingFoodFoodMass* getFoodMass() const { return foodMass_; }
    virtual CSGivingFoodFeverParticle* getCSGivingFoodFeverParticle() const { return feverParticle_; }
    virtual void setCSGivingFoodFeverParticle(CSGivingFoodFeverParticle* p) { feverParticle_ = p; }
    virtual CSGivingFoodSuperMogTimeParticle* getCSGivingFoodSuperMogTimeParticle() const {
        return superMogParticle_;
    }
    virtual void setCSGivingFoodSuperMogTimeParticle(CSGivingFoodSuperMogTimeParticle* p) {
        superMogParticle_ = p;
    }

    // foodId 0 draws one for the player's grade; position (0, 0) lets the placement rule choose.
    // The piece added, or null (no room with checkCapacity, or no picture).
    GivingFood* addFood(int foodId, const engine::Vec2& position, bool checkCapacity);
    // Hands every tossed piece still listed to the orb and giving-food services.
    void digestFoods();
    void initFoods();
    void resetFoods();
    void tutorialAddFood();
    void tutorialAddFoodMax();
    void startFeverMode();
    void endFeverMode();
    void updateFever(float dt);
    void updateAddFoodNormal(float dt);
    void updateCharaBalloon(float dt);
    void addFeverParticle(int z, engine::Node* scene);
    void updateSuperMogTimeEffect();
    void updateFoodsInfo();
    bool getIsExistTossedFood() const;
    // A far, uncrowded point drawn from the giving-food service (at least one draw); after
    // kMaxFoodRedraws draws the farthest point seen from the character.
    engine::Vec2 getCompareFoodGeneratePosition(const engine::Vec2& candidate);
    void addFoodBackOrFront(GivingFood* piece);

    // A flick from start to release tosses: at least kTossDistance long and ending higher.
    static bool isToss(const engine::Vec2& start, const engine::Vec2& release);
    // Local z-order of a food at height y beside a character at height charaY.
    static int foodDepth(float y, float charaY);
    static int heldDepth();

    float getFoodInterval() const { return foodInterval_; }
    float getTalkTimer() const { return talkTimer_; }
    float getFeverTimeLeft() const { return feverTimeLeft_; }
    engine::Vec2 getTouchStart() const { return touchStart_; }

private:
    struct Hold {
        GivingFood* piece;
        engine::Vec2 start;
    };

    int tutorialPhase() const;
    int playerGrade() const;
    bool isListed(const GivingFood* piece) const;
    void releaseHold(int touchId, const engine::Vec2& release, bool cancelled);
    void onPieceLanded(GivingFood* piece);
    void onEatEnd();
    void onSwallowEnd();
    void onRenumbered(const std::vector<int>& oldIds);
    void checkSuperMogTimeEnd(float dt);
    void popupTalk(bool randomTalk);

    kGameModeType gameModeType_ = kGameModeNormal;
    float addFoodTimer_ = 0.f;
    float feverFoodTimer_ = 0.f;
    std::vector<GivingFood*> foods_;
    std::vector<GivingFood*> eatenFoods_;
    int foodCount_ = 0;
    engine::Vec2 touchStart_;
    bool canCharaPlayEat_ = false;
    bool canBtnGetAnimation_ = false;
    float foodInterval_ = 0.f;
    float talkTimer_ = 0.f;
    float feverTimeLeft_ = 0.f;
    bool isShowPopup_ = false;
    bool isShowEatInterstitialAd_ = false;
    bool isShowNextTutorial_ = false;
    CSGivingFoodChara* chara_ = nullptr;
    CSGivingFoodCharaBalloon* balloon_ = nullptr;
    CSGivingFoodFoodMass* foodMass_ = nullptr;
    CSGivingFoodFeverParticle* feverParticle_ = nullptr;
    CSGivingFoodSuperMogTimeParticle* superMogParticle_ = nullptr;

    std::map<int, Hold> holds_;  // by touch id
    int feverEndTicks_ = 0;
    float superMogCheckTimer_ = 0.f;
};
