/*
 * Checks the foods laid out for the mogs: which food a random draw gives, when there is room for
 * another, how many pile up during an absence, and how the stored list and eat counts change.
 * SetUp() only writes master rows; a test calls startFood() itself, so it can add rankings,
 * parameters or stored foods before the service starts. Time comes from setNow() and draws from
 * the seeded generator, which makes band edges and durations exact. Results are read from the
 * service or from the lists and player entity held by the game manager.
 */
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "Service/CommonService.h"
#include "Service/GivingFoodService.h"
#include "Service/ServiceTestSupport.h"
#include "Service/TutorialService.h"

namespace {

using servicetest::seedForPercent;
using servicetest::writeMaster;

// grade rows: id, ids 1..5, percents 1..5
void writeGrades(const std::vector<std::vector<std::string>>& rows) {
    // The values of a row must keep the order of this column list: first the five food ids, then
    // the five percents that belong to them by position.
    writeMaster<GradeEntity>("grade",
                             {{"id", 'k'},
                              {"generate_food_id_1", 'i'},
                              {"generate_food_id_2", 'i'},
                              {"generate_food_id_3", 'i'},
                              {"generate_food_id_4", 'i'},
                              {"generate_food_id_5", 'i'},
                              {"generate_food_percent_1", 'r'},
                              {"generate_food_percent_2", 'r'},
                              {"generate_food_percent_3", 'r'},
                              {"generate_food_percent_4", 'r'},
                              {"generate_food_percent_5", 'r'}},
                             rows);
}

// unlock rows: id, food_id, target_food_id, eat_count
void writeUnlocks(const std::vector<std::vector<std::string>>& rows) {
    writeMaster<FoodUnlockConditionEntity>(
        "food_unlock_condition", {{"id", 'k'}, {"food_id", 'i'}, {"target_food_id", 'i'}, {"eat_count", 'i'}},
        rows);
}

class GivingFoodServiceTest : public servicetest::World {
protected:
    void SetUp() override {
        World::SetUp();
        // Grade 1 is the plain case with percents adding up to 100. Grade 2 has one locked food of
        // two, grade 3 has both locked. Grade 4 adds up to only 50 and has a gap at its second id,
        // and grade 5 starts with an empty band.
        writeGrades({{"1", "11", "12", "13", "14", "15", "10", "20", "30", "25", "15"},
                     {"2", "21", "22", "0", "0", "0", "50", "50", "0", "0", "0"},
                     {"3", "31", "32", "0", "0", "0", "50", "50", "0", "0", "0"},
                     {"4", "41", "0", "43", "44", "45", "10", "10", "10", "10", "10"},
                     {"5", "51", "52", "53", "54", "55", "0", "20", "30", "25", "25"}});
        // 22 needs food 9 eaten (never); 31 and 32 need food 8 eaten (never);
        // 5 needs two of food 2 or one of food 3
        writeUnlocks({{"1", "22", "9", "1"},
                      {"2", "31", "8", "1"},
                      {"3", "32", "8", "1"},
                      {"4", "5", "2", "2"},
                      {"5", "5", "3", "1"}});
        // Costume 2 adds 2.5 s to the fever, 10 points to the gold percent and 5 to the silver
        // percent.
        writeCostumes({{"1", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", ""},
                       {"2", "2.5", "0", "10", "5", "0", "0", "0", "0", "0", "0", ""}});
    }

    // Kept out of SetUp() because rows written after the start would come too late for what the
    // service reads while starting.
    GivingFoodService* startFood() {
        gm = start();
        food = gm->getGivingFoodSvc();
        // ASSERT_NE cannot be used here: it returns without a value, which a function with a
        // return type does not allow.
        EXPECT_NE(food, nullptr);
        return food;
    }

    // The entries are default-constructed, as the room checks depend on the number of mogs and not
    // on their contents.
    void setMogs(int count) {
        std::vector<PlayerMogEntity> mogs(static_cast<std::size_t>(count));
        gm->setMogList(mogs);
    }

    // Replaces the whole list, so an empty map wipes what an earlier case had eaten.
    void setEaten(const std::map<int, unsigned long long>& counts) {
        std::vector<PlayerEatFoodEntity> list;
        for (const auto& [id, count] : counts) {
            PlayerEatFoodEntity e;
            e.id = id;
            e.eat_count = count;
            list.push_back(e);
        }
        gm->setEatFoodList(list);
    }

    // Ids come in list order, so comparisons with this result check the order too.
    std::vector<int> foodIds() const {
        std::vector<int> out;
        for (const PlayerGivingFoodEntity& f : gm->getGivingFoodList()) out.push_back(f.id);
        return out;
    }
    std::vector<int> foodKinds() const {
        std::vector<int> out;
        for (const PlayerGivingFoodEntity& f : gm->getGivingFoodList()) out.push_back(f.food_id);
        return out;
    }

    GameManager* gm = nullptr;
    GivingFoodService* food = nullptr;
};

// Two limits apply together: at most 10 foods may lie already, and foods x mogs per food + mogs
// must stay below 60. With 5 foods and 44 mogs that is 15 + 44 = 59, so there is room; one more
// mog makes 60 and there is none. At 6 mogs per food, 10 foods alone reach 60.
TEST_F(GivingFoodServiceTest, RoomForOneMoreFood) {
    startFood();
    struct Case {
        int foods;
        int mogs;
        bool superMog;
        bool expected;
    };
    // food_count_max 10, food_mog_max 60, 3 mogs per food (6 during Dezod Izu Vodi)
    const Case cases[] = {
        {10, 0, false, true}, {11, 0, false, false}, {0, 59, false, true}, {0, 60, false, false},
        {5, 44, false, true}, {5, 45, false, false}, {5, 29, true, true},  {5, 30, true, false},
        {10, 0, true, false}, {9, 5, true, true},    {9, 6, true, false},  {20, 0, false, false},
    };
    for (const Case& c : cases) {
        // A start at kNow makes the special time run for this case; 0 stands for never started and
        // also undoes the case before.
        editPlayer(
            [&](PlayerEntity& p) { p.super_mog_time_started_at = c.superMog ? static_cast<int>(kNow) : 0; });
        setMogs(c.mogs);
        EXPECT_EQ(food->canAddFood(c.foods), c.expected)
            << c.foods << " foods, " << c.mogs << " mogs, super " << c.superMog;
    }
}

TEST_F(GivingFoodServiceTest, UnlockByAnyMetCondition) {
    startFood();
    struct Case {
        int foodId;
        std::map<int, unsigned long long> eaten;
        bool unlocked;
    };
    // The rows for one food are alternatives: food 5 opens with two of food 2 or one of food 3.
    // One of each passes through the second row alone.
    const Case cases[] = {
        {1, {}, true},                // no condition
        {5, {}, false},               // nothing eaten
        {5, {{2, 1}}, false},         // one of two
        {5, {{2, 2}}, true},          // first row met
        {5, {{2, 1}, {3, 1}}, true},  // second row met
        {5, {{3, 0}}, false},         // entry with count 0
        {22, {{2, 100}}, false},      // target never eaten
        {22, {{9, 1}}, true},
    };
    for (const Case& c : cases) {
        setEaten(c.eaten);
        EXPECT_EQ(food->canAddFoodUnlockCondition(c.foodId), c.unlocked) << "food " << c.foodId;
    }
}

TEST_F(GivingFoodServiceTest, FoodDrawBandEdges) {
    startFood();
    struct Case {
        int grade;
        int r;
        int expected;
    };
    // The percents are summed up to band limits, for grade 1 these are 10, 30, 60, 85 and 100, and
    // the first limit not below r decides. For grade 4 the limits end at 50; r = 15 falls into the
    // band whose id is 0 and so gives the first food as well.
    const Case cases[] = {
        // grade 1: 10/20/30/25/15, bands closed above
        {1, 0, 11},
        {1, 10, 11},
        {1, 11, 12},
        {1, 30, 12},
        {1, 31, 13},
        {1, 60, 13},
        {1, 61, 14},
        {1, 85, 14},
        {1, 86, 15},
        {1, 99, 15},
        // grade 4: 10 each, id 2 is 0; r above the bands gives id 1
        {4, 15, 41},
        {4, 25, 43},
        {4, 50, 45},
        {4, 51, 41},
        {4, 99, 41},
        // grade 5: p1 = 0 still takes r = 0
        {5, 0, 51},
        {5, 1, 52},
        {5, 20, 52},
        {5, 21, 53},
        // no grade row: food 0
        {9, 0, 0},
        {9, 50, 0},
    };
    for (const Case& c : cases) {
        // Seeding has to be repeated right before each draw, since a draw moves the generator on.
        seedForPercent(c.r);
        EXPECT_EQ(food->getFoodId(c.grade), c.expected) << "grade " << c.grade << " r " << c.r;
    }
}

TEST_F(GivingFoodServiceTest, EventBandGivesTheRunningEventsFood) {
    // An event's food counts between the first and second date of its row; from the second to the
    // third date it is in its result period and no longer affects the draw. The rows must exist
    // before startFood().
    auto date = servicetest::localDate;
    // event 1 is over, event 2 runs with food 77
    writeRankings({{"1", "b1", "66", date(kNow - 9000), date(kNow - 7200), date(kNow - 3600), ""},
                   {"2", "b2", "77", date(kNow - 3600), date(kNow + 3600), date(kNow + 7200), ""}});
    startFood();
    struct Case {
        int tutorialPhase;
        long now;
        int r;
        int expected;
    };
    // The event food takes over the third band of grade 1, r = 31 to 60, and leaves its neighbours
    // alone: 30 still gives 12 and 61 gives 14. Whenever no event applies, the same band gives 13
    // again.
    const Case cases[] = {
        {10, kNow, 31, 77},        {10, kNow, 60, 77}, {10, kNow, 30, 12},
        {10, kNow, 61, 14},        {9, kNow, 31, 13},  // the event waits for the tutorial
        {10, kNow + 3601, 31, 13},                     // over
        {10, kNow - 5000, 31, 13},                     // event 1 in its result period only
    };
    for (const Case& c : cases) {
        editPlayer([&](PlayerEntity& p) { p.tutorial_phase = c.tutorialPhase; });
        // Has to follow the edit, so that the tutorial service works with this case's phase.
        gm->getTutorialSvc()->updatePhase();
        setNow(c.now);
        seedForPercent(c.r);
        EXPECT_EQ(food->getFoodId(1), c.expected) << "phase " << c.tutorialPhase << " r " << c.r;
    }
}

// r = 0 joins band 1, so band 1 takes p1 + 1 draws and the last band one fewer
TEST_F(GivingFoodServiceTest, FoodDrawWeightsOverEveryDraw) {
    startFood();
    std::map<int, int> counts;
    // Each possible percent is drawn exactly once, so the counts are exact and add up to 100.
    for (int r = 0; r < 100; ++r) {
        seedForPercent(r);
        ++counts[food->getFoodId(1)];
    }
    EXPECT_EQ(counts, (std::map<int, int>{{11, 11}, {12, 20}, {13, 30}, {14, 25}, {15, 14}}));
}

TEST_F(GivingFoodServiceTest, LockedFoodIsDrawnAgain) {
    startFood();
    std::map<int, int> counts;
    // About half of the draws hit the locked food 22 and must be repeated until 21 comes up. No
    // seed is set here, because the result has to hold for any random sequence.
    for (int i = 0; i < 300; ++i) ++counts[food->getFoodId(2)];
    EXPECT_EQ(counts, (std::map<int, int>{{21, 300}}));

    setEaten({{9, 1}});
    counts.clear();
    for (int i = 0; i < 300; ++i) ++counts[food->getFoodId(2)];
    // With 22 unlocked, both foods should come up about 150 times in 300. The bound of 100 is more
    // than five standard deviations away, so chance will hardly fail the test.
    EXPECT_GT(counts[22], 100);
    EXPECT_GT(counts[21], 100);
}

// Drawing again cannot help when both foods of the grade are locked. The draw must still come to
// an end, and it then gives the first food although that one is locked.
TEST_F(GivingFoodServiceTest, EveryFoodLockedEndsOnTheFirstFood) {
    startFood();
    for (int i = 0; i < 20; ++i) EXPECT_EQ(food->getFoodId(3), 31);
}

// The batch draws what as many single draws give from the same random sequence, for a grade
// with locked foods drawn again, one locked throughout and one without a row.
TEST_F(GivingFoodServiceTest, DrawsInABatchAreTheSingleDrawsInTurn) {
    startFood();
    for (const bool unlocked : {false, true}) {
        // The eaten food stays in the list, so the second round runs the same grades with 22
        // available.
        if (unlocked) setEaten({{9, 1}});
        for (const int grade : {1, 2, 3, 99}) {
            QVUtils::MathUtil::setSeed(777);
            std::vector<int> single;
            for (int i = 0; i < 40; ++i) single.push_back(food->getFoodId(grade));
            // Going back to the same seed lets the batch see the numbers the single draws saw. If
            // it used one number more or fewer for a repeated draw, the later foods would shift.
            QVUtils::MathUtil::setSeed(777);
            EXPECT_EQ(food->getFoodIds(grade, 40), single) << "grade " << grade << " unlocked " << unlocked;
        }
    }
    EXPECT_EQ(food->getFoodIds(1, 0).size(), 1u);  // at least one
}

// The time away divided by the interval gives the number of foods, rounded down, but adding stops
// as soon as there is no room. With 8 foods lying, 3000 s would allow 100 foods, yet only 3 fit:
// there is room at 8, 9 and 10, none at 11.
TEST_F(GivingFoodServiceTest, FoodsPiledUpForTheTimeAway) {
    startFood();
    struct Case {
        long away;
        float interval;
        int lying;
        int mogs;
        int added;
    };
    const Case cases[] = {
        {95, 30, 0, 0, 3},  // 5 s left over are dropped
        {29, 30, 0, 0, 0},    {30, 30, 0, 0, 1},
        {3000, 30, 8, 0, 3},                         // up to 11 foods (room while 10 or fewer lie)
        {3000, 30, 11, 0, 0}, {3000, 30, 0, 45, 5},  // 45 + 3n < 60 stops at 5
        {-100, 30, 0, 0, 0},                         // clock went back
    };
    for (const Case& c : cases) {
        // These entries are built alike and so share one id. The numbering checked below must
        // therefore come from the call, even when it adds nothing.
        std::vector<PlayerGivingFoodEntity> lying(static_cast<std::size_t>(c.lying));
        for (auto& f : lying) f.food_id = 11;
        gm->setGivingFoodList(lying);
        setMogs(c.mogs);
        editPlayer([&](PlayerEntity& p) {
            p.grade = 1;
            p.last_played_giving_food_scene_at = static_cast<int>(kNow - c.away);
        });
        food->addGivingFoodsWithTime(c.interval);

        const std::vector<PlayerGivingFoodEntity> list = gm->getGivingFoodList();
        EXPECT_EQ(static_cast<int>(list.size()), c.lying + c.added)
            << "away " << c.away << " lying " << c.lying;
        // Old foods come first and new ones follow, numbered from 0 without gaps. Only the new
        // ones are checked for a food of grade 1 and a position inside the field, whose upper
        // limits are exclusive.
        for (std::size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(list[i].id, static_cast<int>(i));
            if (static_cast<int>(i) < c.lying) continue;
            EXPECT_GE(list[i].food_id, 11);
            EXPECT_LE(list[i].food_id, 15);
            EXPECT_GE(list[i].position_x, 50.0f);
            EXPECT_LT(list[i].position_x, 590.0f);
            EXPECT_GE(list[i].position_y, 300.0f);
            EXPECT_LT(list[i].position_y, 700.0f);
        }
        // After renumbering, the counter equals the number of foods, one above the highest id in
        // use.
        EXPECT_EQ(food->getId(), static_cast<int>(list.size()));
        // The time is stored even when no food was added or the clock went back. That is why the
        // remaining 5 s of a 95 s absence do not count towards the next one.
        EXPECT_EQ(gm->getPlayerEntity().last_played_giving_food_scene_at, static_cast<int>(kNow));
    }
}

TEST_F(GivingFoodServiceTest, BackFromOtherSceneAndBackgroundUseTheirIntervals) {
    startFood();
    editPlayer([](PlayerEntity& p) {
        p.grade = 1;
        p.last_played_giving_food_scene_at = static_cast<int>(kNow - 60);
    });
    food->backFromTheOtherScene();  // every 20 s
    EXPECT_EQ(gm->getGivingFoodList().size(), 3u);
    // The first return stored kNow as the last time, so only the 60 s after it count now: 60 / 30
    // = 2 more foods on top of 3.
    setNow(kNow + 60);
    food->backFromTheBackground();  // every 30 s
    EXPECT_EQ(gm->getGivingFoodList().size(), 5u);
}

// Gold is tested first and silver against its own limit, both including the limit itself. Summed
// limits would make r = 21 silver, but it is bronze. Costume 2 moves the limits to 15 and 25.
TEST_F(GivingFoodServiceTest, SpecialFoodThresholdsWithTheCostumeBonus) {
    startFood();
    struct Case {
        int costume;
        int r;
        int expected;
    };
    // gold 5 %, silver 20 % (not summed); costume 2: gold +10, silver +5
    const Case cases[] = {
        {1, 0, 101},  {1, 5, 101},  {1, 6, 102},  {1, 20, 102}, {1, 21, 103},
        {1, 99, 103}, {2, 15, 101}, {2, 16, 102}, {2, 25, 102}, {2, 26, 103},
    };
    for (const Case& c : cases) {
        editPlayer([&](PlayerEntity& p) { p.equipment_costume_id = c.costume; });
        seedForPercent(c.r);
        EXPECT_EQ(food->getSpecialFood(), c.expected) << "costume " << c.costume << " r " << c.r;
    }
}

TEST_F(GivingFoodServiceTest, SpecialFoodWithoutGoldOrSilverIdGivesBronze) {
    GivingFoodParams p;
    p.gold = 0;
    p.silver = 0;
    // Must be written before the start. The three draws below fall into the gold, silver and
    // bronze ranges, and all have to end on the bronze id.
    writeGivingFoodParameter(p);
    startFood();
    for (int r : {0, 10, 50}) {
        seedForPercent(r);
        EXPECT_EQ(food->getSpecialFood(), 103) << r;
    }
}

TEST_F(GivingFoodServiceTest, DezodIzuVodiLengthAndMogsPerFood) {
    startFood();
    struct Case {
        int kind;
        long after;
        int rest;
        int mogsPerFood;
    };
    // The time left is the length in seconds minus one minus the time passed: 30 x 60 - 1 = 1799
    // at the start and 90 x 60 - 1 = 5399 for the long kind. The higher mog count per food ends in
    // the very second the rest reaches 0.
    const Case cases[] = {
        {0, 0, 1799, 6}, {0, 1798, 1, 6}, {0, 1799, 0, 3}, {0, 5000, 0, 3}, {1, 5398, 1, 6}, {1, 5399, 0, 3},
    };
    for (const Case& c : cases) {
        // The case before has moved the clock on, so it goes back before the new start is
        // registered.
        setNow(kNow);
        food->registerSuperMogTime(static_cast<GivingFoodService::kSuperMogTimeType>(c.kind));
        EXPECT_EQ(gm->getPlayerEntity().super_mog_time_type, c.kind);
        EXPECT_EQ(gm->getPlayerEntity().super_mog_time_started_at, static_cast<int>(kNow));
        setNow(kNow + c.after);
        EXPECT_EQ(food->getRestSuperMogTime(), c.rest) << c.kind << " +" << c.after;
        EXPECT_EQ(food->isSuperMogTime(), c.rest > 0);
        EXPECT_EQ(food->getFoodAddMogCount(), c.mogsPerFood);
    }
}

TEST_F(GivingFoodServiceTest, DezodIzuVodiOffWhileClocksDifferOrNeverStarted) {
    startFood();
    EXPECT_FALSE(food->isSuperMogTime());  // started_at 0
    food->registerSuperMogTime(GivingFoodService::kSuperMogTime30);
    EXPECT_TRUE(food->isSuperMogTime());
    // A clock difference only suspends the special time. The stored start is kept, so the time
    // runs again once the flag is cleared.
    gm->getCommonSvc()->setIsExistDiffServerTime(true);
    EXPECT_FALSE(food->isSuperMogTime());
    EXPECT_EQ(food->getFoodAddMogCount(), 3);
    gm->getCommonSvc()->setIsExistDiffServerTime(false);
    EXPECT_TRUE(food->isSuperMogTime());

    const PlayerEntity before = gm->getPlayerEntity();
    // The clock moves first, so a start overwritten by the unaccepted kind 2 would differ from the
    // one saved above.
    setNow(kNow + 100);
    food->registerSuperMogTime(static_cast<GivingFoodService::kSuperMogTimeType>(2));
    EXPECT_EQ(gm->getPlayerEntity().super_mog_time_started_at, before.super_mog_time_started_at);
    EXPECT_EQ(gm->getPlayerEntity().super_mog_time_type, before.super_mog_time_type);
}

TEST_F(GivingFoodServiceTest, OutlandishLengthsStayInRange) {
    GivingFoodParams p;
    // Converting a float beyond the int range is undefined in C++, so the length has to be limited
    // first: the huge value ends at the largest int, the negative one at 0.
    p.superMinutes1 = 1e30f;
    p.superMinutes2 = -1e30f;
    writeGivingFoodParameter(p);
    startFood();
    food->registerSuperMogTime(GivingFoodService::kSuperMogTime30);
    EXPECT_EQ(food->getRestSuperMogTime(), 2147483647);
    EXPECT_TRUE(food->isSuperMogTime());
    food->registerSuperMogTime(GivingFoodService::kSuperMogTime90);
    EXPECT_EQ(food->getRestSuperMogTime(), 0);
    EXPECT_FALSE(food->isSuperMogTime());
}

TEST_F(GivingFoodServiceTest, FeverLengthAddsTheCostume) {
    startFood();
    EXPECT_FLOAT_EQ(food->getGivingFoodFever(), 15.0f);
    // No update call is needed: the fever length uses the costume equipped at the time of the
    // call, 15 + 2.5 = 17.5.
    editPlayer([](PlayerEntity& p) { p.equipment_costume_id = 2; });
    EXPECT_FLOAT_EQ(food->getGivingFoodFever(), 17.5f);
}

TEST_F(GivingFoodServiceTest, FoodListEdits) {
    startFood();
    food->addGivingFoodInfo(11, 1, 2);
    food->addGivingFoodInfo(101, 3, 4);
    food->addGivingFoodInfo(12, 5, 6);
    // Adding raises the counter before using it, so the foods had ids 1 to 3 and now get 0 to 2.
    // The counter then stands at 3, and the next food gets 4, leaving a gap.
    food->renumberIds();
    food->addGivingFoodInfo(102, 7, 8);
    EXPECT_EQ(foodIds(), (std::vector<int>{0, 1, 2, 4}));

    food->updateGivingFoodInfo(2, 13, 9, 10);
    EXPECT_EQ(foodKinds(), (std::vector<int>{11, 101, 13, 102}));
    EXPECT_FLOAT_EQ(food->getGivingFoodList()[2].position_x, 9);

    // Id 77 does not exist and is ignored; the foods that stay keep their ids.
    food->removeGivingFoodsInfo({0, 77});
    EXPECT_EQ(foodIds(), (std::vector<int>{1, 2, 4}));
    food->addGivingFoodInfo(14, 0, 0);
    food->addGivingFoodInfo(103, 0, 0);
    // Despite its name, the call leaves the special foods 101 to 103 in place and in order; 13 and
    // 14 go.
    food->removeAllGivingFoodsInfo();
    EXPECT_EQ(foodKinds(), (std::vector<int>{101, 102, 103}));
}

TEST_F(GivingFoodServiceTest, EatCountsAppendThenCount) {
    startFood();
    // This is the largest 32-bit value, so the next meal only counts correctly in a 64-bit field.
    // Food 3 has no entry yet and is appended behind 7.
    setEaten({{7, 4294967295ULL}});
    food->updateEatFood(3);
    food->updateEatFood(7);
    food->updateEatFood(3);
    const std::vector<PlayerEatFoodEntity> list = gm->getEatFoodList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].id, 7);
    EXPECT_EQ(list[0].eat_count, 4294967296ULL);
    EXPECT_EQ(list[1].id, 3);
    EXPECT_EQ(list[1].eat_count, 2u);
}

