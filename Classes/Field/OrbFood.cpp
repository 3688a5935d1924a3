/*
 * Builds one orb from a look, held as a child node, and a circle body, then lets the field swipe,
 * recolour, kick or digest it. The kind in foodId_ picks the picture through showKind, while the
 * width set in init fixes the body's radius. Digestion is one-way: broken_ is never cleared, and
 * the orb ends by removing itself.
 */
#include "Field/OrbFood.h"

#include <cmath>

#include "Base/SoundManager.h"
#include "Csb/CSDigestFeverCutin.h"
#include "Csb/CSDigestLayers.h"
#include "Field/DigestMasterRows.h"
#include "Manager/GameManager.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/scene/ActionInstant.h"

namespace {

constexpr float kOrdinaryWidth = 80.f;
constexpr float kOrdinaryScale = 1.1f;
constexpr float kSilverWidth = 100.f;
constexpr float kSilverScale = 1.43f;
constexpr float kBronzeWidth = 84.f;

}  // namespace

OrbFood::OrbFood(int id, int foodId) : id_(id), foodId_(foodId) {
    if (GameManager* gm = GameManager::getInstance()) {
        const DigestParameterEntity digest = gm->getDigestParameterEntity();
        turbulenceX_ = digest.digest_mog_limit_turbulent_x;
        turbulenceY_ = digest.digest_mog_limit_turbulent_y;
    }
}

float OrbFood::widthOf(int foodId, int silverId, int bronzeId) {
    if (foodId == silverId) return kSilverWidth;
    if (foodId == bronzeId) return kBronzeWidth;
    return kOrdinaryWidth;
}

float OrbFood::scaleOf(int foodId, int silverId, int /*bronzeId*/) {
    return foodId == silverId ? kSilverScale : kOrdinaryScale;
}

bool OrbFood::init() {
    if (!engine::Sprite::init()) return false;
    orb_ = CSDigestOrb::create();
    if (orb_) addChild(orb_);
    // Order matters here: showKind needs the child made above, and initPhysicsBody reads the
    // width_ set in between.
    showKind();
    const GivingFoodParameterEntity& giving = DigestMasterRows::givingFoodParameter();
    width_ = widthOf(foodId_, giving.special_silver_id, giving.special_bronze_id);
    setScale(scaleOf(foodId_, giving.special_silver_id, giving.special_bronze_id));
    initPhysicsBody();
    return true;
}

void OrbFood::showKind() {
    if (orb_) orb_->changeImage("tum/" + DigestMasterRows::mog(foodId_).mog_image);
}

void OrbFood::initPhysicsBody() {
    // Half the width gives radius 50 for silver, 42 for bronze and 40 for the rest. Without a
    // body, body_ stays null and isExistOrb answers false.
    engine::PhysicsBody* body = engine::PhysicsBody::createCircle(width_ * 0.5f, {1.0f, 0.0f, 1.0f});
    if (!body) return;
    body->setDynamic(true);
    body->setRotationEnable(true);
    body->setMoment(500.f);
    body->setMass(4.f);
    engine::setPhysicsBody(this, body);
    body_ = body;
}

void OrbFood::swipeOrb() {
    if (orb_) orb_->playSwipe();
    SoundManager::getInstance()->playEffect("se_mog_swipe.mp3", false, 1.0f);
}

void OrbFood::brokenOrbFood(int index) {
    if (broken_) return;
    // Set before the look plays: the orb stays in place until the animation ends, and another call
    // may come meanwhile.
    broken_ = true;
    if (orb_) {
        orb_->playDigestion([this] { runAction(engine::RemoveSelf::create(true)); });
    } else {
        runAction(engine::RemoveSelf::create(true));
    }
    // Index 1 plays at pitch 1.0 and index 4 at 1.3, so the sound climbs along a chain.
    SoundManager::getInstance()->playEffect("se_puzzle_vanish/se_puzzle_vanish_01.mp3", false,
                                            1.0f + static_cast<float>(index - 1) * 0.1f);
}

void OrbFood::changeOrb(int foodId) {
    if (CSDigestOrbParticle* burst = CSDigestOrbParticle::create()) addChild(burst);
    foodId_ = foodId;
    // Must follow the new foodId_, from which the picture's name is built.
    showKind();
    width_ = kOrdinaryWidth;
    setScale(kOrdinaryScale);
}

void OrbFood::shuffleOrb() {
    engine::PhysicsBody* body = engine::getPhysicsBody(this);
    if (!body) return;
    // Clearing the velocity first gives falling and resting orbs the same upward start.
    body->setVelocity(engine::Vec2(0.f, 0.f));
    body->applyImpulse(engine::Vec2(0.f, 500.f), engine::Vec2(getContentSize().width * 0.25f, 0.f));
}

bool OrbFood::isExistOrb() const {
    // A missing body and a NaN velocity both count as no orb.
    return body_ && !std::isnan(body_->getVelocity().x);
}
