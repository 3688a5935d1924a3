/*
 * Exercises a key-value store that keeps typed values in memory and writes them to a JSON file
 * when flush() is called. The tests reopen the file in a second instance to see what was really
 * stored, and cover unusable files, mismatched types and a failed flush. The shared instance takes
 * its path from FileUtils, so the writable path has to be set before it is created.
 */
#include "engine/files/UserDefault.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/files/FileUtils.h"
#include "support/TempDir.h"

using engine::UserDefault;
using testsupport::TempDir;

namespace {

TEST(UserDefaultTest, ValuesSurviveANewInstanceAfterFlush) {
    TempDir dir;
    const std::string file = dir.path() + "ud.json";
    {
        UserDefault ud(file);
        EXPECT_EQ(ud.getDoubleForKey("last_displayed_at", -9999), -9999);
        EXPECT_EQ(ud.getIntegerForKey("debugMenuColorThemeId", 0), 0);
        ud.setDoubleForKey("skip_count", 3.0);
        ud.setDoubleForKey("last_displayed_at", 1766726400.125);
        ud.setIntegerForKey("neg", -42);
        ud.setIntegerForKey("max", std::numeric_limits<int>::max());
        ud.setStringForKey("name", "もぐもぐ \"quoted\"\n");
        ud.setBoolForKey("push", true);
        ud.setBoolForKey("gone", true);
        ud.deleteValueForKey("gone");
        EXPECT_TRUE(ud.flush());
        ud.setIntegerForKey("unflushed", 1);  // never flushed: must not survive
    }
    // The first instance is gone by now, so these values can come only from the file; the missing
    // "unflushed" also shows that destruction does not flush.
    UserDefault again(file);
    EXPECT_EQ(again.getDoubleForKey("skip_count", -1), 3.0);
    EXPECT_EQ(again.getDoubleForKey("last_displayed_at", -9999), 1766726400.125);
    EXPECT_EQ(again.getIntegerForKey("neg"), -42);
    EXPECT_EQ(again.getIntegerForKey("max"), std::numeric_limits<int>::max());
    EXPECT_EQ(again.getStringForKey("name"), "もぐもぐ \"quoted\"\n");
    EXPECT_TRUE(again.getBoolForKey("push", false));
    EXPECT_FALSE(again.hasKey("gone"));
    EXPECT_FALSE(again.hasKey("unflushed"));
    EXPECT_EQ(dir.read("ud.json.tmp"), "");  // temp file renamed away
}

TEST(UserDefaultTest, TypeMismatchesGiveTheDefault) {
    TempDir dir;
    UserDefault ud(dir.path() + "ud.json");
    ud.setStringForKey("s", "12");
    ud.setIntegerForKey("i", 7);
    ud.setDoubleForKey("d", 2.75);
    ud.setBoolForKey("b", true);
    EXPECT_EQ(ud.getIntegerForKey("s", -1), -1);
    EXPECT_EQ(ud.getBoolForKey("i", false), false);
    EXPECT_EQ(ud.getStringForKey("b", "def"), "def");
    EXPECT_EQ(ud.getDoubleForKey("i"), 7.0);  // numbers convert
    // The fraction is cut off, not rounded: 2.75 gives 2.
    EXPECT_EQ(ud.getIntegerForKey("d"), 2);
    // JSON has no form for NaN or infinity; refusing both keeps the old 2.75 and lets the flush
    // succeed.
    ud.setDoubleForKey("d", std::nan(""));  // not stored
    ud.setDoubleForKey("d", INFINITY);
    EXPECT_EQ(ud.getDoubleForKey("d"), 2.75);
    EXPECT_TRUE(ud.flush());
}

TEST(UserDefaultTest, BrokenFileReadsAsEmptyAndIsKeptAside) {
    struct Case {
        const char* name;
        std::string content;
    };
    // "truncated" holds a complete skip_count before the break, yet nothing of it may be loaded.
    // "huge number" is well-formed JSON whose value exceeds the range of a double.
    const Case cases[] = {
        {"garbage", "\x01\x02not json at all"}, {"truncated", "{\"skip_count\": 3.0, \"na"},
        {"not an object", "[1, 2, 3]"},         {"empty", ""},
        {"huge number", "{\"i\": 1e999999}"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("ud.json", c.content);
        UserDefault ud(dir.path() + "ud.json");
        EXPECT_FALSE(ud.hasKey("skip_count")) << c.name;
        EXPECT_EQ(ud.getDoubleForKey("skip_count", -9999), -9999) << c.name;
        EXPECT_EQ(dir.read("ud.json.broken"), c.content) << c.name;
        ud.setIntegerForKey("k", 5);
        EXPECT_TRUE(ud.flush()) << c.name;
        EXPECT_EQ(UserDefault(dir.path() + "ud.json").getIntegerForKey("k"), 5) << c.name;
    }
}

TEST(UserDefaultTest, SharedInstanceLivesInTheWritablePath) {
    TempDir dir;
    auto* fu = engine::FileUtils::getInstance();
    fu->setWritablePath(dir.path());
    // Drops an instance that may have been created with another path, so the next getInstance()
    // takes the path just set.
    UserDefault::destroyInstance();
    UserDefault* ud = UserDefault::getInstance();
    EXPECT_EQ(ud->getFilePath(), dir.path() + "UserDefault.json");
    ud->setBoolForKey("flag", true);
    EXPECT_TRUE(ud->flush());
    // Forces the next getInstance() to load from the file, which finds the flag because of the
    // flush before it.
    UserDefault::destroyInstance();
    EXPECT_TRUE(UserDefault::getInstance()->getBoolForKey("flag"));
    UserDefault::destroyInstance();
    fu->reset();
}

TEST(UserDefaultTest, FlushIntoMissingFolderFailsWithoutCrash) {
    TempDir dir;
    UserDefault ud(dir.path() + "missing/ud.json");
    ud.setIntegerForKey("k", 1);
    // The folder "missing" is not made by the test, and flush() does not make it either.
    EXPECT_FALSE(ud.flush());
    EXPECT_EQ(ud.getIntegerForKey("k"), 1);  // still in memory
}

}  // namespace
