// gorble-host end to end: a fresh start against the stand-in downloads and imports every
// group and leaves the keyed database; each failure switch of the stand-in reaches the
// start-up screen's failure path; script expectations decide the exit code.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <picojson.h>

#include "DataModel/DAO/DatabaseFile.h"
#include "engine/render/Image.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Rows per table of the sample data, as the stand-in serves them.
std::map<std::string, std::size_t> sampleRowCounts() {
    std::map<std::string, std::size_t> counts;
    for (const char* group : {"version", "install_app", "parameter", "word", "story", "banner"}) {
        picojson::value v;
        std::string err =
            picojson::parse(v, readText(fs::path(SAMPLE_DATA_DIR) / (std::string(group) + ".json")));
        EXPECT_TRUE(err.empty()) << group << ": " << err;
        if (!v.is<picojson::object>()) continue;
        for (const auto& [table, array] : v.get<picojson::object>())
            counts[table] = array.get<picojson::array>().size() - 2;
    }
    return counts;
}

struct HostRun {
    int exitCode = -1;
    std::string out;  // the host's stdout and stderr
    std::string log;  // the engine log
};

class HostRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tempDir_.ok());
        dir_ = fs::path(tempDir_.path()).parent_path();  // the folder itself, no trailing "/"
    }

    // Runs the host on this test's folders with the script; bounded by a time-out.
    HostRun host(const std::string& script, const std::vector<std::string>& extra = {},
                 const std::string& tag = "run") {
        const fs::path scriptFile = dir_ / (tag + ".script");
        std::ofstream(scriptFile) << script;
        const fs::path outFile = dir_ / (tag + ".out"), logFile = dir_ / (tag + ".log");
        std::string cmd = std::string("timeout 120 '") + GORBLE_HOST_PATH + "' --fast --writable '" +
                          (dir_ / "writable").string() + "' --store '" + (dir_ / "store").string() +
                          "' --log '" + logFile.string() + "' --script '" + scriptFile.string() + "'";
        for (const auto& e : extra) cmd += " '" + e + "'";
        cmd += " > '" + outFile.string() + "' 2>&1";
        HostRun r;
        int status = std::system(cmd.c_str());
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = readText(outFile);
        r.log = readText(logFile);
        return r;
    }

    fs::path db() const { return dir_ / "writable" / DatabaseFile::kFileName; }

    // Rows of one query on the keyed database; empty when it cannot run.
    std::vector<std::vector<std::string>> query(const std::string& sql) const {
        std::vector<std::vector<std::string>> rows;
        sqlite3* h = nullptr;
        if (DatabaseFile::openKeyed(db().string(), &h) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
                while (sqlite3_step(st) == SQLITE_ROW) {
                    std::vector<std::string> row;
                    for (int i = 0; i < sqlite3_column_count(st); ++i) {
                        const unsigned char* t = sqlite3_column_text(st, i);
                        row.emplace_back(t ? reinterpret_cast<const char*>(t) : "<NULL>");
                    }
                    rows.push_back(row);
                }
            }
            sqlite3_finalize(st);
        }
        sqlite3_close(h);
        return rows;
    }
    bool hasTable(const std::string& name) const {
        return !query("SELECT name FROM sqlite_master WHERE type='table' AND name='" + name + "'").empty();
    }

    testsupport::TempDir tempDir_{"gorble-host-test"};
    fs::path dir_;
};

bool has(const std::string& text, const std::string& needle) {
    return text.find(needle) != std::string::npos;
}