// One food takes 30 s, and the result covers the foods that still fit: from 8 to 11 foods is 3 x
// 30 = 90 s. With 45 mogs, 5 foods fit, which makes 150 s.
TEST_F(GivingFoodServiceTest, TimeUntilTheFieldIsFull) {
    startFood();
    struct Case {
        int lying;
        int mogs;
        int seconds;
    };
    const Case cases[] = {{8, 0, 90}, {11, 0, 0}, {0, 45, 150}, {0, 0, 330}};
    for (const Case& c : cases) {
        gm->setGivingFoodList(std::vector<PlayerGivingFoodEntity>(static_cast<std::size_t>(c.lying)));
        setMogs(c.mogs);
        EXPECT_EQ(food->getTimeUntilFoodMax(), c.seconds) << c.lying << " lying, " << c.mogs << " mogs";
    }
}

TEST_F(GivingFoodServiceTest, StoredFoodsKeepTheirIdsAfterARestart) {
    std::vector<TypedRow> rows;
    // Written out of order, so the last row inserted does not hold the highest id.
    for (int id : {3, 7, 5}) {
        PlayerGivingFoodEntity f;
        f.id = id;
        f.food_id = 11;
        rows.push_back(f.convertToMap());
    }
    ASSERT_EQ(PlayerDAO<PlayerGivingFoodEntity>::getInstance()->insertMultipleRecords(rows, true), 0);
    startFood();
    // The counter resumes at the highest stored id. The next food gets 8 and cannot clash with a
    // stored one.
    EXPECT_EQ(food->getId(), 7);
    food->addGivingFoodInfo(12, 0, 0);
    EXPECT_EQ(foodIds(), (std::vector<int>{3, 5, 7, 8}));  // table order
}

TEST_F(GivingFoodServiceTest, FlagsStartClear) {
    startFood();
    EXPECT_FALSE(food->getIsOtherSceneMove());
    EXPECT_FALSE(food->getIsGivingFoodFever());
    EXPECT_FALSE(food->getIsShare());
    EXPECT_FALSE(food->getIsSuperMogTimeEffect());
}

}  // namespace
