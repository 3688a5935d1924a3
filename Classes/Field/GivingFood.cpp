/*
 * Builds a food sprite from its table row and plays its flight into the mouth. The flight never
 * changes the state itself: the owner calls setState before it and again from onLanded. The sprite
 * stays a child of its parent until playRemove, so it can still be used after landing.
 */
#include "Field/GivingFood.h"

#include "Base/SoundManager.h"
#include "Base/create_func.h"
#include "Csb/CSGivingFoodChara.h"
#include "Csb/CSGivingFoodSpecialEffect.h"
#include "DataModel/Entity/GivingFoodParameterEntity.h"
#include "Manager/GameManager.h"
#include "Service/OrbService.h"
#include "engine/scene/ActionInstant.h"
#include "engine/scene/ActionInterval.h"

GivingFood* GivingFood::create(int foodId) {
    return create_func<GivingFood>::create(foodId);
}

GivingFood::GivingFood(int foodId) : foodId_(foodId) {}

bool GivingFood::init() {
    SqliteDAOTmpl<FoodEntity>::getInstance()->getEntityDataById(foodId_, food_);
    if (!Sprite::init() || !setTexture("food/" + food_.food_image)) return false;
    GameManager* gm = GameManager::getInstance();
    OrbService* orbs = gm ? gm->getOrbSvc() : nullptr;
    if (orbs && orbs->isSpecialOrb(foodId_)) {
        specialEffect_ = CSGivingFoodSpecialEffect::create(foodId_);
        if (specialEffect_) {
            setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            specialEffect_->setPosition(50.f, 50.f);
            addChild(specialEffect_);
        }
    }
    setScale(1.0f);
    setName(kLyingName);
    return true;
}

void GivingFood::setState(int state) {
    state_ = state;
    // A held food keeps the lying name; the name changes together with the state, so a search by
    // name agrees with getState().
    setName(state == kStateTossed || state == kStateEaten ? kTossedName : kLyingName);
}

void GivingFood::playJumpActionAndRemove(CSGivingFoodChara* chara, std::function<void()> onLanded) {
    if (SoundManager* sound = SoundManager::getInstance()) sound->playEffect("se_main_food.mp3", false, 1.0f);
    GivingFoodParameterEntity param;
    SqliteDAOTmpl<GivingFoodParameterEntity>::getInstance()->getEntityDataById(1, param);
    const float t = param.giving_food_tossed_time;
    if (specialEffect_) specialEffect_->setVisible(false);
    const engine::Vec2 mouth = chara ? chara->getMouthPos() : getPosition();
    // the hop aims at the mouth as it is when the arc ends, so it is built then
    engine::CallFunc* hop = engine::CallFunc::create([this, chara, onLanded = std::move(onLanded)] {
        // Without a character the target is the food's own position: it hops in place, and
        // onLanded still runs.
        const engine::Vec2 target = chara ? chara->getMouthPos() : getPosition();
        runAction(engine::Sequence::create(engine::JumpTo::create(kLandTime, target, kLandHeight, 1),
                                           engine::CallFunc::create(onLanded)));
    });
    // The three actions share the duration t, then the hop adds kLandTime: with t = 0.5 the
    // landing comes after about 0.7 seconds. The 720 degrees are two full turns, so the food ends
    // at its starting angle.
    runAction(engine::Sequence::create(engine::Spawn::create(engine::JumpTo::create(t, mouth, kJumpHeight, 1),
                                                             engine::ScaleTo::create(t, kTossScale),
                                                             engine::RotateBy::create(t, kTossRotation)),
                                       hop));
}

void GivingFood::playRemove() {
    runAction(engine::Sequence::create(engine::RemoveSelf::create(true)));
}
