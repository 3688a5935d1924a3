// The host's command line and script language.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "HostOptions.h"
#include "HostScript.h"

namespace {

using host::HostOptions;
using host::ScriptCommand;
using Kind = ScriptCommand::Kind;

// Puts a program name in front of the arguments, as in a real argv, and passes the array to the
// host's option parser; args is taken by value, so the insertion leaves a test's own table
// untouched. The option tests go through this helper and then look at the filled options, the
// error text and the help flag. The script tests skip it and hand text straight to parseScript,
// checking the resulting commands field by field, or the start of the error for a bad line.
bool parse(std::vector<const char*> args, HostOptions& out, std::string& error, bool& help) {
    args.insert(args.begin(), "gorble-host");
    return host::parseOptions(static_cast<int>(args.size()), args.data(), out, error, help);
}

TEST(HostOptionsTest, EveryOptionIsRead) {
    HostOptions o;
    std::string error;
    // Starts as true so that the check for false below proves the parser writes the flag itself,
    // even when no help option is given.
    bool help = true;
    ASSERT_TRUE(parse({"--writable",
                       "w",
                       "--script",
                       "s.txt",
                       "--seconds",
                       "12.5",
                       "--fast",
                       "--check-database",
                       "--fail",
                       "/prd/word=500",
                       "--fail",
                       "/api/st=hang",
                       "--port",
                       "18080",
                       "--store",
                       "st",
                       "--assets",
                       "a",
                       "--data",
                       "d",
                       "--log",
                       "l",
                       "--language",
                       "ja"},
                      o, error, help))
        << error;
    EXPECT_FALSE(help);
    EXPECT_EQ(o.writableDir, "w");
    EXPECT_EQ(o.scriptFile, "s.txt");
    EXPECT_DOUBLE_EQ(o.seconds, 12.5);
    EXPECT_TRUE(o.fast);
    EXPECT_TRUE(o.checkDatabase);
    EXPECT_TRUE(o.standIn);
    // --fail may be repeated: each use adds a pair in command-line order, split at "=", so
    // "/prd/word=500" becomes the route "/prd/word" and the mode Status500.
    ASSERT_EQ(o.failures.size(), 2u);
    EXPECT_EQ(o.failures[0].first, "/prd/word");
    EXPECT_EQ(o.failures[0].second, standin::FailMode::Status500);
    EXPECT_EQ(o.failures[1].second, standin::FailMode::Hang);
    EXPECT_EQ(o.port, 18080);
    EXPECT_EQ(o.storeDir, "st");
    EXPECT_EQ(o.assetsDir, "a");
    EXPECT_EQ(o.dataDir, "d");
    EXPECT_EQ(o.logFile, "l");
    EXPECT_EQ(o.language, "ja");

    // A fresh object, so the checks that follow see defaults. seconds stays below zero when it is
    // not given, a value the command line cannot produce because "--seconds -1" is refused.
    HostOptions d;
    ASSERT_TRUE(parse({"--no-stand-in"}, d, error, help));
    EXPECT_FALSE(d.standIn);
    EXPECT_LT(d.seconds, 0);
    EXPECT_FALSE(d.fast);
    EXPECT_FALSE(d.checkDatabase);
    // Asking for help counts as a successful parse, so a caller has to look at the flag as well as
    // at the return value.
    ASSERT_TRUE(parse({"-h"}, d, error, help));
    EXPECT_TRUE(help);
}

TEST(HostOptionsTest, BadArgumentsAreRefusedWithTheirReason) {
    struct Case {
        std::vector<const char*> args;
        const char* mentions;
    };
    const Case cases[] = {
        {{"--seconds"}, "needs a value"},
        {{"--seconds", "soon"}, "--seconds"},
        {{"--seconds", "-1"}, "--seconds"},
        {{"--port", "70000"}, "--port"},
        {{"--port", "1.5"}, "--port"},
        {{"--fail", "/prd/word"}, "ROUTE=MODE"},
        {{"--fail", "/prd/word=slow"}, "ROUTE=MODE"},
        {{"--fail", "prd/word=500"}, "ROUTE=MODE"},
        {{"--fail", "=500"}, "ROUTE=MODE"},
        {{"--no-stand-in", "--fail", "/api/st=500"}, "needs the stand-in"},
        {{"--writable", ""}, "needs a value"},
        {{"--speed", "2"}, "unknown argument"},
        {{"--language"}, "needs a value"},
    };
    for (const auto& c : cases) {
        HostOptions o;
        std::string error;
        bool help = false;
        EXPECT_FALSE(parse(c.args, o, error, help)) << c.args[0];
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
}

TEST(HostScriptTest, EveryCommandParses) {
    const char* text =
        "# start\n"
        "wait 1.5\n"
        "\n"
        "touch down 320 200   # finger\n"
        "touch move 330.5 260\n"
        "touch up 340 300\n"
        "tilt -0.5 0 -1\n"
        "background\n"
        "foreground\n"
        "screenshot out/shot.PNG\n"
        "expect-scene LogoScene\n"
        "expect-scene GivingFoodScene 5\n"
        "expect-log next screen: TermsScene\n"
        "lobi player gorble_event_taiyaki たいやき王  1200 \n"
        "clock +86400\n"
        "clock -30.5\n"
        "monkey 90.5 4294967295\n"
        "chain\n"
        "chain 12\n"
        "play until StoryScene\n"
        "play until GivingFoodScene 60\n"
        "debug-menu\n";
    std::vector<ScriptCommand> cmds;
    std::string error;
    ASSERT_TRUE(host::parseScript(text, cmds, error)) << error;
    ASSERT_EQ(cmds.size(), 20u);
    const Kind kinds[] = {Kind::Wait,        Kind::TouchDown,   Kind::TouchMove,  Kind::TouchUp,
                          Kind::Tilt,        Kind::Background,  Kind::Foreground, Kind::Screenshot,
                          Kind::ExpectScene, Kind::ExpectScene, Kind::ExpectLog,  Kind::Lobi,
                          Kind::Clock,       Kind::Clock};
    // The table covers the first 14 commands; the kinds of the other six are checked below beside
    // their arguments, or left to the index where a kind repeats.
    for (std::size_t i = 0; i < 14; ++i) EXPECT_EQ(cmds[i].kind, kinds[i]) << i;
    EXPECT_DOUBLE_EQ(cmds[0].a, 1.5);
    EXPECT_EQ(cmds[0].line, 2);
    EXPECT_EQ(cmds[1].line, 4);
    EXPECT_DOUBLE_EQ(cmds[2].a, 330.5);
    EXPECT_DOUBLE_EQ(cmds[2].b, 260);
    EXPECT_DOUBLE_EQ(cmds[4].a, -0.5);
    EXPECT_DOUBLE_EQ(cmds[4].c, -1);
    EXPECT_EQ(cmds[7].text, "out/shot.PNG");
    EXPECT_EQ(cmds[8].text, "LogoScene");
    // A time-out left out of the script is filled in while parsing, so a holds a usable number
    // either way.
    EXPECT_DOUBLE_EQ(cmds[8].a, host::kDefaultExpectTimeout);
    EXPECT_DOUBLE_EQ(cmds[9].a, 5);
    EXPECT_EQ(cmds[10].kind, Kind::ExpectLog);
    EXPECT_EQ(cmds[10].text, "next screen: TermsScene");
    // Only the outer spaces are trimmed; the double space before 1200 stays, because the rest of
    // the line is kept as written.
    EXPECT_EQ(cmds[11].text, "player gorble_event_taiyaki たいやき王  1200");
    EXPECT_DOUBLE_EQ(cmds[12].a, 86400);
    EXPECT_DOUBLE_EQ(cmds[13].a, -30.5);
    EXPECT_EQ(cmds[14].kind, Kind::Monkey);
    EXPECT_DOUBLE_EQ(cmds[14].a, 90.5);
    // b also carries signed and fractional values such as drag offsets, so the seed is cast back
    // before comparing. 4294967295 is the largest 32-bit seed; the bad-line test refuses
    // 4294967296.
    EXPECT_EQ(static_cast<std::uint32_t>(cmds[14].b), 4294967295u);
    EXPECT_EQ(cmds[15].kind, Kind::Chain);
    EXPECT_DOUBLE_EQ(cmds[15].a, host::kDefaultExpectTimeout);
    EXPECT_DOUBLE_EQ(cmds[16].a, 12);
    EXPECT_EQ(cmds[17].kind, Kind::Play);
    EXPECT_EQ(cmds[17].text, "StoryScene");
    EXPECT_DOUBLE_EQ(cmds[17].a, host::kDefaultPlayTimeout);
    EXPECT_EQ(cmds[18].text, "GivingFoodScene");
    EXPECT_DOUBLE_EQ(cmds[18].a, 60);
    EXPECT_EQ(cmds[19].kind, Kind::DebugMenu);
}

TEST(HostScriptTest, NodeLinesNameTheirNode) {
    const char* text =
        "tap btn_start\n"
        "press  panel_touch \n"
        "release\n"
        "drag list_costume 0 -300\n"
        "drag list_costume 10.5 20 1.5\n"
        "expect-node popup_get\n"
        "expect-node popup_get 4\n"
        "expect-text Text_value  残り 3 回 \n"
        "type ぺるの 2 \n"
        "type @build/run/code.txt\n"
        "return\n"
        "save-text code build/run/code.txt\n";
    std::vector<ScriptCommand> cmds;
    std::string error;
    ASSERT_TRUE(host::parseScript(text, cmds, error)) << error;
    // One expected command per script line. Fields a command does not use are expected to be zero
    // or empty, so a value put in the wrong field fails too.
    struct Want {
        Kind kind;
        const char* node;
        double a, b, c;
        const char* text;
    };
    // For drag, a and b are the offsets and c the seconds, while for the expect and save-text
    // lines a is the time-out. The "@" of a type line stays in the text: parsing does not open the
    // file it names.
    const Want want[] = {
        {Kind::Tap, "btn_start", 0, 0, 0, ""},
        {Kind::Press, "panel_touch", 0, 0, 0, ""},
        {Kind::Release, "", 0, 0, 0, ""},
        {Kind::Drag, "list_costume", 0, -300, host::kDefaultDragSeconds, ""},
        {Kind::Drag, "list_costume", 10.5, 20, 1.5, ""},
        {Kind::ExpectNode, "popup_get", host::kDefaultExpectTimeout, 0, 0, ""},
        {Kind::ExpectNode, "popup_get", 4, 0, 0, ""},
        {Kind::ExpectText, "Text_value", host::kDefaultExpectTimeout, 0, 0, "残り 3 回"},
        {Kind::Type, "", 0, 0, 0, "ぺるの 2"},
        {Kind::Type, "", 0, 0, 0, "@build/run/code.txt"},
        {Kind::Return, "", 0, 0, 0, ""},
        {Kind::SaveText, "code", host::kDefaultExpectTimeout, 0, 0, "build/run/code.txt"},
    };
    // Has to stop the test on a mismatch, since the loop runs over cmds and would read past the
    // end of want if there were more commands than rows.
    ASSERT_EQ(cmds.size(), std::size(want));
    for (std::size_t i = 0; i < cmds.size(); ++i) {
        EXPECT_EQ(cmds[i].kind, want[i].kind) << i;
        EXPECT_EQ(cmds[i].node, want[i].node) << i;
        EXPECT_DOUBLE_EQ(cmds[i].a, want[i].a) << i;
        EXPECT_DOUBLE_EQ(cmds[i].b, want[i].b) << i;
        EXPECT_DOUBLE_EQ(cmds[i].c, want[i].c) << i;
        EXPECT_EQ(cmds[i].text, want[i].text) << i;
    }
}

TEST(HostScriptTest, ABadLineIsReportedWithItsNumber) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"wait\n", "1: wait"},
        {"wait -1\n", "1: wait"},
        {"wait 1s\n", "1: wait"},
        {"# ok\nwait 1\ntouch press 1 2\n", "3: touch"},
        {"touch down 1\n", "1: touch"},
        {"tilt 1 2\n", "1: tilt"},
        {"background now\n", "1: background"},
        {"screenshot shot.jpg\n", "1: screenshot"},
        {"screenshot\n", "1: screenshot"},
        {"expect-scene\n", "1: expect-scene"},
        {"expect-scene Logo Scene 3\n", "1: expect-scene"},
        {"expect-scene LogoScene soon\n", "1: bad time-out"},
        {"expect-log\n", "1: expect-log"},
        {"jump 3\n", "1: unknown command"},
        {"lobi\n", "1: lobi"},
        {"clock 60\n", "1: clock"},
        {"clock +\n", "1: clock"},
        {"clock +1 +2\n", "1: clock"},
        {"tap\n", "1: tap"},
        {"type\n", "1: type"},
        {"tap a b\n", "1: tap"},
        {"tap //btn\n", "1: tap"},
        {"press\n", "1: press"},
        {"release now\n", "1: release"},
        {"drag list 10\n", "1: drag"},
        {"drag list 10 up\n", "1: drag"},
        {"drag list 10 20 -1\n", "1: drag"},
        {"expect-node\n", "1: expect-node"},
        {"expect-node popup soon\n", "1: bad time-out"},
        {"expect-text Text_value\n", "1: expect-text"},
        {"monkey 60\n", "1: monkey"},
        {"monkey 0 7\n", "1: monkey"},
        {"monkey -5 7\n", "1: monkey"},
        {"monkey 60 1.5\n", "1: monkey"},
        {"monkey 60 -1\n", "1: monkey"},
        {"monkey 60 4294967296\n", "1: monkey"},
        {"monkey 60 seven\n", "1: monkey"},
        {"monkey 60 7 9\n", "1: monkey"},
        {"return now\n", "1: return"},
        {"chain soon\n", "1: chain"},
        {"debug-menu now\n", "1: debug-menu"},
        {"chain 5 6\n", "1: chain"},
        {"chain -1\n", "1: chain"},
        {"play StoryScene\n", "1: play"},
        {"play until\n", "1: play"},
        {"play until Story/Scene\n", "1: play"},
        {"play until StoryScene -1\n", "1: play"},
        {"play until StoryScene 5 6\n", "1: play"},
        {"save-text code\n", "1: save-text"},
        {"save-text code a b\n", "1: save-text"},
        {"save-text //code a\n", "1: save-text"},
    };
    for (const auto& c : cases) {
        std::vector<ScriptCommand> cmds;
        std::string error;
        EXPECT_FALSE(host::parseScript(c.text, cmds, error)) << c.text;
        // rfind from position 0 can match only at the very start, so this is a prefix test. A
        // plain find would accept "11: wait" for "1: wait", and the wording after the prefix stays
        // free to change.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " -> " << error;
    }
}

}  // namespace

namespace {

// The run's own scripts parse, so scripts/run fails on the game, not on a typo.
TEST(HostScriptTest, TheRunScriptsParse) {
    for (const char* name : {"scripts/run.script", "scripts/transfer.script"}) {
        std::ifstream in(std::string(GORBLE_TEST_SOURCE_DIR) + "/" + name);
        // A file that did not open would read as empty text, so the test stops here and names the
        // file rather than blaming the parser.
        ASSERT_TRUE(in) << name;
        // The extra parentheses around the first iterator keep this from being read as a function
        // declaration.
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<ScriptCommand> cmds;
        std::string error;
        EXPECT_TRUE(host::parseScript(text, cmds, error)) << name << ": " << error;
        // Comments and blank lines yield no commands, so a successful parse alone would not show
        // that the script does anything.
        EXPECT_FALSE(cmds.empty()) << name;
    }
}

}  // namespace
