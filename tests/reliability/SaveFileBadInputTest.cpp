// Hostile replacement saves (a transferred file before it replaces the game's): each is
// refused, and neither the candidate nor anything beside it is changed or created.
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "DataModel/DAO/DatabaseFile.h"
#include "DataModel/DAO/PlayerDAO.h"
#include "DataModel/DbTestSupport.h"
#include "DataModel/Entity/PlayerEntity.h"
#include "ReliabilitySupport.h"

namespace {

using dbtest::RawDb;

TEST(SaveFileBadInput, EveryHostileCandidateIsRefusedAndLeftAsItIs) {
    dbtest::TempDir dir;
    {
        PlayerDAO<PlayerEntity> dao;
        dao.setDBPath(dir.file("good.db"));
        ASSERT_EQ(dao.createTable(), 0);
    }
    ASSERT_EQ(DatabaseFile::verifyFile(dir.file("good.db")), SQLITE_OK) << "the table's base file must pass";
    // These bytes are the source of the damaged copies below, so they are read only after the file
    // has passed verification.
    const std::string good = dbtest::readBytes(dir.file("good.db"));
    // Keeps the 1024-byte prefix used below a real truncation, at most half of the file.
    ASSERT_GE(good.size(), 2048u);
    {
        RawDb view(dir.file("view.db"));
        view.exec("CREATE TABLE player (id INTEGER PRIMARY KEY); CREATE VIEW v AS SELECT * FROM player;");
        // Here the name player exists but belongs to a view over p, while view.db has a real
        // player table with an extra view beside it.
        RawDb playerView(dir.file("player_view.db"));
        playerView.exec("CREATE TABLE p (id); CREATE VIEW player AS SELECT * FROM p;");
    }
    std::size_t pageSize = 0;
    {
        RawDb raw(dir.file("good.db"));
        pageSize = static_cast<std::size_t>(std::stoul(raw.scalar("PRAGMA page_size;")));
    }
    // A whole number of pages means that size minus pageSize is the exact start of the last page.
    ASSERT_EQ(good.size() % pageSize, 0u);
    // the header and cell pointers of the last page: the cipher garbles the whole block
    std::string lastPage = good;
    // Changes 32 bytes in place and keeps the length. With 8192 bytes and 4096-byte pages, these
    // are bytes 4096 to 4127.
    for (std::size_t i = lastPage.size() - pageSize; i < lastPage.size() - pageSize + 32; ++i)
        lastPage[i] ^= 0x33;
    std::string firstPage = good;
    // Flips one bit just past SQLite's 100-byte database header, so the size stays right and only
    // the content is off.
    firstPage[100] ^= 0x01;
    reliability::TempDir made;
    struct Case {
        const char* what;
        std::string path;
    };
    // Building this table also writes the files, so it must come before the snapshots. The plain
    // header case passes length 16 to keep the NUL that ends SQLite's magic text, and 4080 zeros
    // fill it up to 4096 bytes.
    const Case cases[] = {
        {"empty file", made.write("empty.db", "")},
        {"one byte", made.write("one.db", "S")},
        {"first page only", made.write("first_page.db", good.substr(0, 1024))},
        {"cut inside a page", made.write("cut.db", good.substr(0, good.size() - 100))},
        {"last page damaged", made.write("last_page.db", lastPage)},
        {"first page damaged", made.write("first_page_bit.db", firstPage)},
        {"a view beside the player table", dir.file("view.db")},
        {"player is a view", dir.file("player_view.db")},
        {"plain SQLite header", made.write("header.db", std::string("SQLite format 3\0", 16) + std::string(4080, '\0'))},
        {"non-UTF-8 bytes", made.write("bytes.db", std::string(4096, '\xff'))},
        {"a folder", [&] {
             // The folder is made while the table is built. Snapshots list regular files only, so
             // it adds no entry to them.
             std::filesystem::create_directories(made.file("folder.db"));
             return made.file("folder.db");
         }()},
    };
    // Taken once all candidates exist and before the first verification. A changed byte, a new
    // file or a removed one makes the later comparison fail.
    const auto before = reliability::snapshot(dir.path());
    const auto beforeMade = reliability::snapshot(made.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NE(DatabaseFile::verifyFile(c.path), SQLITE_OK);
    }
    EXPECT_EQ(reliability::snapshot(dir.path()), before);
    EXPECT_EQ(reliability::snapshot(made.path()), beforeMade);
    // These are the suffixes SQLite gives its rollback journal, write-ahead log and shared-memory
    // files, which opening a database can leave beside it.
    for (const char* side : {"-journal", "-wal", "-shm"})
        EXPECT_FALSE(std::filesystem::exists(made.file("empty.db") + side)) << side;
}

}  // namespace
