/*
 * Prepares a complete feeding screen environment for tests: master tables, packed assets, a player
 * at a chosen tutorial phase, and a director that advances only when told to. SetUp writes default
 * tables, and a test may write them again with other Params before it starts the manager and
 * builds a field. startAt then sets up the player, runScene shows the scene, and steps or runFor
 * moves time. Touches enter through view_ as screen pixels, so they pass through the engine's own
 * conversion and dispatch. The read helpers at the end look at the GameManager's lists and at
 * running timelines, so a test can compare records with what is on screen.
 */
#pragma once

// The service test world with the feeding screen's master rows, the packed game assets (the
// game's search paths and unscramble hook), a running scene and touches in design points.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Base/BaseTestSupport.h"
#include "Base/FileScramble.h"
#include "Field/GivingFood.h"
#include "Service/ServiceTestSupport.h"
#include "Service/TutorialService.h"
#include "engine/base/Log.h"
#include "engine/device/AudioEngine.h"
#include "engine/files/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ActionTimeline.h"

namespace feedingtest {

// Special food ids. The image names below are made from the part above 100, so ids outside 101 to
// 109 would not fit the two-digit pattern.
constexpr int kGold = 101, kSilver = 102, kBronze = 103;

class FeedingWorld : public servicetest::World {
protected:
    // Used by steps and runFor of this class. A derived fixture that declares another tick needs
    // its own stepping helpers too, because these stay bound to this value.
    static constexpr float kTick = 1.f / 30.f;

    // Tests lean on these numbers: an ordinary toss gives 3 mogs, or 6 in the booster, fever lasts
    // 4 s with one food a second, and a normal food comes every 20 s. Changing a default shifts
    // the expected counts in the field tests.
    struct Params {
        int foodCountMax = 10;
        int foodAddMogCount = 3;
        int foodMogMax = 150;
        float foodGenerateInterval = 20;
        float feverInterval = 4;
        float feverFoodInterval = 1;
        float talkInterval = 100;
        float tossedTime = 0.5f;
        float areaHeight = 400;
        int superMogAddCount = 6;
        std::string gradeBgImage;  // every grade's bg_image when set; else bg_0N.png
    };

    void SetUp() override {
        servicetest::World::SetUp();
        // Assertions that fail in World::SetUp return from that function alone, so the failure has
        // to be checked before assets and tables are touched.
        if (HasFatalFailure()) return;
        // The asset root is a macro supplied by the build. The listed folders become search paths,
        // so nodes built later can find layouts and sounds by their short names.
        readPackedAssets(GORBLE_TEST_ASSETS_DIR,
                         {"csb", "csb/main_ui", "csb/sd_chara", "csb/cut", "sound/bgm", "sound/se"});
        writeFeedingMasters(Params{});
    }

    void TearDown() override {
        // Takes the screen down before the service world it was built on, in the reverse order of
        // SetUp.
        clearScreenEngine();
        servicetest::World::TearDown();
    }

