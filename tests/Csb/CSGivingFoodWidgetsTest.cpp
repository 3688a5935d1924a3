// The feeding screen's widgets over the packed scene files: gauge percent, counter clamp, the
// pile's fourteen slots, buttons by tutorial phase, the special-food glow and the balloon talk.

#include "Csb/CSGivingFoodBtnPuzzle.h"
#include "Csb/CSGivingFoodCharaBalloon.h"
#include "Csb/CSGivingFoodFoodMass.h"
#include "Csb/CSGivingFoodFooter.h"
#include "Csb/CSGivingFoodHeader.h"
#include "Csb/CSGivingFoodSpecialEffect.h"
#include "Csb/CsbNodes.h"
#include "Field/FeedingWorld.h"
#include "Service/OrbService.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"

namespace {

using feedingtest::FeedingWorld;

// Creates the feeding screen's widgets over the test world and checks what they show for a given
// grade, tutorial phase, food or waiting count. Player and master data are put in place with
// startAt(), editPlayer() or a rewritten table before the widget or static function that reads
// them is used. The scene runs for the sake of the balloon, whose talk is timed; the other widgets
// are checked without letting time pass.
class FeedingWidgetTest : public FeedingWorld {
protected:
    void SetUp() override {
        FeedingWorld::SetUp();
        scene_ = engine::Scene::create();
        runScene(scene_);
    }
    engine::Scene* scene_ = nullptr;
};

// The percentage is the calories over the goal of the player's grade: 500 of 2000 at grade 1 gives
// 25. It is not capped here, so 3000 gives 150. Grades 3 and 7 show a full gauge even with 0 or 1
// calories, and grade -1 shows an empty one.
TEST_F(FeedingWidgetTest, GaugeIsTheShareOfTheGradesGoal) {
    struct Case {
        int grade;
        std::uint64_t calories;
        float percent;
    } cases[] = {
        {0, 500, 50.f}, {1, 500, 25.f}, {1, 2000, 100.f}, {1, 3000, 150.f},
        {2, 0, 0.f},    {3, 0, 100.f},  {7, 1, 100.f},    {-1, 10, 0.f},
    };
    startAt(10);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "grade " << c.grade << ", " << c.calories);
        editPlayer([&](PlayerEntity& p) { p.grade = c.grade; });
        EXPECT_FLOAT_EQ(CSGivingFoodHeader::gaugePercent(c.calories), c.percent);
    }
    // a grade below the last stage without a row shows an empty gauge, never a fault
    servicetest::writeMaster<SystemEntity>("system", {{"id", 'k'}, {"last_stage_grade", 'i'}}, {{"1", "9"}});
    // The manager is started again after the table is rewritten, so that grade 5 counts as below
    // the last stage, now 9, while having no row of its own.
    start();
    editPlayer([](PlayerEntity& p) { p.grade = 5; });
    EXPECT_FLOAT_EQ(CSGivingFoodHeader::gaugePercent(100), 0.f);
    CSGivingFoodHeader* header = CSGivingFoodHeader::create();
    ASSERT_NE(header, nullptr);
    // The header was created at grade 5, where the gauge is 0. The update looks at the current
    // grade, so the grade has to be set before it: 3000 of 2000 is 150, which the bar cuts to 100.
    editPlayer([](PlayerEntity& p) { p.grade = 1; });
    header->updateLoadingBar(3000);
    EXPECT_FLOAT_EQ(header->getLoadingBar()->getPercent(), 100.f);  // the bar clamps
}

// Both labels show the waiting count up to 150 and stay there: 149 and 150 appear as they are, 200
// appears as 150.
TEST_F(FeedingWidgetTest, CounterShowsAtMostFoodMogMax) {
    struct Case {
        int waiting;
        std::string shown;
    } cases[] = {{0, "0"}, {40, "40"}, {149, "149"}, {150, "150"}, {200, "150"}};
    startAt(10);
    CSGivingFoodFooter* footer = CSGivingFoodFooter::create();
    ASSERT_NE(footer, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.waiting);
        // The stored list gets as many entries as the number passed to updateFoodCount(), so the
        // two never disagree within a case.
        GameManager::getInstance()->setMogList(
            std::vector<PlayerMogEntity>(static_cast<std::size_t>(c.waiting)));
        footer->updateFoodCount(c.waiting);
        EXPECT_EQ(footer->getCSGivingFoodBtnPuzzle()->getFoodCount1()->getString(), c.shown);
        EXPECT_EQ(footer->getCSGivingFoodBtnPuzzle()->getFoodCount2()->getString(), c.shown);
    }
}

