/*
 * Turns the orb service's records into physics orbs and keeps the field running frame by frame.
 * Records are split between orbs on orbLayer_ and the queue waiting_, and addLastOrbs moves them
 * from the queue to the layer as room appears. Each update renews gravity from the tilt, redraws
 * the chain line and advances the calorie countdown, whose end triggers a refill. Fever kinds are
 * planned in advance by initFeverOrbs and used up by addFeverOrb. updateOrbsInfo writes the places
 * of both groups back to the service.
 */
#include "Field/OrbFoodField.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Base/create_func.h"
#include "Field/DigestMasterRows.h"
#include "Field/DrawLine.h"
#include "Field/GorbleWall.h"
#include "Field/OrbFood.h"
#include "Manager/GameManager.h"
#include "Native/SensorNativeBridge.h"
#include "Service/DigestService.h"
#include "Service/GivingFoodService.h"
#include "Service/OrbService.h"
#include "Utils/QVUtils.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/ActionInstant.h"
#include "engine/scene/Director.h"

namespace {

// One reader shared by every field, built on first use; while it is empty, readAccelerometer asks
// the native bridge.
OrbFoodField::AccelerometerReader& accelerometerReader() {
    static OrbFoodField::AccelerometerReader reader;
    return reader;
}

engine::Size winSize() {
    return engine::Director::getInstance()->getWinSize();
}

GameManager* gm() {
    return GameManager::getInstance();
}

OrbService* orbService() {
    return gm() ? gm()->getOrbSvc() : nullptr;
}

}  // namespace

void OrbFoodField::setAccelerometerReader(AccelerometerReader reader) {
    accelerometerReader() = std::move(reader);
}

OrbFoodField::OrbFoodField(engine::PhysicsWorld* world) : world_(world) {
    // a new visit reads the master rows afresh
    DigestMasterRows::clear();
    orbLayer_ = engine::Node::create();
    // The layer gets a parent only at the end of initOrbs, so the field holds its own reference
    // until the destructor releases it.
    if (orbLayer_) orbLayer_->retain();
    if (GameManager* manager = gm()) {
        const DigestParameterEntity digest = manager->getDigestParameterEntity();
        const GivingFoodParameterEntity giving = manager->getGivingFoodParameterEntity();
        minChain_ = digest.limit_break_chain_count;
        feverSpecialPercent_ = digest.digest_fever_special_mog_percent;
        feverSilverPercent_ = digest.digest_fever_special_silver_mog_percent;
        silverId_ = giving.special_silver_id;
        bronzeId_ = giving.special_bronze_id;
        grade_ = manager->getPlayerEntity().grade;
    }
}

OrbFoodField::~OrbFoodField() {
    // The chain holds a reference to each of its orbs, so it is emptied before the layer that
    // carries them is let go.
    clearChain();
    if (orbLayer_) orbLayer_->release();
}

bool OrbFoodField::init() {
    if (!engine::Node::init() || !orbLayer_) return false;
    // a skill's re-arm dies with the field that ran it
    if (OrbService* orbs = orbService()) orbs->setCanTouchSpecialMog(true);
    initPhysicsWorld();
    initWall();
    initOrbs();
    initTouchEvent();
    scheduleUpdate();
    if (gm() && gm()->getDigestSvc()) gm()->getDigestSvc()->updateCostumeCaloryInfo();
    return true;
}

float OrbFoodField::readAccelerometer() const {
    const float value = accelerometerReader() ? accelerometerReader()()
                                              : NativeExt::SensorNativeBridge::getAccelerometerParameter();
    // A NaN or infinite reading becomes 0, that is no tilt, because the value goes straight into
    // the world's gravity.
    return std::isfinite(value) ? value : 0.f;
}

void OrbFoodField::initPhysicsWorld() {
    if (!world_ || !gm()) return;
    const DigestParameterEntity digest = gm()->getDigestParameterEntity();
    world_->setGravity(engine::Vec2(0.f + readAccelerometer() * digest.device_accel, 0.f - digest.gravity));
    // A negative speed in the master data leaves the world's own speed unchanged.
    if (digest.physics_speed >= 0.f) world_->setSpeed(digest.physics_speed);
}

void OrbFoodField::initWall() {
    if (GorbleWall* wall = GorbleWall::create()) addChild(wall, kWallZ, kWallTag);
}

engine::Vec2 OrbFoodField::dropPoint() {
    const engine::Size win = winSize();
    // k runs from 1 to 5. For H = 1200 the heights are 1300, 1400, 1500, 1600 and 1700, so orbs
    // dropped one after another are less likely to start on the same spot.
    const int k = static_cast<int>(QVUtils::MathUtil::getSource()() % 5u) + 1;
    return engine::Vec2(win.width * 0.5f, win.height + (win.height * 0.5f) * static_cast<float>(k) / 6.f);
}

