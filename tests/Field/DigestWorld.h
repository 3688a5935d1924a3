/*
 * Builds the ground for digestion tests: it writes the master tables, puts a field on a physics
 * scene and then moves time and touches by hand. SetUp replaces the feeding system and grade rows
 * with its own after the base fixture has written them. A test can overwrite a table again with
 * the write helpers, fill the mog list through records and setMogs, and then call buildField. The
 * orb and touch helpers work on the field_ that buildField leaves behind, so they need a
 * successful build first. Time moves only when steps or seconds is called, or by the single step
 * inside buildField.
 */
#pragma once

// The feeding tests' world (service world, packed assets, search paths) with the digestion
// master rows and a digestion field on a running physics scene, stepped by hand at 1/60 s.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Base/BaseCsb.h"
#include "Field/FeedingWorld.h"
#include "Field/OrbFood.h"
#include "Field/OrbFoodField.h"
#include "Manager/GameManager.h"
#include "Service/OrbService.h"
#include "Service/ServiceTestSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/device/AudioEngine.h"
#include "engine/files/FileUtils.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Touch.h"

namespace digesttest {

// These ids serve both as mog kinds and as the special food ids in the giving food row, so the two
// tables agree. Being above 100 also matters to writeMogRows, which picks the image number by that
// limit.
constexpr int kGold = 101, kSilver = 102, kBronze = 103;
constexpr int kZeroCalory = 9;  // a kind worth no calories
constexpr float kTick = 1.f / 60.f;

// Defaults for the single digest_parameter row. A test changes the fields it cares about and calls
// writeDigest again; chain_rate has no field here and stays at 0.1.
struct DigestParams {
    float gravity = 980, physicsSpeed = 1, distanceRate = 1;
    int limit = 5;
    float deviceAccel = 900, feverInterval = 10, feverMogInterval = 3;
    int videoMogCount = 6;
    float videoPercent = 30, atOnce = 2.0f, underLimit = 0.1f;
    int charaChain = 8;
    float feverSpecial = 10, feverSilver = 30;
};

// std::to_string prints six decimals, so 0.1f is stored as 0.100000 and anything finer is lost.
inline std::string num(double v) {
    return std::to_string(v);
}

class DigestWorld : public feedingtest::FeedingWorld {
protected:
    // Hides the 1/30 s tick inherited from FeedingWorld, which class scope would otherwise find
    // before the namespace constant. The inherited runFor still steps at 1/30 s, so digestion
    // tests use steps and seconds from this class.
    static constexpr float kTick = digesttest::kTick;

    void SetUp() override {
        feedingtest::FeedingWorld::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so the check stops this
        // one from building on a half-made world.
        if (HasFatalFailure()) return;
        // The lambda reads accel_ at the moment it is called, so a test changes the device reading
        // by assigning the member. It captures this, which is why TearDown has to take it out
        // again.
        OrbFoodField::setAccelerometerReader([this] { return accel_; });
        writeDigest(DigestParams{});
        writeMogRows();
        writeGrades();
        GivingFoodParams giving;
        giving.gold = kGold;
        giving.silver = kSilver;
        giving.bronze = kBronze;
        writeGivingFoodParameter(giving);
        writeSystemRow(5);
    }

    void TearDown() override {
        // The reader is set on the class and outlives the fixture object; an empty function
        // replaces it before the captured this becomes invalid.
        OrbFoodField::setAccelerometerReader({});
        feedingtest::FeedingWorld::TearDown();
    }

    // The system row with the last stage's grade; no interstitial is due.
    static void writeSystemRow(int lastStageGrade) {
        // Values pair with columns by position. The 0 under interstitial_ad_launch_percent is what
        // keeps an interstitial from coming due.
        servicetest::writeMaster<SystemEntity>(
            "system",
            {{"id", 'k'},
             {"interval_from_last_play_1", 'r'},
             {"interval_from_last_play_2", 'r'},
             {"permit_server_time_diff", 'i'},
             {"max_daily_play_video_ad_count", 'i'},
             {"interstitial_ad_interval", 'r'},
             {"interstitial_ad_launch_percent", 'r'},
             {"last_stage_grade", 'i'}},
            {{"1", "24", "72", "300", "3", "300", "0", std::to_string(lastStageGrade)}});
    }

    static void writeDigest(const DigestParams& p) {
        servicetest::writeMaster<DigestParameterEntity>(
            "digest_parameter",
            {{"id", 'k'},
             {"gravity", 'r'},
             {"physics_speed", 'r'},
             {"mog_distance_rate", 'r'},
             {"limit_break_chain_count", 'i'},
             {"chain_rate", 'r'},
             {"device_accel", 'r'},
             {"fever_interval", 'r'},
             {"fever_mog_generate_interval", 'r'},
             {"mog_fever_video_mog_count", 'i'},
             {"mog_fever_video_popup_percent", 'r'},
             {"mog_digest_at_once_count", 'r'},
             {"mog_digest_time_under_limit", 'r'},
             {"digest_chara_animation_chain", 'i'},
             {"digest_fever_special_mog_percent", 'r'},
             {"digest_fever_special_silver_mog_percent", 'r'}},
            {{"1", num(p.gravity), num(p.physicsSpeed), num(p.distanceRate), std::to_string(p.limit), "0.1",
              num(p.deviceAccel), num(p.feverInterval), num(p.feverMogInterval),
              std::to_string(p.videoMogCount), num(p.videoPercent), num(p.atOnce), num(p.underLimit),
              std::to_string(p.charaChain), num(p.feverSpecial), num(p.feverSilver)}});
    }