// Phase 1 leaves only the share button enabled, phase 2 adds the settings button, and from phase 3
// the puzzle, closet and reward buttons work too. The widgets are created anew after each
// startAt(), so each pair is built in the phase it is checked for.
TEST_F(FeedingWidgetTest, ButtonsFollowTheTutorialPhase) {
    struct Case {
        int phase;
        bool footer;
        bool setting;
    } cases[] = {{1, false, false}, {2, false, true}, {3, true, true}, {10, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase);
        startAt(c.phase);
        CSGivingFoodFooter* footer = CSGivingFoodFooter::create();
        CSGivingFoodHeader* header = CSGivingFoodHeader::create();
        ASSERT_TRUE(footer && header);
        // A node that is missing or is not a button counts as disabled.
        auto enabled = [](engine::Node* from, std::initializer_list<const char*> path) {
            auto* b = dynamic_cast<engine::ui::Button*>(CsbNodes::at(from, path));
            return b && b->isEnabled();
        };
        EXPECT_EQ(enabled(footer->getCSGivingFoodBtnPuzzle()->getCsb(), {"btn_puzzle"}), c.footer);
        EXPECT_EQ(enabled(footer->getCsb(), {"btn_closet", "btn_closet"}), c.footer);
        EXPECT_EQ(enabled(footer->getCsb(), {"btn_reward_01", "btn_reward"}), c.footer);
        EXPECT_EQ(enabled(header->getCsb(), {"btn_setting"}), c.setting);
        EXPECT_TRUE(enabled(header->getCsb(), {"btn_share"}));
        EXPECT_EQ(header->getGradeText()->getString(), "Grade 1");
        EXPECT_EQ(header->getStageText()->getString(), "stage one");
        EXPECT_EQ(header->getButtonVane(1)->getPushSE(), "common_camera.mp3");
    }
}

TEST_F(FeedingWidgetTest, PileShowsFourteenFoodsUntilHidden) {
    startAt(10);
    CSGivingFoodFoodMass* pile = CSGivingFoodFoodMass::create();
    ASSERT_NE(pile, nullptr);
    // Fifteen foods go into fourteen slots, with ids running 1 to 5 three times over. The last one
    // finds no free slot but is still counted, hence 14 visible and a count of 15.
    for (int i = 0; i < 15; ++i) pile->updateItem(1 + i % 5);
    int shown = 0;
    for (int slot = 1; slot <= CSGivingFoodFoodMass::kItemSlots; ++slot)
        shown += pile->getItem(slot)->isVisible();
    EXPECT_EQ(shown, 14);
    EXPECT_EQ(pile->getItemCount(), 15);
    // Slots are numbered from 1, and a number past the last slot gives null.
    EXPECT_EQ(pile->getItem(15), nullptr);
    pile->hideItems();
    for (int slot = 1; slot <= CSGivingFoodFoodMass::kItemSlots; ++slot)
        EXPECT_FALSE(pile->getItem(slot)->isVisible());
    // Hiding the pile also sets the count back to 0.
    EXPECT_EQ(pile->getItemCount(), 0);
}

// Each of the three special foods has its own effect file. Any other food, such as 1, has an empty
// file name and create() returns null for it.
TEST_F(FeedingWidgetTest, SpecialEffectFileByFoodGoldFirst) {
    startAt(10);
    struct Case {
        int foodId;
        const char* file;
    } cases[] = {{feedingtest::kGold, "csb/main_ui/fx_item_reward_01.csb"},
                 {feedingtest::kSilver, "csb/main_ui/fx_item_reward_02.csb"},
                 {feedingtest::kBronze, "csb/main_ui/fx_item_reward_03.csb"},
                 {1, ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(CSGivingFoodSpecialEffect::csbNameFor(c.foodId), c.file);
        EXPECT_EQ(CSGivingFoodSpecialEffect::create(c.foodId) != nullptr, *c.file != '\0');
    }
    // This is a copy, so the change only counts once it is set back on the manager. With silver
    // given the gold id, one food matches both, and the gold file must win.
    GivingFoodParameterEntity both = GameManager::getInstance()->getGivingFoodParameterEntity();
    both.special_silver_id = both.special_gold_id;
    GameManager::getInstance()->setGivingFoodParameterEntity(both);
    EXPECT_EQ(CSGivingFoodSpecialEffect::csbNameFor(feedingtest::kGold), "csb/main_ui/fx_item_reward_01.csb");
}

// A talk hides itself more than 2 s and at most 3.2 s after it was started. The second talk comes
// at 2 s, so the first one's wait would run out before the check at 4 s. Still being shown there
// proves that the old wait was dropped, and the balloon hides by 5.2 s.
TEST_F(FeedingWidgetTest, ASecondTalkCutsTheFirstsWait) {
    startAt(10);
    CSGivingFoodCharaBalloon* balloon = CSGivingFoodCharaBalloon::create();
    ASSERT_NE(balloon, nullptr);
    scene_->addChild(balloon);
    EXPECT_EQ(balloon->getAnimeState(), CSGivingFoodCharaBalloon::kAnimeStateHidden);
    balloon->popupCharaBalloon("one");
    runFor(2.f);
    EXPECT_EQ(balloon->getAnimeState(), CSGivingFoodCharaBalloon::kAnimeStateShown);
    balloon->popupCharaBalloon("two");
    runFor(2.f);  // 4 s after the first: its "out" would have come
    EXPECT_EQ(balloon->getAnimeState(), CSGivingFoodCharaBalloon::kAnimeStateShown);
    EXPECT_EQ(balloon->getText()->getString(), "two");
    runFor(1.2f);
    EXPECT_EQ(balloon->getAnimeState(), CSGivingFoodCharaBalloon::kAnimeStateHidden);
    EXPECT_EQ(playing(balloon), "out");
}

}  // namespace