bool OrbFoodField::isInsideField(float x, float y) {
    const engine::Size win = winSize();
    return std::isfinite(x) && std::isfinite(y) && x >= -GorbleWall::kWallOffset &&
           x <= win.width + GorbleWall::kWallOffset && y >= 0.f && y <= win.height * 4.f;
}

engine::Vec2 OrbFoodField::placeOf(float x, float y) {
    return isInsideField(x, y) ? engine::Vec2(x, y) : dropPoint();
}

OrbFood* OrbFoodField::createOrb(const PlayerMogEntity& record, const engine::Vec2& place) {
    int id = record.id, kind = record.mog_id;
    OrbFood* orb = create_func<OrbFood>::create(id, kind);
    if (!orb) return nullptr;
    // The body tag is what searchAllOrbsWithCallback looks for: an orb without it would not be
    // counted, saved or shuffled. The node tag on the next line is separate and carries the kind.
    if (engine::PhysicsBody* body = engine::getPhysicsBody(orb)) body->setTag(OrbFood::kBodyTag);
    orb->setTag(kind);
    orb->setPosition(place);
    orbLayer_->addChild(orb);
    return orb;
}

void OrbFoodField::initOrbs() {
    std::vector<PlayerMogEntity> records;
    if (OrbService* orbs = orbService()) records = orbs->getOrbList();
    // With 75 records, the first 60 become orbs and the last 15 go to waiting_ in their stored
    // order.
    const std::size_t onField = std::min<std::size_t>(records.size(), kMaxOrbs);
    for (std::size_t i = 0; i < onField; ++i)
        createOrb(records[i], placeOf(records[i].position_x, records[i].position_y));
    waiting_.assign(records.begin() + static_cast<std::ptrdiff_t>(onField), records.end());
    if (!orbLayer_->getParent()) addChild(orbLayer_, kOrbLayerZ);
}

void OrbFoodField::searchAllOrbsWithCallback(const std::function<void(OrbFood*)>& fn) {
    // Works on a copy of the child list with each child retained, so fn may remove orbs without
    // breaking the walk or freeing a node still to be visited.
    const std::vector<engine::Node*> children = orbLayer_->getChildren();
    for (engine::Node* child : children) child->retain();
    for (engine::Node* child : children) {
        engine::PhysicsBody* body = engine::getPhysicsBody(child);
        if (body && body->getTag() == OrbFood::kBodyTag)
            if (auto* orb = dynamic_cast<OrbFood*>(child)) fn(orb);
    }
    for (engine::Node* child : children) child->release();
}

int OrbFoodField::countOrbs() {
    int n = 0;
    searchAllOrbsWithCallback([&n](OrbFood*) { ++n; });
    return n;
}

void OrbFoodField::addLastOrbs() {
    // With 55 orbs on the field and 8 records waiting, the allowance is 5: the five oldest enter
    // and three stay. A full field gives 0 and nothing moves.
    int allowance = kMaxOrbs - countOrbs();
    std::size_t taken = 0;
    while (allowance > 0 && taken < waiting_.size()) {
        const PlayerMogEntity& record = waiting_[taken];
        createOrb(record, placeOf(record.position_x, record.position_y));
        ++taken;
        --allowance;
    }
    // Erased in one go after the loop, since record refers into waiting_ while orbs are being
    // made.
    waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(taken));
}

void OrbFoodField::update(float dt) {
    if (world_ && gm()) {
        // Read again on each frame so that gravity follows the device as it is tilted.
        const DigestParameterEntity digest = gm()->getDigestParameterEntity();
        world_->setGravity(
            engine::Vec2(0.f + readAccelerometer() * digest.device_accel, 0.f - digest.gravity));
    }
    updateOrbTimer(dt);
    updateCaloryTimer(dt);
}

void OrbFoodField::drawLineRemove() {
    // Removal is handed to an action instead of erasing children from inside this loop over them.
    for (engine::Node* child : getChildren())
        if (child->getTag() == kLineTag) child->runAction(engine::RemoveSelf::create(true));
}

void OrbFoodField::initDrawLine() {
    if (DrawLine* line = create_func<DrawLine>::create(linePoints_)) addChild(line, kLineZ, kLineTag);
}

void OrbFoodField::updateOrbTimer(float) {
    // The line is rebuilt from scratch because the orbs keep moving under physics. Three chained
    // orbs and a finger give four points, the finger's last.
    linePoints_.clear();
    for (OrbFood* orb : chain_) linePoints_.push_back(orb->getPosition());
    // A last touch of exactly (0, 0) stands for no finger, so the line then ends at the last orb.
    if (!(lastTouch_.x == 0.f && lastTouch_.y == 0.f)) linePoints_.push_back(lastTouch_);
    drawLineRemove();
    initDrawLine();
    linePoints_.clear();
}