    static void writeMogRows() {
        std::vector<std::vector<std::string>> rows;
        // Calories are ten times the id, so a sum points back to the kinds eaten: kind 3 gives 30
        // and kGold gives 1010. kZeroCalory is the exception with 0.
        for (int id : {1, 2, 3, 4, 5, kZeroCalory, kGold, kSilver, kBronze}) {
            char image[32];
            // Ids above 100 are shifted down by 88 to reach their image: 101 becomes mog_13.png
            // and 103 becomes mog_15.png, while kind 3 stays mog_03.png.
            std::snprintf(image, sizeof image, "mog_%02d.png", id > 100 ? id - 88 : id);
            const int calories = id == kZeroCalory ? 0 : 10 * id;
            rows.push_back({std::to_string(id), std::to_string(calories), "1.0", image});
        }
        servicetest::writeMaster<MogEntity>(
            "mog", {{"id", 'k'}, {"base_calory", 'i'}, {"grade_rate", 'r'}, {"mog_image", 't'}}, rows);
    }

    // Rows with ids 0, 1, 2, ... (a new player's grade is 0); every grade's food is kind 1.
    static void writeGrades(std::vector<std::string> upgrade = {"1000", "2000", "4000"}) {
        std::vector<std::vector<std::string>> rows;
        // The row index is the grade id, so the default list gives grades 0 to 2. The single food
        // gets 100 percent, which takes chance out of the generated kind.
        for (std::size_t i = 0; i < upgrade.size(); ++i)
            rows.push_back({std::to_string(i), upgrade[i], "1", "100"});
        servicetest::writeMaster<GradeEntity>("grade",
                                              {{"id", 'k'},
                                               {"upgrade_calory", 'i'},
                                               {"generate_food_id_1", 'i'},
                                               {"generate_food_percent_1", 'r'}},
                                              rows);
    }

    // Mog records with ids 1, 2, ... in order, at the given places.
    static std::vector<PlayerMogEntity> records(const std::vector<std::pair<int, engine::Vec2>>& mogs) {
        std::vector<PlayerMogEntity> list;
        int id = 1;
        for (const auto& m : mogs) {
            PlayerMogEntity r;
            r.id = id++;
            r.mog_id = m.first;
            r.position_x = m.second.x;
            r.position_y = m.second.y;
            list.push_back(r);
        }
        return list;
    }

    void setMogs(const std::vector<PlayerMogEntity>& list) {
        GameManager::getInstance()->setMogList(list);
        GameManager::getInstance()->getOrbSvc()->initIdFromList();
    }

    // A physics holder scene running with a new field in it; frozen: physics stopped before
    // the first step, so orbs stay where they were put.
    OrbFoodField* buildField(bool frozen = false) {
        holder_ = engine::PhysicsScene::create();
        field_ = new OrbFoodField(holder_->getPhysicsWorld());
        if (!field_->init()) {
            // The field is not in the autorelease pool yet, so a failed init has to delete it by
            // hand. Calling autorelease before this point would free it twice.
            delete field_;
            field_ = nullptr;
            return nullptr;
        }
        field_->autorelease();
        // Has to come before the step below; otherwise gravity would act on the orbs for one tick.
        if (frozen) field_->getPhysicsWorld()->setSpeed(0.f);
        holder_->addChild(field_);
        engine::Director::getInstance()->runWithScene(holder_);
        steps(1);
        return field_;
    }

    static void steps(int n) {
        for (int i = 0; i < n; ++i) engine::Director::getInstance()->step(kTick);
    }
    // Rounds instead of truncating, since 1/60 has no exact float value and a quotient just under
    // a whole number would lose a step. 0.5 s gives 30 steps.
    static void seconds(float s) { steps(static_cast<int>(std::lround(s / kTick))); }

    // Gives a snapshot of raw pointers in the order of the field's search. Take a new one after
    // stepping, because orbs may have gone by then.
    std::vector<OrbFood*> orbs() {
        std::vector<OrbFood*> out;
        field_->searchAllOrbsWithCallback([&out](OrbFood* o) { out.push_back(o); });
        return out;
    }
    OrbFood* orbWithId(int id) {
        for (OrbFood* o : orbs())
            if (o->getId() == id) return o;
        return nullptr;
    }

    // One finger through the field's handlers.
    bool down(const engine::Vec2& p, int id = 0) {
        touch_.setTouchInfo(id, p, p, true);
        return field_->onTouchBegan(&touch_);
    }
    void move(const engine::Vec2& p, int id = 0) {
        touch_.setTouchInfo(id, p, p, false);
        field_->onTouchMoved(&touch_);
    }
    void up(int id = 0) {
        // Releases at the last point given, so a different release point needs a move first.
        touch_.setTouchInfo(id, touch_.getLocation(), touch_.getLocation(), false);
        field_->onTouchEnded(&touch_);
    }
    // Down on the first point, through the others, up.
    void drag(const std::vector<engine::Vec2>& path) {
        down(path.front());
        for (std::size_t i = 1; i < path.size(); ++i) move(path[i]);
        up();
    }

    static std::vector<int> ids(const std::vector<PlayerMogEntity>& list) {
        std::vector<int> out;
        for (const auto& r : list) out.push_back(r.id);
        return out;
    }

    // Value returned by the accelerometer reader set in SetUp.
    float accel_ = 0.f;
    // holder_ and field_ are plain pointers without ownership; the engine's reference counts keep
    // the objects alive while the scene runs.
    engine::PhysicsScene* holder_ = nullptr;
    OrbFoodField* field_ = nullptr;
    engine::Touch touch_;
};

}  // namespace digesttest