    // Can be called again to replace the tables. Do that before startAt and before the field is
    // created, as the small window test does, so both start from the new values.
    void writeFeedingMasters(const Params& p) {
        // The generic parameter keeps the type: an int 3 is written as 3, while a float 20 is
        // written as 20.000000. Integer columns therefore get no decimal point.
        auto s = [](auto v) { return std::to_string(v); };
        // Two food intervals sit in this row. food_generate_interval comes from Params and is 20 s
        // by default, while seconds_to_get_food is fixed at 30 s. The tests depend on the
        // difference: 65 s away yields 3 foods on a return from the other screen, but 2 on a
        // return to the foreground.
        servicetest::writeMaster<GivingFoodParameterEntity>("giving_food_parameter",
                                                            {{"id", 'k'},
                                                             {"food_generate_interval", 'r'},
                                                             {"food_count_max", 'i'},
                                                             {"food_add_mog_count", 'i'},
                                                             {"food_mog_max", 'i'},
                                                             {"seconds_to_get_food", 'r'},
                                                             {"fever_interval", 'r'},
                                                             {"fever_food_generate_interval", 'r'},
                                                             {"special_gold_id", 'i'},
                                                             {"special_silver_id", 'i'},
                                                             {"special_bronze_id", 'i'},
                                                             {"special_gold_percent", 'r'},
                                                             {"special_silver_percent", 'r'},
                                                             {"talk_interval", 'r'},
                                                             {"giving_food_scene_video_interval", 'r'},
                                                             {"giving_food_tossed_time", 'r'},
                                                             {"giving_food_area_height", 'r'},
                                                             {"supermogtime_food_add_mog_count", 'i'},
                                                             {"supermogtime_effect_time_1", 'r'},
                                                             {"supermogtime_effect_time_2", 'r'}},
                                                            {{"1",
                                                              s(p.foodGenerateInterval),
                                                              s(p.foodCountMax),
                                                              s(p.foodAddMogCount),
                                                              s(p.foodMogMax),
                                                              "30",
                                                              s(p.feverInterval),
                                                              s(p.feverFoodInterval),
                                                              s(kGold),
                                                              s(kSilver),
                                                              s(kBronze),
                                                              "5",
                                                              "20",
                                                              s(p.talkInterval),
                                                              "600",
                                                              s(p.tossedTime),
                                                              s(p.areaHeight),
                                                              s(p.superMogAddCount),
                                                              "30",
                                                              "90"}});
        std::vector<std::vector<std::string>> foods;
        // Ordinary foods 1 to 6 get food_01.png to food_06.png. The grade rows below draw from 1
        // to 5, so food 6 appears only when a test adds it by id.
        for (int id = 1; id <= 6; ++id) foods.push_back({s(id), "food_0" + s(id) + ".png", "1.0.0", "1.0.0"});
        // Special foods drop the hundred: 101 gives food_11.png and 103 gives food_13.png.
        for (int id : {kGold, kSilver, kBronze})
            foods.push_back({s(id), "food_1" + s(id - 100) + ".png", "1.0.0", "1.0.0"});
        servicetest::writeMaster<FoodEntity>(
            "food", {{"id", 'k'}, {"food_image", 't'}, {"ios_version", 't'}, {"android_version", 't'}},
            foods);
        std::vector<std::vector<std::string>> names;
        // Built from the food rows, so both tables hold the same ids and a food added above gets
        // its name without further work.
        for (const auto& f : foods) names.push_back({f[0], "food" + f[0]});
        servicetest::writeMaster<FoodNameEntity>("food_name", {{"id", 'k'}, {"name", 't'}}, names);
        // grades 1..3 (indexed from 0 by the gauge): 1000, 2000, 3000 calories
        std::vector<std::vector<std::string>> grades;
        // Grade 2, for example, needs 2000 calories. The five percentages are the same in each row
        // and add up to 100: 40, 30 and three times 10.
        for (int g = 1; g <= 3; ++g)
            grades.push_back({s(g), s(1000 * g), "1", "2", "3", "4", "5", "40", "30", "10", "10", "10",
                              p.gradeBgImage.empty() ? "bg_0" + s(g) + ".png" : p.gradeBgImage});
        servicetest::writeMaster<GradeEntity>("grade",
                                              {{"id", 'k'},
                                               {"upgrade_calory", 'i'},
                                               {"generate_food_id_1", 'i'},
                                               {"generate_food_id_2", 'i'},
                                               {"generate_food_id_3", 'i'},
                                               {"generate_food_id_4", 'i'},
                                               {"generate_food_id_5", 'i'},
                                               {"generate_food_percent_1", 'r'},
                                               {"generate_food_percent_2", 'r'},
                                               {"generate_food_percent_3", 'r'},
                                               {"generate_food_percent_4", 'r'},
                                               {"generate_food_percent_5", 'r'},
                                               {"bg_image", 't'}},
                                              grades);
        servicetest::writeMaster<StageNameEntity>("stage_name", {{"id", 'k'}, {"name", 't'}},
                                                  {{"1", "stage one"}, {"2", "stage two"}});
        // last_stage_grade is 3, the highest grade written above. DigestWorld writes this table
        // again with more columns.
        servicetest::writeMaster<SystemEntity>("system",
                                               {{"id", 'k'},
                                                {"permit_server_time_diff", 'i'},
                                                {"max_daily_play_video_ad_count", 'i'},
                                                {"last_stage_grade", 'i'}},
                                               {{"1", "300", "3", "3"}});
        servicetest::writeMaster<SystemWordEntity>(
            "system_word",
            {{"id", 'k'},
             {"grade_prefix_text", 't'},
             {"close_button_word", 't'},
             {"get_special_mog_alert_text", 't'},
             {"giving_food_fever_chara_balloon_text", 't'},
             {"giving_food_video_reward_text", 't'},
             {"giving_food_special_mog_banner_text", 't'},
             {"video_viewing_button_word", 't'},
             {"video_viewing_special_text", 't'},
             {"video_viewing_failed_text", 't'},
             {"error_word", 't'},
             {"new_stage_popup_title", 't'},
             {"new_stage_popup_description", 't'},
             {"new_stage_popup_share_btn_text", 't'}},
            {{"1", "Grade", "close", "you got {item}!", "fever!", "video", "special", "watch", "special?",
              "no video", "error", "new stage", "a new place", "share"}});
    }

