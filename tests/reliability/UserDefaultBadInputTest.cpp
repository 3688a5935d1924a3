// Hostile key-value store files: the store reads empty (or the defaults of the keys it cannot
// use) and keeps the unreadable file aside byte for byte.
#include <climits>
#include <string>

#include <gtest/gtest.h>

#include "ReliabilitySupport.h"
#include "engine/files/UserDefault.h"

namespace {

using engine::UserDefault;

TEST(UserDefaultBadInput, UnreadableFilesReadEmptyAndAreKeptAside) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Most rows contain skip_count with the value 3, so a reader that salvaged part of a broken
    // file would be noticed by the checks below. The NUL row gives its length, 17, to keep the
    // bytes behind the NUL.
    const Case cases[] = {
        {"empty", ""},
        {"truncated", "{\"skip_count\":3,\"last_displayed_at\":\"2026-"},
        {"deep nesting", "{\"skip_count\":" + reliability::deepArrays(200000) + "}"},
        {"top level an array", "[{\"skip_count\":3}]"},
        {"top level a number", "3"},
        {"non-UTF-8 outside a string", "{\xff\"skip_count\":3}"},
        {"NUL inside", std::string("{\"skip_count\"\0:3}", 17)},
        {"number beyond a double", "{\"skip_count\":1e400}"},
        {"still scrambled",
         [] {
             std::string s = "{\"skip_count\":3}";
             for (auto& c : s) c = static_cast<char>(c ^ 0xA7);
             return s;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder per case keeps one case's .broken file from being found by the next.
        reliability::TempDir dir;
        const std::string file = dir.write("UserDefault.json", c.bytes);
        UserDefault store(file);
        EXPECT_FALSE(store.hasKey("skip_count"));
        // -5 differs from the 3 in the files, so it can only come from the default passed in.
        EXPECT_EQ(store.getIntegerForKey("skip_count", -5), -5);
        // Checked before anything is set or flushed, so the copy has to exist as soon as the file
        // has been read.
        EXPECT_EQ(reliability::readFile(file + ".broken"), c.bytes);
        store.setIntegerForKey("skip_count", 1);
        ASSERT_TRUE(store.flush());
        // A second store reads the value back from disk, which shows that the flush replaced the
        // unreadable file with a usable one.
        EXPECT_EQ(UserDefault(file).getIntegerForKey("skip_count"), 1);
        EXPECT_EQ(reliability::readFile(file + ".broken"), c.bytes)
            << "the next flush must not touch the kept file";
    }
}

TEST(UserDefaultBadInput, MembersOfTheWrongTypeOrRangeGiveTheDefault) {
    reliability::TempDir dir;
    const std::string file = dir.write(
        "UserDefault.json",
        R"({"obj":{"a":1},"arr":[1],"nul":null,"big":1e300,"neg":-1e300,"over":4294967296,"str":"12","ok":7,)"
        "\"bad\":\"\xc3\x28\"}");
    UserDefault store(file);
    EXPECT_EQ(store.getIntegerForKey("ok"), 7) << "the readable members are kept";
    // None of these is converted: the text "12" is not read as 12, and null counts as no value.
    for (const char* key : {"obj", "arr", "nul", "str"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(store.getIntegerForKey(key, -1), -1);
        EXPECT_EQ(store.getBoolForKey(key, true), true);
    }
    for (const char* key : {"big", "neg", "over"}) {
        SCOPED_TRACE(key);
        // 4294967296 is 2^32, which cut down to 32 bits would be 0. The default and the two int
        // limits are the only results accepted.
        const int v = store.getIntegerForKey(key, -1);
        EXPECT_TRUE(v == -1 || v == INT_MAX || v == INT_MIN) << v;  // never a wrapped value
    }
    EXPECT_EQ(store.getStringForKey("obj", "d"), "d");
    // 0xC3 opens a two-byte UTF-8 sequence that 0x28 cannot continue. Inside a string such bytes
    // are kept, whereas a stray 0xFF between tokens makes the whole file unreadable in the test
    // above.
    EXPECT_EQ(store.getStringForKey("bad", "d"), "\xc3\x28") << "texts are kept as stored";
}

}  // namespace
