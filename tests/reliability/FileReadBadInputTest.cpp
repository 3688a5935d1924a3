// The unscramble step of the whole-file read against the packer: for odd names the two must
// agree on what is scrambled, or a packaged file reads back as garbage.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include <gorble/BuildSettings.h>

#include "Base/FileScramble.h"
#include "ReliabilitySupport.h"
#include "engine/files/FileUtils.h"

namespace {

TEST(FileReadBadInput, PackedFilesReadBackAsTheirSourceWhateverTheName) {
    reliability::TempDir src, out;
    static const char kBytes[] = "{\"root\":{\"kind\":\"Node\"}}\n\0\xff\xfe tail";
    const std::string content(kBytes, sizeof kBytes - 1);
    const char* names[] = {"pic.png",
                           "save.db",
                           "SAVE.DB",
                           "odd.Db",
                           "blank.db ",
                           "nul_ext.d b",
                           "x.db.png",
                           "dir.db/pic",
                           "folder.png/x.db",
                           "noext",
                           "trailing.",
                           "sound/se/tap.mp3",
                           "\xc3\xa9t\xc3\xa9.png"};
    std::string args;
    for (const char* name : names) {
        src.write(name, content);
        args += " '" + std::string(name) + "'";
    }
    char byte[8];
    std::snprintf(byte, sizeof byte, "0x%02X", gorble::build::kFileScrambleByte);
    const std::string cmd = std::string(CSBPACK_PATH) + " --byte " + byte + " --src-root '" + src.path() +
                            "' --out-root '" + out.path() + "'" + args;
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;

    auto* files = engine::FileUtils::getInstance();
    files->reset();
    files->setDefaultResourceRootPath(out.path());
    FileScramble::installReadFilter();
    for (const char* name : names) {
        SCOPED_TRACE(name);
        if (std::string(name).rfind("sound/", 0) == 0) continue;  // sounds are played by path, never read
        EXPECT_EQ(files->getDataFromFile(name).toString(), content);
        EXPECT_EQ(files->getStringFromFile(name), content);
    }
    files->reset();
}

// Files the reader cannot use give an empty result and a log line, whatever their name.
TEST(FileReadBadInput, UnusableNamesGiveAnEmptyResult) {
    reliability::TempDir dir;
    dir.write("pkg/empty.png", "");
    dir.write("pkg/csb/sub/x.csb", "x");
    auto* files = engine::FileUtils::getInstance();
    files->reset();
    files->setDefaultResourceRootPath(dir.path() + "pkg");
    FileScramble::installReadFilter();
    for (const std::string name : {"", "missing.png", "empty.png", "csb", "csb/sub", "/nonexistent/x.png"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(files->getDataFromFile(name).isNull());
        EXPECT_EQ(files->getStringFromFile(name), "");
    }
    files->reset();
}

}  // namespace
