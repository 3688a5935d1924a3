/*
 * Runs the file lookup, read and write calls against temporary folders, through the one FileUtils
 * instance that the tests share. A relative name is tried in each search path in order and then in
 * the resource root. Filtered reads are compared with raw ones, and writes are followed by reads
 * of the result. Since paths, filter and remembered lookups live in that shared instance, the
 * fixture resets it around each test.
 */
#include "engine/files/FileUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "engine/base/Log.h"
#include "support/TempDir.h"

using engine::FileUtils;
using testsupport::TempDir;

namespace {

// Built from the iterators, so NUL bytes inside the data stay part of the string.
std::string str(const FileUtils::Bytes& b) {
    return std::string(b.begin(), b.end());
}
std::string str(const engine::Data& d) {
    return d.toString();
}

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        fu_->reset();
        fu_->setDefaultResourceRootPath(root_.path());
        // The folder is not created here and the path has no closing slash;
        // WritablePathAndWriteHelpers relies on both to see the folder made and the "/" added.
        fu_->setWritablePath(writable_.path() + "w");
    }
    // Runs before the TempDir members are destroyed, so the shared instance is reset while its
    // folders still exist.
    void TearDown() override { fu_->reset(); }

    FileUtils* fu_ = FileUtils::getInstance();
    TempDir root_;
    TempDir writable_;
};

TEST_F(FileUtilsTest, LookupTriesSearchPathsInOrderThenRoot) {
    root_.write("a.txt", "root");
    root_.write("csb/a.txt", "csb");
    root_.write("sound/se/a.txt", "se");
    root_.write("sound/se/se_tap.mp3", "tap");
    root_.write("csb/main_ui/popup.csb", "popup");
    root_.write("only_root.png", "r");
    struct Case {
        std::vector<std::string> searchPaths;
        std::string name;
        std::string expectedRelative;  // "" = not found
    };
    // With "csb" and "sound/se" set, "csb/main_ui/popup.csb" would be csb/csb/main_ui/popup.csb
    // below the first path, which does not exist; the root at the end of the search finds it. The
    // swapped lists show that order alone decides which a.txt wins.
    const Case cases[] = {
        {{}, "a.txt", "a.txt"},
        {{"csb", "sound/se"}, "a.txt", "csb/a.txt"},
        {{"sound/se", "csb"}, "a.txt", "sound/se/a.txt"},
        {{"csb", "sound/se"}, "se_tap.mp3", "sound/se/se_tap.mp3"},
        {{"csb", "sound/se"}, "csb/main_ui/popup.csb", "csb/main_ui/popup.csb"},
        {{"csb", "sound/se"}, "only_root.png", "only_root.png"},
        {{"csb", "sound/se"}, "missing.png", ""},
        {{"csb"}, "", ""},
        {{"csb"}, "main_ui", ""},  // a folder is not a file
    };
    for (const auto& c : cases) {
        fu_->setSearchPaths(c.searchPaths);
        std::string expected = c.expectedRelative.empty() ? "" : root_.path() + c.expectedRelative;
        EXPECT_EQ(fu_->fullPathForFilename(c.name), expected) << c.name;
        EXPECT_EQ(fu_->isFileExist(c.name), !expected.empty()) << c.name;
    }
}

TEST_F(FileUtilsTest, AbsolutePathsAndAbsoluteSearchPathsComeFromTheFileSystem) {
    TempDir elsewhere;
    std::string abs = elsewhere.write("x/abs.bin", "outside");
    EXPECT_TRUE(fu_->isAbsolutePath(abs));
    EXPECT_FALSE(fu_->isAbsolutePath("csb/x.csb"));
    EXPECT_FALSE(fu_->isAbsolutePath(""));
    EXPECT_EQ(fu_->fullPathForFilename(abs), abs);
    EXPECT_EQ(str(fu_->getDataFromFile(abs)), "outside");
    EXPECT_EQ(fu_->fullPathForFilename(elsewhere.path() + "x/none.bin"), "");

    fu_->setSearchPaths({elsewhere.path() + "x"});
    EXPECT_EQ(fu_->fullPathForFilename("abs.bin"), abs);
    EXPECT_EQ(fu_->getFileSize("abs.bin"), 7);
    // -1 marks a missing file, since 0 is a real size for an empty one.
    EXPECT_EQ(fu_->getFileSize("none.bin"), -1);
}

