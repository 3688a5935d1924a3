// One frame of the feeding screen at its busiest: the food list at food_count_max lying
// pieces, the mog list at food_mog_max and the pile of eaten foods full, over the sample
// master data and the packed assets. Ends with `ratio feeding_frame_budget <frame / 16.7 ms>`.

#include <benchmark/benchmark.h>

#include <ctime>
#include <string>
#include <vector>

#include <gorble/BuildSettings.h>

#include "Base/AppDelegate.h"
#include "Base/FileScramble.h"
#include "Csb/CSGivingFoodFoodMass.h"
#include "DataModel/DAO/DatabaseFile.h"
#include "FeedingBenchSetup.h"
#include "Field/GivingFoodField.h"
#include "Manager/GameManager.h"
#include "MasterData.h"
#include "Scene/GivingFoodScene.h"
#include "Scene/LogoScene.h"
#include "Service/TutorialService.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"
#include "support/RatioReporter.h"
#include "support/StartedGame.h"
#include "support/TempDir.h"

namespace {

// The simulated time per step. It is separate from the budget below, which is what the real time
// of a step is measured against.
constexpr float kFrame = 1.f / 30.f;
// In nanoseconds, the unit the benchmark is registered with; the two must agree for the share to
// be right.
constexpr double kFrameBudgetNs = 16.7e6;

// Fills the manager's lists up to the limits in the master data before creating the screen, so the
// screen starts out full. Returns null if it cannot be created.
GivingFoodScene* buildBusyScreen() {
    GameManager* gm = startPastTutorial();
    const GivingFoodParameterEntity param = gm->getGivingFoodParameterEntity();
    std::vector<PlayerMogEntity> mogs;
    for (int i = 0; i < param.food_mog_max; ++i) mogs.push_back({i, 1 + i % 5, 320.f, 1300.f});
    gm->setMogList(mogs);
    std::vector<PlayerGivingFoodEntity> foods;
    // Lays the foods out in rows of eleven, 50 units apart, with 30 units between rows. Food 13 is
    // of kind 4 and lies in column 2 of row 1, at x 160 and y 350.
    for (int i = 0; i < param.food_count_max; ++i)
        foods.push_back({i, 1 + i % 5, 60.f + 50.f * static_cast<float>(i % 11),
                         320.f + 30.f * static_cast<float>(i / 11)});
    gm->setGivingFoodList(foods);
    GivingFoodScene* screen = GivingFoodScene::createScene();
    if (!screen) return nullptr;
    engine::Director::getInstance()->runWithScene(screen);
    engine::Director::getInstance()->step(kFrame);
    // One item per slot fills the pile, cycling through kinds 1 to 5. A field without a pile skips
    // this step.
    if (CSGivingFoodFoodMass* pile = screen->getGivingFoodField()->getFoodMass())
        for (int i = 0; i < CSGivingFoodFoodMass::kItemSlots; ++i) pile->updateItem(1 + i % 5);
    return screen;
}

void BM_FeedingFrame(benchmark::State& state) {
    GivingFoodScene* screen = buildBusyScreen();
    if (!screen) {
        state.SkipWithError("the feeding screen cannot be built");
        return;
    }
    for (auto _ : state) engine::Director::getInstance()->step(kFrame);
    // Counted after the timed loop, so the report shows how many foods and mogs were still there
    // at the end.
    state.counters["foods"] = static_cast<double>(screen->getGivingFoodField()->getFoods().size());
    state.counters["mogs"] = static_cast<double>(GameManager::getInstance()->getMogList().size());
}

BENCHMARK(BM_FeedingFrame)->Unit(benchmark::kNanosecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    const testsupport::TempDir dir("gorble-feeding-bench");
    if (!dir.ok() || !benchsupport::setUpFeedingWorld(dir.path(), "feeding-bench")) return 1;

    benchmark::Initialize(&argc, argv);
    benchsupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The key must equal the full run name, including the suffix that MinTime(2.0) adds, so a new
    // minimum time has to be repeated here.
    reporter.printShareOf("feeding_frame_budget", "BM_FeedingFrame/min_time:2.000", kFrameBudgetNs);
    engine::Director::getInstance()->reset();
    GameManager::destroy();
    return 0;
}
