// From the launch of the game (the host process: Java VM, stand-in, the game's start) to the
// first frame of the feeding screen: a first start that downloads and imports the whole sample
// master data on loopback (through the terms screen and the prologue, tapped at once), and a
// later start on the folder it left, with nothing to download (the version file only). Each iteration is
// timed from the process start to the host's line that the feeding screen has entered; the run's end (the
// last save, the VM's shutdown) is not. Ends with `ratio launch_budget <time / 1 s>` and `ratio
// relaunch_budget <time / 1 s>`.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/RatioReporter.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

constexpr double kSecondMs = 1000.0;  // the runs' unit
const char* const kFeedingEntered = "expect-scene GivingFoodScene: ok";

// A first start as a player taps it: agree to the terms, tap through the prologue.
const char* const kFirstStart =
    "expect-scene TermsScene 60\n"
    "expect-node btn_start\n"
    "wait 1\n"
    "tap btn_start\n"
    "expect-scene StoryScene 30\n"
    "wait 2\n"
    "tap bg_panel\nwait 2.5\ntap bg_panel\nwait 2.5\ntap bg_panel\nwait 2.5\ntap bg_panel\nwait 2.5\n"
    "tap bg_panel\nwait 2.5\ntap bg_panel\nwait 2.5\ntap bg_panel\n"
    "expect-scene GivingFoodScene 60\n";
const char* const kLaterStart = "expect-scene GivingFoodScene 60\n";

std::string g_root;  // this run's folder

// Seconds from the host's start to the feeding screen's entry; < 0 when it never came or the
// host failed.
double launch(const fs::path& dir, const std::string& script) {
    const fs::path scriptFile = dir / "launch.script";
    std::ofstream(scriptFile) << script;
    const std::string cmd = std::string("'") + GORBLE_HOST_PATH + "' --fast --writable '" +
                            (dir / "writable").string() + "' --store '" + (dir / "store").string() +
                            "' --log '" + (dir / "engine.log").string() + "' --script '" +
                            scriptFile.string() + "' 2>/dev/null";
    const auto start = std::chrono::steady_clock::now();
    FILE* out = popen(cmd.c_str(), "r");
    if (!out) return -1;
    double seconds = -1;
    char line[1024];
    while (std::fgets(line, sizeof line, out))
        if (seconds < 0 && std::string(line).rfind(kFeedingEntered, 0) == 0)
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const int status = pclose(out);
    return status == 0 ? seconds : -1;
}

void BM_Launch(benchmark::State& state) {
    int n = 0;
    for (auto _ : state) {
        const fs::path dir = fs::path(g_root) / ("first-" + std::to_string(n++));
        fs::create_directories(dir);
        const double s = launch(dir, kFirstStart);
        if (s < 0) {
            state.SkipWithError("the first start did not reach the feeding screen");
            return;
        }
        state.SetIterationTime(s);
    }
}

void BM_Relaunch(benchmark::State& state) {
    // one first start, untimed; each iteration starts again on a copy of the folder it left
    const fs::path seed = fs::path(g_root) / "relaunch-seed";
    fs::create_directories(seed);
    if (launch(seed, kFirstStart) < 0) {
        state.SkipWithError("the first start did not reach the feeding screen");
        return;
    }
    int n = 0;
    for (auto _ : state) {
        const fs::path dir = fs::path(g_root) / ("later-" + std::to_string(n++));
        fs::create_directories(dir);
        fs::copy(seed / "writable", dir / "writable", fs::copy_options::recursive);
        fs::copy(seed / "store", dir / "store", fs::copy_options::recursive);
        const double s = launch(dir, kLaterStart);
        if (s < 0) {
            state.SkipWithError("the later start did not reach the feeding screen");
            return;
        }
        std::ifstream log(dir / "engine.log");
        const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
        // the version file is asked every start; no master group may come again
        for (int group = 1; group <= 5; ++group)
            if (text.find("onParse[" + std::to_string(group) + "]") != std::string::npos) {
                state.SkipWithError("the later start downloaded master data again");
                return;
            }
        state.SetIterationTime(s);
    }
}

BENCHMARK(BM_Launch)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Relaunch)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const testsupport::TempDir dir("gorble-launch-bench");
    if (!dir.ok()) return 1;
    g_root = dir.path();
    benchmark::Initialize(&argc, argv);
    benchsupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printShareOf("launch_budget", "BM_Launch/iterations:3/manual_time", kSecondMs);
    reporter.printShareOf("relaunch_budget", "BM_Relaunch/iterations:5/manual_time", kSecondMs);
    return 0;
}