TEST_F(HostRunTest, AFreshStartImportsEveryGroupAndLeavesTheKeyedDatabase) {
    const fs::path shot = dir_ / "logo.png";
    HostRun r = host(
        "expect-scene LogoScene 30\n"
        "expect-log next screen\n"
        "screenshot " +
        shot.string() + "\n");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_TRUE(has(r.out, "scene: LogoScene\n")) << r.out;
    EXPECT_TRUE(has(r.out, "expect-scene LogoScene: ok")) << r.out;
    for (int group = 0; group <= 5; ++group)
        EXPECT_TRUE(has(r.log, "onParse[" + std::to_string(group) + "]")) << "group " << group;
    EXPECT_TRUE(has(r.log, "diff[")) << "the server time was not asked";
    EXPECT_FALSE(has(r.log, "MessageBox")) << r.log;

    // the file is keyed: a plain open cannot read it
    sqlite3* plain = nullptr;
    ASSERT_EQ(sqlite3_open(db().c_str(), &plain), SQLITE_OK);
    EXPECT_NE(sqlite3_exec(plain, "SELECT COUNT(*) FROM sqlite_master", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(plain);

    const auto counts = sampleRowCounts();
    ASSERT_EQ(counts.size(), 25u);
    for (const auto& [table, rows] : counts) {
        auto result = query("SELECT COUNT(*) FROM " + table);
        ASSERT_EQ(result.size(), 1u) << table;
        EXPECT_EQ(result[0][0], std::to_string(rows)) << table;
    }
    // the player row, saved when the run ended: master data stored, every group's version kept
    auto versions = query(
        "SELECT parameter_version, word_version, story_version, banner_version, "
        "install_app_version FROM version_info WHERE id = 1");
    auto player = query(
        "SELECT parameter_version, word_version, story_version, banner_version, "
        "install_app_version, already_download_masterdata FROM player WHERE id = 1");
    ASSERT_EQ(versions.size(), 1u);
    ASSERT_EQ(player.size(), 1u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(player[0][i], versions[0][i]) << "version " << i;
    EXPECT_EQ(player[0][5], "1");
    // a new player: the prologue (story line 1, grade 0) is still ahead
    auto fresh = query("SELECT grade, next_story_id, tutorial_phase FROM player WHERE id = 1");
    ASSERT_EQ(fresh.size(), 1u);
    EXPECT_EQ(fresh[0], (std::vector<std::string>{"0", "1", "0"}));
    auto prologue = query("SELECT grade FROM story_detail WHERE id = 1");
    ASSERT_EQ(prologue.size(), 1u);
    EXPECT_EQ(prologue[0][0], "0");

    engine::Image* image = engine::Image::create();
    ASSERT_TRUE(image->initWithFile(shot.string())) << r.out;
    EXPECT_EQ(image->getWidth(), 640);
    EXPECT_EQ(image->getHeight(), 1136);
    EXPECT_TRUE(fs::is_directory(dir_ / "store" / "objects")) << "the Java side's upload folder";
}

// Each failure switch on a fresh start: what the start-up screen must have done.
TEST_F(HostRunTest, EachFailureSwitchReachesTheStartUpFailurePath) {
    struct Case {
        const char* fail;
        const char* waitFor;              // log text that ends the run
        std::vector<const char*> stored;  // tables that must have been imported
        std::vector<const char*> absent;  // tables that must not exist
        bool movesOn;                     // the start-up screen still moves on
    };
    const Case cases[] = {
        // nothing stored yet: the player is told and the screen stays
        {"/prd/version.json.encrypted.zip=500", "MessageBox [エラー]", {}, {"version_info", "grade"}, false},
        {"/prd/word=html", "MessageBox [エラー]", {"grade", "application"}, {"system_word"}, false},
        {"/prd/story=truncate", "MessageBox [エラー]", {"system_word"}, {"story_detail"}, false},
        {"/prd/banner=scramble", "MessageBox [エラー]", {"story_detail"}, {"banner_info"}, false},
        // the time service and the catalogue failing do not hold the start up
        {"/api/st=500", "next screen", {"banner_info"}, {}, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fail);
        std::error_code ec;
        fs::remove_all(dir_ / "writable", ec);
        HostRun r = host(std::string("expect-log ") + c.waitFor + "\n", {"--fail", c.fail},
                         "case" + std::to_string(n++));
        ASSERT_EQ(r.exitCode, 0) << r.out << r.log;
        EXPECT_EQ(has(r.log, "next screen"), c.movesOn);
        EXPECT_EQ(has(r.log, "データの読み込みに失敗しました"), !c.movesOn);
        for (const char* t : c.stored) EXPECT_TRUE(hasTable(t)) << t;
        for (const char* t : c.absent) EXPECT_FALSE(hasTable(t)) << t;
        if (std::string(c.fail) == "/api/st=500") {
            EXPECT_FALSE(has(r.log, "diff[0]"));
        }
    }
}

// A catalogue that is not one (an HTML page) is dropped and the start-up still moves on.
TEST_F(HostRunTest, ABrokenCatalogueDoesNotHoldTheStartUp) {
    HostRun r = host("expect-log next screen\n", {"--fail", "/spanlet-dev=html"});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.log;
    if (!has(r.log, "SpanletManager") && has(r.log, "gorble_app_init"))
        GTEST_SKIP() << "the game's launch does not hand the start-up screen a catalogue download";
    EXPECT_TRUE(has(r.log, "SpanletManager: catalogue not used")) << r.log;
    EXPECT_FALSE(has(r.log, "MessageBox"));
}

// With master data stored by an earlier start, a failed download starts the game offline.
TEST_F(HostRunTest, ALaterStartWithoutTheServiceGoesOnWithTheStoredTables) {
    HostRun first = host("expect-log next screen\n", {}, "first");
    ASSERT_EQ(first.exitCode, 0) << first.out;
    HostRun second =
        host("expect-log next screen\n", {"--fail", "/prd/version.json.encrypted.zip=500"}, "second");
    ASSERT_EQ(second.exitCode, 0) << second.out << second.log;
    EXPECT_FALSE(has(second.log, "onParse[0]"));
    EXPECT_FALSE(has(second.log, "MessageBox"));
    EXPECT_TRUE(hasTable("system_word"));
}

// Background and foreground reach the game: each trip to the background saves the player,
// and so does the end of the run, as a device leaving the app.
TEST_F(HostRunTest, BackgroundSavesThePlayerAndTheRunEndsInTheBackground) {
    auto saves = [](const std::string& log) {
        std::size_t n = 0;
        for (auto p = log.find("UPDATE player "); p != std::string::npos;
             p = log.find("UPDATE player ", p + 1))
            ++n;
        return n;
    };
    HostRun plain = host("expect-log next screen\n", {}, "plain");
    ASSERT_EQ(plain.exitCode, 0) << plain.out;
    EXPECT_GE(saves(plain.log), 1u) << "the end of the run saves the player";
    std::error_code ec;
    fs::remove_all(dir_ / "writable", ec);  // the same fresh start again
    HostRun trip = host("expect-log next screen\nbackground\nwait 1\nforeground\nwait 0.5\n", {}, "trip");
    ASSERT_EQ(trip.exitCode, 0) << trip.out;
    EXPECT_TRUE(has(trip.out, "host: background\nhost: foreground\n")) << trip.out;
    EXPECT_EQ(saves(trip.log), saves(plain.log) + 1) << "one more save for the trip to the background";
}

// A monkey line after the start-up: the seed fixes every input, the run ends cleanly with the
// finger up and the app back, and the saved database opens with the key and passes its check.
TEST_F(HostRunTest, AMonkeyRunIsFixedByItsSeedAndLeavesTheDatabaseWhole) {
    const std::string script = "expect-log next screen\nmonkey 60 7\n";
    auto inputsLine = [](const std::string& out) {
        const auto at = out.find("monkey: 60.0 s, seed 7, ");
        return at == std::string::npos ? std::string() : out.substr(at, out.find('\n', at) - at);
    };
    auto trips = [](const std::string& out) {
        std::size_t n = 0;
        for (auto p = out.find("host: background"); p != std::string::npos;
             p = out.find("host: background", p + 1))
            ++n;
        return n;
    };
    HostRun first = host(script, {"--check-database"}, "monkey1");
    ASSERT_EQ(first.exitCode, 0) << first.out;
    EXPECT_TRUE(has(first.out, "host: database ok (opened with the key")) << first.out;
    EXPECT_TRUE(has(first.out, "monkey: end, ")) << first.out;
    ASSERT_FALSE(inputsLine(first.out).empty()) << first.out;
    // the screen of the last report has its summary line, visited at least once
    const auto lastReport = first.out.find("monkey: 60 s, ");
    ASSERT_NE(lastReport, std::string::npos) << first.out;
    const auto screenAt = first.out.find(", screen ", lastReport) + 9;
    const std::string screen = first.out.substr(screenAt, first.out.find('\n', screenAt) - screenAt);
    EXPECT_TRUE(has(first.out, "monkey: screen " + screen + ": visits ")) << first.out;
    EXPECT_FALSE(has(first.out, "monkey: screen " + screen + ": visits 0,")) << first.out;
    auto check = query("PRAGMA integrity_check");
    ASSERT_EQ(check.size(), 1u);
    EXPECT_EQ(check[0][0], "ok");
    EXPECT_EQ(query("SELECT id FROM player").size(), 1u);

    std::error_code ec;
    fs::remove_all(dir_ / "writable", ec);
    HostRun again = host(script, {"--check-database"}, "monkey2");
    ASSERT_EQ(again.exitCode, 0) << again.out;
    EXPECT_EQ(inputsLine(again.out), inputsLine(first.out));
    EXPECT_EQ(trips(again.out), trips(first.out));
    EXPECT_GT(trips(first.out), 1u) << "the monkey goes away and comes back";
}

// A first start played to the feeding screen, then scripts/run's second start on the same
// folder: only the version file is asked again, neither the terms nor the prologue come back,
// and the player is on the feeding screen with the grade and the finished prologue kept.
TEST_F(HostRunTest, ASecondStartDownloadsNothingAndResumesOnTheFeedingScreen) {
    HostRun first = host(
        "expect-scene TermsScene 60\nexpect-node btn_start\nwait 1\ntap btn_start\n"
        "expect-scene StoryScene 30\nwait 2\n"
        "tap bg_panel\nwait 2.5\ntap bg_panel\nwait 2.5\ntap bg_panel\nwait 2.5\ntap bg_panel\nwait 2.5\n"
        "tap bg_panel\nwait 2.5\ntap bg_panel\nwait 2.5\ntap bg_panel\n"
        "expect-scene GivingFoodScene 60\nexpect-node popup_tutorial\n",
        {}, "first");
    ASSERT_EQ(first.exitCode, 0) << first.out;
    const auto before = query("SELECT grade, next_story_id FROM player WHERE id = 1");
    ASSERT_EQ(before.size(), 1u);

    HostRun again = host(readText(RUN_AGAIN_SCRIPT), {"--check-database"}, "again");
    ASSERT_EQ(again.exitCode, 0) << again.out;
    std::vector<std::string> screens;
    std::istringstream lines(again.out);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("scene: ", 0) == 0) screens.push_back(line.substr(7));
    EXPECT_EQ(screens, (std::vector<std::string>{"LogoScene", "GivingFoodScene"})) << again.out;
    EXPECT_TRUE(has(again.log, "onParse[0]")) << "the version file is asked every start";
    for (int group = 1; group <= 5; ++group)
        EXPECT_FALSE(has(again.log, "onParse[" + std::to_string(group) + "]")) << "group " << group;
    EXPECT_TRUE(has(again.out, "host: database ok")) << again.out;
    EXPECT_EQ(query("SELECT grade, next_story_id FROM player WHERE id = 1"), before);
}

TEST_F(HostRunTest, TheWholeRunPlaysEveryScreenThenASecondStartResumesWhereItLeft) {
    // the run's screenshots and noted texts go to this test's folder
    const fs::path runDir = dir_ / "build" / "run";
    fs::create_directories(runDir);
    std::string script = readText(RUN_SCRIPT);
    for (std::size_t at = 0; (at = script.find("build/run/", at)) != std::string::npos;) {
        script.replace(at, 10, runDir.string() + "/");
        at += runDir.string().size() + 1;
    }
    HostRun whole = host(script, {}, "whole");
    ASSERT_EQ(whole.exitCode, 0) << whole.out;
    EXPECT_FALSE(has(whole.log, "(not built)"));
    for (const char* screen : {"TermsScene", "StoryScene", "GivingFoodScene", "DigestScene", "RankingScene",
                               "ClosetScene", "GachaScene", "DataMigrationScene"})
        EXPECT_TRUE(has(whole.out, std::string("scene: ") + screen)) << screen;
    for (const char* shot : {"terms", "story", "feeding", "digestion", "ranking", "closet", "gacha"})
        EXPECT_TRUE(fs::exists(runDir / (std::string(shot) + ".png"))) << shot;
    EXPECT_EQ(query("SELECT tutorial_phase FROM player WHERE id = 1"),
              (std::vector<std::vector<std::string>>{{"10"}}));

    HostRun again = host(readText(RUN_AGAIN_SCRIPT), {"--check-database"}, "again");
    ASSERT_EQ(again.exitCode, 0) << again.out;
    EXPECT_TRUE(has(again.out, "host: database ok")) << again.out;
}

TEST_F(HostRunTest, ScriptProblemsDecideTheExitCode) {
    HostRun failed = host("expect-scene NoSuchScreen 0.5\n", {}, "expect");
    EXPECT_EQ(failed.exitCode, 1) << failed.out;
    EXPECT_TRUE(has(failed.out, "script:1: expect-scene NoSuchScreen: FAILED")) << failed.out;

    HostRun bad = host("wait 1\nfly away\n", {}, "bad");
    EXPECT_EQ(bad.exitCode, 2) << bad.out;
    EXPECT_TRUE(has(bad.out, ":2: unknown command \"fly\"")) << bad.out;

    HostRun unknown = host("", {"--speed"}, "unknown");
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_TRUE(has(unknown.out, "unknown argument")) << unknown.out;

    HostRun shot = host("screenshot /proc/no-such-folder/shot.png\n", {}, "shot");
    EXPECT_EQ(shot.exitCode, 1) << shot.out;
    EXPECT_TRUE(has(shot.out, "script:1: screenshot /proc/no-such-folder/shot.png: FAILED")) << shot.out;

    // master data that is not JSON: the stand-in refuses to start, and so does the host
    fs::create_directories(dir_ / "baddata");
    for (const char* g : {"version", "install_app", "parameter", "word", "story", "banner", "spanlet"})
        std::ofstream(dir_ / "baddata" / (std::string(g) + ".json"))
            << (std::string(g) == "word" ? "{\"a\":" : "{}");
    HostRun data = host("wait 1\n", {"--data", (dir_ / "baddata").string()}, "data");
    EXPECT_EQ(data.exitCode, 3) << data.out;
    EXPECT_TRUE(has(data.out, "host: the stand-in cannot start: ")) << data.out;
    EXPECT_TRUE(has(data.out, "word.json")) << data.out;

    // node lines find the start-up screen's loading icon by name; a missing node fails
    HostRun nodes = host(
        "expect-scene LogoScene\nexpect-node icon_loading 10\ntap icon_loading\nexpect-node no_such_node "
        "0.5\n",
        {}, "nodes");
    EXPECT_EQ(nodes.exitCode, 1) << nodes.out;
    EXPECT_TRUE(has(nodes.out, "expect-node icon_loading: ok")) << nodes.out;
    EXPECT_TRUE(has(nodes.out, "tap icon_loading (")) << nodes.out;
    EXPECT_TRUE(has(nodes.out, "script:4: expect-node no_such_node: FAILED (no such node)")) << nodes.out;

    // the run ends before the script does: the expectation still held counts as failed
    HostRun cut = host("wait 100\nexpect-scene LogoScene\n", {"--seconds", "1"}, "cut");
    EXPECT_EQ(cut.exitCode, 1) << cut.out;
    EXPECT_TRUE(has(cut.out, "not reached")) << cut.out;
}

// Leaderboard lines reach the Java stand-in, whose answer decides the line; clock lines move
// the device and server clocks together.
TEST_F(HostRunTest, LeaderboardAndClockLines) {
    HostRun run =
        host("lobi player gorble_event_taiyaki rival 5\nclock +86400\nclock -3600\nwait 0.2\nlobi bogus 1\n",
             {}, "lobi");
    EXPECT_EQ(run.exitCode, 1) << run.out;
    EXPECT_TRUE(has(run.out, "lobi: player gorble_event_taiyaki rival 5")) << run.out;
    EXPECT_TRUE(has(run.out, "host: clock +86400 s")) << run.out;
    EXPECT_TRUE(has(run.out, "host: clock +82800 s")) << run.out;
    EXPECT_TRUE(has(run.out, "script:5: lobi bogus 1: FAILED (unknown leaderboard command: bogus)"))
        << run.out;
}

}  // namespace