TEST_F(FileUtilsTest, SearchPathListIsNormalisedAndAddSkipsDuplicates) {
    // Paths gain a closing "/", but "" stays empty, because "/" would turn the resource root into
    // the file system root.
    fu_->setSearchPaths({"csb", "sound/se/", ""});
    EXPECT_EQ(fu_->getSearchPaths(), (std::vector<std::string>{"csb/", "sound/se/", ""}));
    fu_->addSearchPath("material");
    fu_->addSearchPath("csb/");
    fu_->addSearchPath("first", true);
    EXPECT_EQ(fu_->getSearchPaths(),
              (std::vector<std::string>{"first/", "csb/", "sound/se/", "", "material/"}));
    EXPECT_EQ(fu_->getDefaultResourceRootPath(), root_.path());
}

TEST_F(FileUtilsTest, ReadFilterSeesWholeFileReadsOnlyAndNeverTheTextNul) {
    // The length is given because a plain literal would end at the NUL and leave only "ab".
    std::string content("ab\0cd", 5);
    std::string full = root_.write("csb/scene.csb", content);
    root_.write("empty.txt", "");
    fu_->setSearchPaths({"csb"});

    struct Seen {
        std::string name, fullPath, bytes;
    };
    std::vector<Seen> seen;
    fu_->setReadFilter([&](const std::string& name, const std::string& path, FileUtils::Bytes& bytes) {
        // Copies the bytes before they are changed, so seen holds what was read from disk. The XOR
        // works in place and the caller gets its result: 'a' (0x61) becomes 0x3B and the NUL
        // becomes 0x5A.
        seen.push_back({name, path, str(bytes)});
        for (auto& b : bytes) b ^= 0x5A;
    });
    std::string xored = content;
    for (auto& ch : xored) ch = static_cast<char>(ch ^ 0x5A);

    EXPECT_EQ(str(fu_->getDataFromFile("scene.csb")), xored);
    std::string text = fu_->getStringFromFile("scene.csb");
    EXPECT_EQ(text, xored);  // every byte kept, no NUL added to the content
    ASSERT_EQ(seen.size(), 2u);
    for (const auto& s : seen) {
        EXPECT_EQ(s.name, "scene.csb");
        EXPECT_EQ(s.fullPath, full);
        EXPECT_EQ(s.bytes, content);  // exact size: the text NUL is not passed
    }

    // Lookups, raw reads and empty files never reach the filter.
    seen.clear();
    EXPECT_TRUE(fu_->isFileExist("scene.csb"));
    EXPECT_EQ(fu_->getFileSize("scene.csb"), 5);
    EXPECT_EQ(str(fu_->getRawDataFromFile("scene.csb")), content);
    EXPECT_TRUE(fu_->getDataFromFile("empty.txt").isNull());
    EXPECT_EQ(fu_->getStringFromFile("empty.txt"), "");
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(root_.read("csb/scene.csb"), content);  // the stored file is unchanged

    // The filter refers to the local seen, so it is dropped before this test ends. The same read
    // now returns the stored bytes.
    fu_->setReadFilter(nullptr);
    EXPECT_EQ(fu_->getStringFromFile("scene.csb"), content);
}

TEST_F(FileUtilsTest, MissingFileGivesEmptyResultAndALogLine) {
    engine::Log::instance().clear();
    const std::string names[] = {"nowhere.png", "", "/definitely/not/here.txt"};
    for (const auto& n : names) {
        EXPECT_TRUE(fu_->getDataFromFile(n).isNull()) << n;
        EXPECT_EQ(fu_->getStringFromFile(n), "") << n;
        EXPECT_TRUE(fu_->getRawDataFromFile(n).isNull()) << n;
    }
    EXPECT_TRUE(engine::Log::instance().contains("nowhere.png"));
}

