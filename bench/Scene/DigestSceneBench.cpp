// The digestion screen over the sample master data and the packed assets: one frame with 60
// orbs, tilted, while a 20-orb chain is dragged (physics step, chain line, per-frame UI), and
// building the screen with 60 orbs. Ends with `ratio <name> <value>` lines: the time as a share
// of the 16.7 ms frame budget.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include <gorble/BuildSettings.h>

#include "Base/AppDelegate.h"
#include "Base/FileScramble.h"
#include "DataModel/DAO/DatabaseFile.h"
#include "Field/OrbFood.h"
#include "Field/OrbFoodField.h"
#include "Manager/GameManager.h"
#include "MasterData.h"
#include "Scene/DigestScene.h"
#include "Scene/LogoScene.h"
#include "Service/OrbService.h"
#include "Service/TutorialService.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"
#include "engine/scene/Touch.h"
#include "support/StartedGame.h"
#include "support/TempDir.h"

namespace {

constexpr double kFrameBudget = 1.0 / 60.0;  // seconds
constexpr float kTick = 1.f / 60.f;
constexpr int kOrbs = 60;
constexpr int kChain = 20;

// Advances the game by a fixed tick whatever the real time spent, so the same number of calls
// covers the same simulated time on a slow and a fast machine.
void step(int n = 1) {
    for (int i = 0; i < n; ++i) engine::Director::getInstance()->step(kTick);
}

// 60 mogs of one kind at the drop point's five heights, as new mogs arrive.
void putMogs() {
    std::vector<PlayerMogEntity> list;
    for (int i = 0; i < kOrbs; ++i) {
        PlayerMogEntity r;
        r.id = i;
        r.mog_id = 1;
        r.position_x = 320.f;
        // The heights run from about 1230.7 (i % 5 is 0) to 1609.3 (i % 5 is 4), with twelve orbs
        // at each. Since x is equal for all, they start on top of each other and need time to
        // spread out.
        r.position_y = 1136.f + 568.f * static_cast<float>(1 + i % 5) / 6.f;
        list.push_back(r);
    }
    GameManager::getInstance()->setMogList(list);
}

// Makes the built scene the running one and returns its field. The DigestScene is expected as the
// holder's last child; another type there makes the cast give null, which the caller reports as a
// missing screen.
OrbFoodField* enterScreen() {
    engine::Scene* holder = DigestScene::createScene();
    if (!holder) return nullptr;
    engine::Director::getInstance()->runWithScene(holder);
    step();
    auto* screen = dynamic_cast<DigestScene*>(holder->getChildren().back());
    return screen ? screen->getOrbFoodField() : nullptr;
}

void BM_DigestFrame(benchmark::State& state) {
    putMogs();
    OrbFoodField* field = enterScreen();
    if (!field) return state.SkipWithError("no screen");
    // 300 ticks are five simulated seconds. The tilt comes from the fixed accelerometer reading
    // set in prepare().
    step(300);  // settled, tilted
    // a chain grown greedily through the nearest free orb within reach
    engine::Touch touch;
    std::vector<OrbFood*> all;
    field->searchAllOrbsWithCallback([&all](OrbFood* o) { all.push_back(o); });
    OrbFood* last = all.front();
    touch.setTouchInfo(0, last->getPosition(), last->getPosition(), true);
    field->onTouchBegan(&touch);
    // An attempt the field refuses uses up a turn without lengthening the chain, so the guard
    // bounds the search when 20 orbs cannot be linked.
    for (int guard = 0; guard < 200 && static_cast<int>(field->getTouchOrbFoods().size()) < kChain; ++guard) {
        // A copy, because its size from before the move is compared with the field's chain
        // afterwards.
        const std::vector<OrbFood*> chain = field->getTouchOrbFoods();
        OrbFood* from = chain.back();
        OrbFood* best = nullptr;
        float bestDistance = 1e9f;
        for (OrbFood* o : all) {
            // Passes over orbs already in the chain as well as those marked below as refused.
            if (o->getState() != OrbFood::kStateFree) continue;
            const engine::Vec2 d = o->getPosition() - from->getPosition();
            const float distance = std::sqrt(d.x * d.x + d.y * d.y);
            if (distance < bestDistance) bestDistance = distance, best = o;
        }
        if (!best) break;
        touch.setTouchInfo(0, best->getPosition(), best->getPosition(), false);
        field->onTouchMoved(&touch);
        // An unchanged length means the field did not take the orb. Marking it as chained hides it
        // from the next search: if the chain stays at 7, the next turn tries the second nearest
        // orb instead of the same one again.
        if (field->getTouchOrbFoods().size() == chain.size())
            best->setState(OrbFood::kStateChained);  // skip it
    }
    // Takes the temporary marks back: an orb in the chained state that the field's own chain lacks
    // becomes free again, so the timed frames run on the field's real state.
    for (OrbFood* o : all)
        if (o->getState() == OrbFood::kStateChained) {
            const std::vector<OrbFood*> chain = field->getTouchOrbFoods();
            if (std::find(chain.begin(), chain.end(), o) == chain.end()) o->setState(OrbFood::kStateFree);
        }
    // The search may stop short of kChain, so the length actually reached is reported beside the
    // time.
    state.counters["chain"] = static_cast<double>(field->getTouchOrbFoods().size());
    const engine::Vec2 finger = field->getTouchOrbFoods().back()->getPosition();
    int frame = 0;
    for (auto _ : state) {
        // Moves the finger 3 units left on even frames and right on odd ones, so the touch handler
        // gets a new position each time while staying near the chain's last orb.
        const float wobble = (frame++ % 2) ? 3.f : -3.f;
        touch.setTouchInfo(0, finger + engine::Vec2(wobble, 0), finger, false);
        field->onTouchMoved(&touch);
        step();
    }
    // Ends the drag while the local touch object still exists.
    field->onTouchCancelled(&touch);
}

// createScene: the holder, the field with its 60 orbs and walls, the screen and its widgets.
void BM_DigestBuild(benchmark::State& state) {
    putMogs();
    for (auto _ : state) {
        if (!DigestScene::createScene()) state.SkipWithError("no screen");
        state.PauseTiming();
        // The built scene is not run or retained here. Draining the pool between iterations keeps
        // finished screens from piling up, and the stopped clock leaves their teardown out of the
        // result.
        engine::AutoreleasePool::instance().drain();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_DigestFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
// The unit has to stay milliseconds here and above, because BudgetReporter divides the reported
// time by 1000.
BENCHMARK(BM_DigestBuild)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Keeps the console output and prints each run's share of the frame budget.
class BudgetReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (!run.error_occurred && run.iterations > 0) {
                // A run of 8.35 ms becomes 0.00835 seconds, which printRatios() turns into 0.5010
                // of the budget.
                const double seconds = run.GetAdjustedRealTime() / 1000.0;  // reported in ms
                const std::string name = run.benchmark_name();
                // rfind with position 0 tests for a prefix, which is needed because the run name
                // carries a min_time suffix.
                if (name.rfind("BM_DigestFrame", 0) == 0) frame_ = seconds;
                if (name.rfind("BM_DigestBuild", 0) == 0) build_ = seconds;
            }
        ConsoleReporter::ReportRuns(runs);
    }
    void printRatios() const {
        // Zero means that no successful run was seen, for instance when a filter left the
        // benchmark out, and then no line is printed.
        if (frame_ > 0) std::printf("ratio digest_frame_budget %.4f\n", frame_ / kFrameBudget);
        if (build_ > 0) std::printf("ratio digest_build_budget %.4f\n", build_ / kFrameBudget);
    }

private:
    double frame_ = 0, build_ = 0;
};

bool prepare(const std::string& dir) {
    DatabaseFile::setDirectory(dir);
    AppDelegate::initSqlite();
    standin::MasterData data(GORBLE_BENCH_DATA_DIR, std::time(nullptr));
    if (!data.load()) {
        std::fprintf(stderr, "sample data: %s\n", data.error().c_str());
        return false;
    }
    // The zips are scrambled with the same byte the import undoes. The first group that fails ends
    // the set-up, since the screen needs the master data.
    for (int g = 0; g < kMasterTypeCount; ++g) {
        const std::string zip =
            data.zipped(masterFileName(static_cast<kMasterType>(g)), gorble::build::kFileScrambleByte);
        if (MasterDataImport::importBody(zip.data(), zip.size(), static_cast<kMasterType>(g)) !=
            MasterImportResult::Imported) {
            std::fprintf(stderr, "import of group %d failed\n", g);
            return false;
        }
    }
    auto* view = engine::GLView::create("digest-bench");
    view->setFrameSize(640, 1136);
    view->setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::ShowAll);
    engine::Director::getInstance()->setOpenGLView(view);
    auto* files = engine::FileUtils::getInstance();
    files->setDefaultResourceRootPath(GORBLE_BENCH_ASSETS_DIR);
    files->setSearchPaths({"csb", "sound/bgm", "sound/se", "material"});
    // The packed assets are read through this filter, so it is installed before the first screen
    // is built.
    FileScramble::installReadFilter();
    startPastTutorial();
    // A constant reading in place of the sensor gives each run the same sideways pull.
    OrbFoodField::setAccelerometerReader([] { return 0.6f; });
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    engine::Log::instance().setEchoToStderr(false);
    engine::Log::instance().setCapacity(64);
    const testsupport::TempDir dir("gorble-digest-bench");
    if (!dir.ok() || !prepare(dir.path())) return 1;

    benchmark::Initialize(&argc, argv);
    BudgetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    // The director lets go of the running scene while the manager still exists.
    engine::Director::getInstance()->reset();
    GameManager::destroy();
    return 0;
}
