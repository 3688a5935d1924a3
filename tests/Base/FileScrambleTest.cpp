/*
 * Checks the byte scrambling of resource files, both as plain functions and as a filter on the
 * engine's file reads. A test stores bytes in a temporary folder, reads them back through the file
 * layer and compares them with the plain text. The file name alone decides whether a read is
 * unscrambled, so the name rules are tested first and then used again on real reads. The file
 * layer is a singleton, which the fixture resets around each test.
 */
#include "Base/FileScramble.h"

#include <gorble/BuildSettings.h>
#include <gtest/gtest.h>

#include "engine/files/FileUtils.h"
#include "support/TempDir.h"

namespace {

// Takes a copy, so the caller keeps the plain text. The same XOR serves both ways.
std::string scrambled(std::string plain) {
    FileScramble::xorBytes(reinterpret_cast<std::uint8_t*>(&plain[0]), plain.size());
    return plain;
}

class FileScrambleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp_.ok());
        // The reset comes before the root path and the filter are put in, so that both start from
        // a clean file layer.
        files()->reset();
        files()->setDefaultResourceRootPath(tmp_.path());
        FileScramble::installReadFilter();
    }
    void TearDown() override { files()->reset(); }
    static engine::FileUtils* files() { return engine::FileUtils::getInstance(); }
    void store(const std::string& name, const std::string& bytes) { tmp_.write(name, bytes); }
    testsupport::TempDir tmp_{"filescramble"};
};

}  // namespace

TEST_F(FileScrambleTest, ExtensionRules) {
    struct Case {
        std::string name;
        std::string extension;
        bool scrambled;
    };
    // The extension is what follows the last dot of the whole path, so "dir.v2/file" gives
    // "v2/file". Only ASCII letters are lowered. The space or NUL inside "d b" is dropped, giving
    // "db" and a plain file, but one right after the dot stays, and " db" counts as scrambled.
    const Case cases[] = {
        {"gorble.db", "db", false},
        {"X.DB", "db", false},
        {"copy.Db", "db", false},
        {"a.d b", "db", false},
        {std::string("a.d\0b", 5), "db", false},
        {"a. db", " db", true},
        {std::string("a.\0db", 5), std::string("\0db", 3), true},
        {"x.db.bak", "bak", true},
        {"dir.v2/file", "v2/file", true},
        {"noext", "", true},
        {"trailing.", "", true},
        {"csb/main_ui/popup_reward_03.csb", "csb", true},
        {"material/food/item_reward_01.png", "png", true},
        {"screenshot.jpg", "jpg", true},
        {"pic.\xC3\x84"
         "DB",
         "\xC3\x84"
         "db",
         true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileScramble::extensionOf(c.name), c.extension) << c.name;
        EXPECT_EQ(FileScramble::isScrambledName(c.name), c.scrambled) << c.name;
    }
}

TEST_F(FileScrambleTest, WholeFileReadsComeBackPlain) {
    // The NULs in the middle check that the length comes from the file and not from a string end.
    const std::string plain = std::string("plain content \x01\x02\xff", 17) + std::string(3, '\0') + "end";
    struct Case {
        const char* name;
        bool storedScrambled;
    };
    const Case cases[] = {
        {"gorble.db", false},
        {"UPPER.DB", false},
        {"a.d b", false},
        {"a. db", true},
        {"x.db.bak", true},
        {"dir.v2/file", true},
        {"noext", true},
        {"trailing.", true},
        {"csb/main_ui/popup_reward_03.csb", true},
        {"material/food/item_reward_01.png", true},
        {"screenshot.jpg", true},
    };
    for (const auto& c : cases) {
        const std::string stored = c.storedScrambled ? scrambled(plain) : plain;
        store(c.name, stored);
        const engine::Data first = files()->getDataFromFile(c.name);
        EXPECT_EQ(first.toString(), plain) << c.name;
        // the step never changes the stored file, so a second read gives the same bytes
        EXPECT_EQ(files()->getDataFromFile(c.name).toString(), plain) << c.name;
        // The raw read skips the filter and must give the bytes as they lie on disk.
        EXPECT_EQ(files()->getRawDataFromFile(c.name).toString(), stored) << c.name;
        // found through its full path too; the name as passed decides
        EXPECT_EQ(files()->getDataFromFile(tmp_.file(c.name)).toString(), plain) << c.name;
    }
}

TEST_F(FileScrambleTest, TextReadEndsWithAnUnscrambledNul) {
    const std::string text = "{\"key\":\"値\"}\n";
    store("csb/data.json", scrambled(text));
    const std::string got = files()->getStringFromFile("csb/data.json");
    // The stored file has no NUL at its end. If the filter also changed the one added for text,
    // the string would come back longer.
    EXPECT_EQ(got, text);
}

TEST_F(FileScrambleTest, EmptyAndMissingFilesGiveEmptyResults) {
    store("empty.png", "");
    EXPECT_TRUE(files()->getDataFromFile("empty.png").isNull());
    EXPECT_EQ(files()->getStringFromFile("empty.png"), "");
    EXPECT_TRUE(files()->getDataFromFile("missing.png").isNull());
    EXPECT_TRUE(files()->getDataFromFile("").isNull());
}

TEST_F(FileScrambleTest, XorIsItsOwnInverse) {
    // every byte value, the NUL first
    std::string bytes;
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    bytes += "abc";
    const std::string original = bytes;
    // 256 values and 3 more give an odd length, so a loop over wider words would have a tail to
    // handle.
    ASSERT_EQ(original.size(), 259u);
    FileScramble::xorBytes(reinterpret_cast<std::uint8_t*>(&bytes[0]), bytes.size());
    ASSERT_EQ(bytes.size(), original.size());
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[0]), gorble::build::kFileScrambleByte);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        EXPECT_EQ(static_cast<std::uint8_t>(bytes[i]),
                  static_cast<std::uint8_t>(original[i]) ^ gorble::build::kFileScrambleByte);
    }
    FileScramble::xorBytes(reinterpret_cast<std::uint8_t*>(&bytes[0]), bytes.size());
    EXPECT_EQ(bytes, original);
}