void OrbFoodField::updateCaloryTimer(float dt) {
    if (!caloryPending_) return;
    // The call that takes the timer to zero or below still returns here; the closing steps run on
    // the next one. From 0.03 with dt 0.02 the timer goes to 0.01, then -0.01, and the third call
    // closes.
    if (caloryTimer_ > 0.f) {
        caloryTimer_ -= dt;
        return;
    }
    caloryTimer_ = 0.f;
    // Cleared so the steps below run once per countdown, not on every later frame.
    caloryPending_ = false;
    getCalory_ = 0;
    isGetCalory_ = true;
    if (static_cast<int>(chain_.size()) < minChain_) isChainBalloon_ = true;
    addLastOrbs();
    if (gm() && gm()->getPlayerEntity().tutorial_phase == 3) isShowNextTutorial_ = true;
}

int OrbFoodField::feverOrbCount(float feverTime, float interval, int cap) {
    // Written as a negated comparison so that a NaN interval is refused along with zero and
    // negative ones.
    if (!(interval > 0.f) || !std::isfinite(feverTime) || cap <= 0) return 0;
    // The extra 1 counts the orb at time zero: 10 seconds at an interval of 3 gives 4.33, cut to
    // 4, and at 0.5 gives 21.
    const double n = static_cast<double>(feverTime) / interval + 1.0;
    if (!(n > 0.0)) return 0;
    // Compared with cap while still a double, so a huge quotient never reaches the cast to int.
    return n >= cap ? cap : static_cast<int>(n);
}

void OrbFoodField::initFeverOrbs() {
    GameManager* manager = gm();
    OrbService* orbs = orbService();
    if (!manager || !orbs || !manager->getDigestSvc()) return;
    const DigestParameterEntity digest = manager->getDigestParameterEntity();
    const int mogMax = manager->getGivingFoodParameterEntity().food_mog_max;
    const int n = feverOrbCount(manager->getDigestSvc()->getDigestFeverTime(),
                                digest.fever_mog_generate_interval, mogMax);
    for (int i = 0; i < n; ++i) {
        // Planning adds nothing to the service's list; when that list is already full, no kind is
        // planned.
        if (static_cast<int>(orbs->getOrbList().size()) >= mogMax) continue;
        const int r1 = static_cast<int>(QVUtils::MathUtil::getRandom_0_1() * 100);
        // The first draw decides between special and ordinary, the second between silver and
        // bronze. With limits of 5 and 30, draws of 4 and 40 give a bronze.
        if (r1 <= feverSpecialPercent_) {
            const int r2 = static_cast<int>(QVUtils::MathUtil::getRandom_0_1() * 100);
            feverOrbIds_.push_back(r2 <= feverSilverPercent_ ? silverId_ : bronzeId_);
        } else {
            feverOrbIds_.push_back(
                manager->getGivingFoodSvc() ? manager->getGivingFoodSvc()->getFoodId(grade_) : 0);
        }
    }
}

void OrbFoodField::addFeverOrb() {
    GameManager* manager = gm();
    OrbService* orbs = orbService();
    if (!manager || !orbs) return;
    const int n = static_cast<int>(orbs->getOrbList().size());
    // n is the count before this orb is added, and the test at the end relies on that too.
    if (n >= manager->getGivingFoodParameterEntity().food_mog_max) return;
    int kind;
    // Planned kinds are taken from the back; once they run out, a kind is drawn for the player's
    // grade.
    if (!feverOrbIds_.empty()) {
        kind = feverOrbIds_.back();
        feverOrbIds_.pop_back();
    } else {
        kind = manager->getGivingFoodSvc() ? manager->getGivingFoodSvc()->getFoodId(grade_) : 0;
    }
    const engine::Vec2 drop = dropPoint();
    orbs->addOrbInfo(kind, drop.x, drop.y);
    // The record is read back from the end of the service's list, so that the queued copy is the
    // service's own entry, id included.
    const std::vector<PlayerMogEntity> list = orbs->getOrbList();
    if (!list.empty()) waiting_.push_back(list.back());
    // With 59 records before the add, the queue is tried at once; with 60 or more the new record
    // waits for the refill in updateCaloryTimer. Older waiting records go first.
    if (n < kMaxOrbs) addLastOrbs();
}

void OrbFoodField::updateOrbsInfo() {
    OrbService* orbs = orbService();
    if (!orbs) return;
    searchAllOrbsWithCallback([orbs](OrbFood* orb) {
        orbs->updateOrbInfo(orb->getId(), orb->getFoodId(), orb->getPosition().x, orb->getPosition().y);
    });
    for (const PlayerMogEntity& record : waiting_) {
        // A waiting record with an unusable place is saved with a drop point instead.
        const engine::Vec2 place = placeOf(record.position_x, record.position_y);
        orbs->updateOrbInfo(record.id, record.mog_id, place.x, place.y);
    }
    // Must come last: the updates above find records by the ids that the orbs and waiting records
    // still carry.
    orbs->renumberIds();
}

void OrbFoodField::shuffleOrbs() {
    searchAllOrbsWithCallback([](OrbFood* orb) { orb->shuffleOrb(); });
}
