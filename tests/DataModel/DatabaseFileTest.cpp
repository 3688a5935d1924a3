/*
 * Checks that the game's database is an encrypted SQLite file, and how the code behaves with files
 * it cannot read. Tests write a file from one side, through a DAO or a RawDb connection, and
 * examine it from the other. A RawDb opened without a key argument can read the game's files.
 * Writers sit in inner blocks where the file is used again afterwards, so that they are closed
 * before its bytes are read or another connection opens it.
 */
#include <sqlite3.h>

#include <gtest/gtest.h>

#include "DataModel/DAO/DatabaseFile.h"
#include "DataModel/Entity/FoodEntity.h"
#include "DataModel/Entity/PlayerEntity.h"
#include "DbTestSupport.h"
#include "engine/files/FileUtils.h"

namespace {

using dbtest::RawDb;
using dbtest::TempDir;

constexpr const char* kOtherKey = "ZyXwVuTsRqPoNmLkJiHgFeDcBaQ";  // 27 letters, not the build's

TEST(DatabaseFile, WritesAes128LegacyFileThatAPlainConnectionReadsWithTheKey) {
    TempDir dir;
    {
        PlayerDAO<PlayerEntity> dao;
        ASSERT_EQ(dao.createTable(), 0);
    }
    const std::string bytes = dbtest::readBytes(dir.db());
    ASSERT_GE(bytes.size(), 4096u);
    // An unencrypted SQLite file begins with this 16-byte text, so finding it would mean that page
    // 1 was written in the clear.
    EXPECT_NE(bytes.substr(0, 16), std::string("SQLite format 3\0", 16));
    // legacy mode encrypts page 1 whole: the plain header's page-size and payload-fraction
    // bytes (offsets 16..23) do not show either
    const std::string plainTail("\x01\x01\x00\x40\x20\x20", 6);
    EXPECT_NE(bytes.substr(18, 6), plainTail);

    RawDb raw(dir.db());
    // No row has been inserted by the test: createTable itself puts row 1 into player, with
    // bgm_volume 80.
    EXPECT_EQ(raw.scalar("SELECT count(*) FROM player;"), "1");
    EXPECT_EQ(raw.scalar("SELECT bgm_volume FROM player WHERE id = 1;"), "80");
    // In this mode SQLite keeps its rollback data in a "-journal" file beside the database while
    // it writes, and removes that file afterwards.
    EXPECT_EQ(raw.scalar("PRAGMA journal_mode;"), "delete");

    // control: the non-legacy scheme of the same cipher leaves those bytes readable
    {
        RawDb modern(dir.file("modern.db"), gorble::build::kDbKey, 0);
        ASSERT_EQ(modern.exec("CREATE TABLE t (a);"), SQLITE_OK);
    }
    // Also proves that the comparison above can find these bytes at offset 18 when they are
    // readable.
    EXPECT_EQ(dbtest::readBytes(dir.file("modern.db")).substr(18, 6), plainTail);

    RawDb noKey(dir.db(), "");
    int rc = 0;
    // Opening reads nothing from the file yet, so the wrong key is only noticed by the first
    // query, and the code is taken from there.
    noKey.query("SELECT count(*) FROM player;", &rc);
    EXPECT_EQ(rc, SQLITE_NOTADB);
}

// The opposite direction: the DAO reads a table it did not create, so the file format and the key
// handling have to agree both ways.
TEST(DatabaseFile, ReadsAFileWrittenByAPlainLegacyConnection) {
    TempDir dir;
    {
        RawDb raw(dir.db());
        ASSERT_EQ(raw.exec("CREATE TABLE food ( id INTEGER PRIMARY KEY NOT NULL, food_image TEXT NOT NULL);"
                           "INSERT INTO food VALUES (4, 'apple.png');"),
                  SQLITE_OK);
    }
    SqliteDAOTmpl<FoodEntity> dao;
    FoodEntity food;
    dao.getEntityDataById(4, food);
    EXPECT_EQ(food.id, 4);
    EXPECT_EQ(food.food_image, "apple.png");
}

struct ForeignFile {
    const char* name;
    std::string key;  // "" = plain SQLite file
};

TEST(DatabaseFile, FileUnderAnotherKeyOrUnencryptedFailsCleanlyAndStaysUnchanged) {
    for (const ForeignFile& c : {ForeignFile{"other key", kOtherKey}, ForeignFile{"plain file", ""}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        {
            RawDb raw(dir.db(), c.key);
            ASSERT_EQ(raw.exec("CREATE TABLE player ( id INTEGER PRIMARY KEY NOT NULL, grade INTEGER);"
                               "INSERT INTO player VALUES (1, 7);"),
                      SQLITE_OK);
        }
        const std::string before = dbtest::readBytes(dir.db());

        PlayerDAO<PlayerEntity> dao;
        // The calls report the unreadable file in different ways: createTable passes on the SQLite
        // code, the count is 0, the list is empty and the bulk insert returns 1.
        EXPECT_EQ(dao.createTable(), SQLITE_NOTADB);
        EXPECT_EQ(dao.countAlldata(), 0);
        EXPECT_TRUE(dao.getAllData().empty());
        EXPECT_EQ(dao.dropTable(), 0);  // finds no table it can read
        EXPECT_EQ(dao.insertMultipleRecords({{{kColumnInteger, "2"}}}, true), 1);
        PlayerEntity player;
        player.grade = 99;
        // updateData gives no result that is checked here; the byte comparison below shows that it
        // wrote nothing.
        dao.updateData(player);
        PlayerEntity read;
        // The value -5 marks the entity as untouched. A 7 would mean the foreign row had been
        // read, and a 99 that the update had gone through.
        read.grade = -5;
        dao.getEntityDataById(1, read);
        EXPECT_EQ(read.grade, -5);

        EXPECT_EQ(dbtest::readBytes(dir.db()), before);
        // SQLite can play a leftover journal back into the file at the next open, so none may
        // remain.
        EXPECT_FALSE(std::filesystem::exists(dir.db() + "-journal"));
        RawDb again(dir.db(), c.key);
        EXPECT_EQ(again.scalar("SELECT grade FROM player;"), "7");
    }
}

TEST(DatabaseFile, OpenFailureCreatesNothing) {
    TempDir dir;
    const std::string path = dir.file("missing/dir/gorble.db");
    sqlite3* db = nullptr;
    EXPECT_EQ(DatabaseFile::openKeyed(path, &db), SQLITE_CANTOPEN);
    // SQLite may hand out a connection even when opening fails, and it has to be closed; closing a
    // null one does nothing.
    sqlite3_close(db);
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
}

TEST(DatabaseFile, PathIsTheWritableDirectoryFollowedByTheFileName) {
    TempDir dir;
    EXPECT_EQ(DatabaseFile::defaultPath(), dir.path() + "gorble.db");
    // With the directory cleared, the default path comes from the engine's writable path instead.
    // The file name is appended directly, so both directories must end with a slash.
    DatabaseFile::setDirectory("");
    auto* files = engine::FileUtils::getInstance();
    // FileUtils is shared by the whole process, so the old path is kept and put back at the end.
    const std::string saved = files->getWritablePath();
    files->setWritablePath(dir.path() + "w/");
    EXPECT_EQ(DatabaseFile::defaultPath(), dir.path() + "w/gorble.db");
    SqliteDAOTmpl<FoodEntity> dao;
    EXPECT_EQ(dao.getDBPath(), dir.path() + "w/gorble.db");
    EXPECT_TRUE(dbtest::logHas("path:" + dir.path() + "w/gorble.db"));
    files->setWritablePath(saved);
}

TEST(DatabaseFile, VerifyAcceptsOnlyAGameFileUnderTheKey) {
    TempDir dir;
    {
        PlayerDAO<PlayerEntity> dao;
        dao.setDBPath(dir.file("good.db"));
        ASSERT_EQ(dao.createTable(), 0);
    }
    {
        RawDb other(dir.file("other_key.db"), kOtherKey);
        other.exec("CREATE TABLE player (id);");
        RawDb plain(dir.file("plain.db"), "");
        plain.exec("CREATE TABLE player (id);");
        // This file and the next can be decrypted with the game's key, so they are refused for
        // what they contain: one has no player table, the other has a trigger.
        RawDb noPlayer(dir.file("no_player.db"));
        noPlayer.exec("CREATE TABLE food (id);");
        RawDb trigger(dir.file("trigger.db"));
        trigger.exec(
            "CREATE TABLE player (id); CREATE TRIGGER t AFTER INSERT ON player BEGIN SELECT 1; END;");
    }
    const std::string good = dbtest::readBytes(dir.file("good.db"));
    std::ofstream(dir.file("html.db")) << "<html><body>503</body></html>";
    std::ofstream(dir.file("truncated.db"), std::ios::binary) << good.substr(0, good.size() / 2);

    struct Case {
        const char* name;
        int result;
    };
    // The codes tell the reasons apart: SQLITE_NOTADB when the file cannot be read with the key,
    // SQLITE_CORRUPT when it can but its content is not accepted, and SQLITE_CANTOPEN when there
    // is no file.
    const Case cases[] = {{"good.db", SQLITE_OK},         {"other_key.db", SQLITE_NOTADB},
                          {"plain.db", SQLITE_NOTADB},    {"no_player.db", SQLITE_CORRUPT},
                          {"trigger.db", SQLITE_CORRUPT}, {"html.db", SQLITE_NOTADB},
                          {"missing.db", SQLITE_CANTOPEN}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DatabaseFile::verifyFile(dir.file(c.name)), c.result);
    }
    // Only a failure is required here, not a certain code, since that can depend on what the cut
    // removes.
    EXPECT_NE(DatabaseFile::verifyFile(dir.file("truncated.db")), SQLITE_OK);
    // Opening a database in SQLite's usual way would create a missing file; checking one must not.
    // The next line shows that a good file is not changed by the check either.
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing.db")));
    EXPECT_EQ(dbtest::readBytes(dir.file("good.db")), good);
}

TEST(DatabaseFile, KeyNeverReachesTheLog) {
    TempDir dir;
    PlayerDAO<PlayerEntity> dao;
    dao.createTable();
    dao.updateData(PlayerEntity{});
    // Searched after a create and an update, so that the log already holds whatever these two
    // calls write to it.
    EXPECT_FALSE(dbtest::logHas(gorble::build::kDbKey));
}

}  // namespace
