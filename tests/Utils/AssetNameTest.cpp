/*
 * Runs one table of names through both functions: isBareName() tells whether a name is a plain
 * file name, and bareOrEmpty() returns the accepted name or an empty string. Separators, blanks,
 * doubled dots, non-ASCII characters and a leading dot or hyphen all lead to refusal.
 */
#include "Utils/AssetName.h"

#include <gtest/gtest.h>

namespace {

TEST(AssetNameTest, OnlyBareNamesChooseAFile) {
    struct Case {
        const char* name;
        bool bare;
    };
    const Case cases[] = {
        {"bg_01.png", true},
        {"tutorial_09.png", true},
        {"_x", true},
        {"0", true},
        {"a-b.c-d.png", true},
        {"", false},
        {"../gorble.db", false},
        {"..", false},
        {"a..png", false},
        {"/etc/passwd", false},
        {"sub/bg.png", false},
        {"sub\\bg.png", false},
        {".hidden.png", false},
        {"-x.png", false},
        {"bg 01.png", false},
        {"bg_01.png\n", false},
        {"bg_01.png%2F", false},
        {"画像.png", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AssetName::isBareName(c.name), c.bare) << c.name;
        EXPECT_EQ(AssetName::bareOrEmpty(c.name), c.bare ? std::string(c.name) : std::string()) << c.name;
    }
}

}  // namespace