TEST_F(FileUtilsTest, WritablePathAndWriteHelpers) {
    std::string w = fu_->getWritablePath();
    EXPECT_EQ(w, writable_.path() + "w/");
    EXPECT_TRUE(fu_->isDirectoryExist(w));

    // Relative write targets are taken below the writable path.
    EXPECT_TRUE(fu_->writeStringToFile("hello", "note.txt"));
    EXPECT_EQ(writable_.read("w/note.txt"), "hello");
    EXPECT_TRUE(fu_->writeDataToFile(FileUtils::Bytes{0, 1, 2}, w + "bin.dat"));
    EXPECT_EQ(str(fu_->getDataFromFile(w + "bin.dat")), std::string("\0\1\2", 3));
    // A null Data can be written: it gives a file of 0 bytes, not a failure.
    EXPECT_TRUE(fu_->writeDataToFile(engine::Data(), w + "empty.dat"));
    EXPECT_EQ(fu_->getFileSize(w + "empty.dat"), 0);

    EXPECT_TRUE(fu_->createDirectory(w + "a/b/c"));
    EXPECT_TRUE(fu_->createDirectory(w + "a/b/c"));  // already there
    EXPECT_TRUE(fu_->isDirectoryExist(w + "a/b"));
    EXPECT_FALSE(fu_->isDirectoryExist(w + "a/x"));
    // Writing does not create parent folders; createDirectory has to come first.
    EXPECT_FALSE(fu_->writeStringToFile("x", w + "no/such/dir/f.txt"));
    EXPECT_FALSE(fu_->createDirectory(w + "note.txt/sub"));  // a file is in the way

    EXPECT_TRUE(fu_->writeStringToFile("old", w + "target.txt"));
    // The rename replaces the existing target, whose content goes from "old" to "hello".
    EXPECT_TRUE(fu_->renameFile(w + "note.txt", w + "target.txt"));
    EXPECT_EQ(fu_->getStringFromFile(w + "target.txt"), "hello");
    EXPECT_FALSE(fu_->isFileExist(w + "note.txt"));
    EXPECT_FALSE(fu_->renameFile(w + "note.txt", w + "again.txt"));

    EXPECT_TRUE(fu_->removeFile(w + "target.txt"));
    EXPECT_FALSE(fu_->isFileExist(w + "target.txt"));
    EXPECT_FALSE(fu_->removeFile(w + "target.txt"));
    EXPECT_FALSE(fu_->removeFile(w + "a"));  // folders are not removed by removeFile
}

TEST_F(FileUtilsTest, RelativeFolderLookupUsesSearchPaths) {
    root_.write("csb/main_ui/x.csb", "x");
    fu_->setSearchPaths({"csb"});
    // Found as csb/main_ui through the search path, while the longer name below is found from the
    // root.
    EXPECT_TRUE(fu_->isDirectoryExist("main_ui"));
    EXPECT_TRUE(fu_->isDirectoryExist("csb/main_ui"));
    EXPECT_FALSE(fu_->isDirectoryExist("x.csb"));
}

}  // namespace

namespace {

// A name found once resolves without the search, and still to the file the search would give
// after each change that can move it.
TEST_F(FileUtilsTest, RememberedLookupFollowsEveryChangeThatMovesTheFile) {
    const std::string w = fu_->getWritablePath();
    root_.write("sound/se/a.png", "se");
    root_.write("a.png", "root");
    fu_->setSearchPaths({w, "csb", "sound/se"});
    ASSERT_EQ(fu_->fullPathForFilename("a.png"), root_.path() + "sound/se/a.png");  // remembered now

    struct Step {
        const char* what;
        // Returns void because ASSERT_TRUE leaves its enclosing function without a value; a failed
        // one ends only the change, and the checks in the loop still run.
        std::function<void()> change;
        std::string expected;  // full path, "" = not found
    };
    // The steps build on each other, so their order matters. After csb/a.png is deleted the search
    // falls through to sound/se; then "" in front makes the root's own a.png win. The last step
    // moves the root to the parent of w, and by then neither that folder nor w holds an a.png.
    const Step steps[] = {
        {"unchanged", [] {}, root_.path() + "sound/se/a.png"},
        {"a file written here into an earlier folder",
         [this] { ASSERT_TRUE(fu_->writeStringToFile("w", "a.png")); }, w + "a.png"},
        {"that file removed here", [this] { ASSERT_TRUE(fu_->removeFile("a.png")); },
         root_.path() + "sound/se/a.png"},
        {"a file put into an earlier folder by another writer, then the search paths set again",
         [this, &w] {
             root_.write("csb/a.png", "csb");
             fu_->setSearchPaths({w, "csb", "sound/se"});
         },
         root_.path() + "csb/a.png"},
        {"the remembered file deleted by another writer",
         [this] { std::filesystem::remove(root_.path() + "csb/a.png"); }, root_.path() + "sound/se/a.png"},
        {"a search path added in front", [this] { fu_->addSearchPath("", true); }, root_.path() + "a.png"},
        {"another root", [this] { fu_->setDefaultResourceRootPath(writable_.path()); }, ""},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(fu_->fullPathForFilename("a.png"), step.expected) << step.what;
        // The data read must agree with the lookup; emptiness can stand for "not found" because
        // each a.png written here has content.
        EXPECT_EQ(str(fu_->getDataFromFile("a.png")).empty(), step.expected.empty()) << step.what;
    }
}

}  // namespace
