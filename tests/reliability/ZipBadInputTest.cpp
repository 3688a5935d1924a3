// Downloaded archives whose damage is in what they claim rather than in their structure:
// entry names that point elsewhere, inflation bombs. The reader works in memory only.
#include <zlib.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MasterData.h"
#include "ReliabilitySupport.h"
#include "engine/base/Data.h"
#include "engine/files/FileUtils.h"
#include "engine/zip/ZipFile.h"

namespace {

using engine::Data;
using engine::ZipFile;

TEST(ZipBadInput, EntryNamesNeverReachTheFileSystem) {
    reliability::TempDir dir;
    auto* files = engine::FileUtils::getInstance();
    files->reset();
    files->setWritablePath(dir.path());
    files->setDefaultResourceRootPath(dir.path());
    dir.write("keep/gorble.db", "save");
    const auto before = reliability::snapshot(dir.path());
    const std::vector<std::string> names = {"../../gorble.db", "/etc/passwd", "keep/../../x.json",
                                            "\xff\xfe.json", std::string(4000, 'n')};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string zip = standin::makeZip(name, "{\"a\":1}");
        ASSERT_FALSE(zip.empty());
        Data out;
        std::string read;
        ASSERT_TRUE(ZipFile::readFirstEntry(Data::fromString(zip), out, &read));
        EXPECT_EQ(out.toString(), "{\"a\":1}");
    }
    EXPECT_EQ(reliability::snapshot(dir.path()), before);
    files->reset();
}

TEST(ZipBadInput, InflationBombIsRefusedBeforeItIsInflated) {
    // 64 MiB + 1 of zeros deflate to some 64 KiB: the declared size alone must refuse it
    const std::string zeros(static_cast<std::size_t>(ZipFile::kMaxEntrySize) + 1, '\0');
    const std::string bomb = standin::makeZip("bomb.json", zeros);
    ASSERT_FALSE(bomb.empty());
    ASSERT_LT(bomb.size(), 1u << 20);
    Data out = Data::fromString("stale");
    EXPECT_FALSE(ZipFile::readFirstEntry(Data::fromString(bomb), out));
    EXPECT_TRUE(out.isNull());

    // exactly at the cap still reads
    const std::string atCap = standin::makeZip("cap.json", zeros.substr(0, zeros.size() - 1));
    EXPECT_TRUE(ZipFile::readFirstEntry(Data::fromString(atCap), out));
    EXPECT_EQ(out.getSize(), ZipFile::kMaxEntrySize);
}

}  // namespace