    // Initialises the manager and puts the player at `phase` and `grade`.
    GameManager* startAt(int phase, int grade = 1) {
        GameManager* gm = start();
        editPlayer([&](PlayerEntity& p) {
            p.tutorial_phase = phase;
            p.grade = grade;
        });
        // Comes after the edit, so the tutorial service works from the phase just written and not
        // from the one it had at start.
        gm->getTutorialSvc()->updatePhase();
        return gm;
    }

    // A fresh director for the next case of a table: no scene, an empty queue, a new view.
    void resetStage() {
        engine::Director::getInstance()->reset();
        engine::MainThreadQueue::instance().clear();
        engine::AutoreleasePool::instance().drain();
        view_ = engine::GLView::create("feeding-test");
        // Frame and design size are equal, so one screen pixel is one design point. The touch
        // helpers rely on this.
        view_->setFrameSize(640, 1136);
        view_->setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::ShowAll);
        engine::Director::getInstance()->setOpenGLView(view_);
    }

    void runScene(engine::Scene* scene) {
        engine::Director::getInstance()->runWithScene(scene);
        // This step brings the scene up and already counts as time: a 100 s timer stands at 100 -
        // 1/30 when the call returns.
        steps(1);
    }

    static void steps(int n) {
        for (int i = 0; i < n; ++i) engine::Director::getInstance()->step(kTick);
    }
    // Adding a half before the cast rounds to the nearest step, so 2.5 s gives 75 steps even if
    // the division lands slightly below.
    static void runFor(float seconds) { steps(static_cast<int>(seconds / kTick + 0.5f)); }

    // Touches in design points (y up); the view takes screen pixels, y down.
    static engine::Vec2 screen(const engine::Vec2& p) { return {p.x, 1136.f - p.y}; }
    // The id stands for the finger. Keep it the same from down to up, and use different ids for
    // touches that overlap.
    void touchDown(const engine::Vec2& p, int id = 0) { view_->handleTouchBegan(id, screen(p)); }
    void touchUp(const engine::Vec2& p, int id = 0) { view_->handleTouchEnded(id, screen(p)); }
    void touchCancel(const engine::Vec2& p, int id = 0) { view_->handleTouchCancelled(id, screen(p)); }
    // One finger from `from` to `to`, released at once.
    void flick(const engine::Vec2& from, const engine::Vec2& to, int id = 0) {
        touchDown(from, id);
        view_->handleTouchMoved(id, screen(to));
        touchUp(to, id);
    }

    // Ids of the stored records, not of the pieces on screen. Tests compare both to see that a
    // piece and its record come and go together.
    static std::vector<int> recordIds() {
        std::vector<int> ids;
        for (const auto& r : GameManager::getInstance()->getGivingFoodList()) ids.push_back(r.id);
        return ids;
    }
    static std::size_t mogCount() { return GameManager::getInstance()->getMogList().size(); }
    // A food that was not eaten yet has no entry and counts as 0, so a test can take the count
    // before the first toss and expect one more after it.
    static long eatCount(int foodId) {
        for (const auto& e : GameManager::getInstance()->getEatFoodList())
            if (e.id == foodId) return static_cast<long>(e.eat_count);
        return 0;
    }

    // Gives null for a missing node, for a node without a timeline action and for an action of
    // another type, since dynamic_cast turns the last two into null.
    static engine::ui::ActionTimeline* timelineOf(BaseCsb* csb) {
        if (!csb || !csb->getCsb()) return nullptr;
        return dynamic_cast<engine::ui::ActionTimeline*>(
            csb->getCsb()->getActionByTag(BaseCsb::kTimelineTag));
    }
    // An empty string means that no timeline was found, so a comparison with an animation name
    // fails instead of crashing.
    static std::string playing(BaseCsb* csb) {
        engine::ui::ActionTimeline* t = timelineOf(csb);
        return t ? t->getCurrentAnimationName() : "";
    }
};

}  // namespace feedingtest
