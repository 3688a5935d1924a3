// The feeding screen left for another screen with 10,000 mogs in the bowl: the write-back of
// the foods, the time stamp and the save of the whole player state (doBeforeMoveScene), over
// the sample master data. Each iteration builds the screen untimed. Ends with
// `ratio leave_save_budget <leave and save / 16.7 ms>`.

#include <benchmark/benchmark.h>

#include <vector>

#include "FeedingBenchSetup.h"
#include "Manager/GameManager.h"
#include "Scene/GivingFoodScene.h"
#include "Scene/SceneFactory.h"
#include "Service/TutorialService.h"
#include "support/RatioReporter.h"
#include "support/StartedGame.h"
#include "support/TempDir.h"

namespace {

constexpr float kFrame = 1.f / 30.f;
constexpr double kFrameBudgetMs = 16.7;  // the run's unit
constexpr int kMogs = 10000;

GivingFoodScene* buildScreenWithMogs() {
    GameManager* gm = startPastTutorial();
    std::vector<PlayerMogEntity> mogs;
    mogs.reserve(kMogs);
    for (int i = 0; i < kMogs; ++i) mogs.push_back({i, 1 + i % 5, 320.f, 1300.f});
    gm->setMogList(mogs);
    GivingFoodScene* screen = GivingFoodScene::createScene();
    if (!screen) return nullptr;
    engine::Director::getInstance()->runWithScene(screen);
    engine::Director::getInstance()->step(kFrame);
    return screen;
}

void BM_LeaveAndSave(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        GivingFoodScene* screen = buildScreenWithMogs();
        if (!screen) {
            state.SkipWithError("the feeding screen cannot be built");
            return;
        }
        state.ResumeTiming();
        screen->doBeforeMoveScene(SceneFactory::kSceneDigest);
        state.PauseTiming();
        if (GameManager::getInstance()->getMogList().size() != static_cast<std::size_t>(kMogs)) {
            state.SkipWithError("the save lost mogs");
            return;
        }
        engine::Director::getInstance()->reset();
        GameManager::destroy();
        state.ResumeTiming();
    }
    state.counters["mogs"] = kMogs;
}

BENCHMARK(BM_LeaveAndSave)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const testsupport::TempDir dir("gorble-leave-save-bench");
    if (!dir.ok() || !benchsupport::setUpFeedingWorld(dir.path(), "leave-save-bench")) return 1;
    benchmark::Initialize(&argc, argv);
    benchsupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printShareOf("leave_save_budget", "BM_LeaveAndSave/iterations:10", kFrameBudgetMs);
    engine::Director::getInstance()->reset();
    GameManager::destroy();
    return 0;
}
