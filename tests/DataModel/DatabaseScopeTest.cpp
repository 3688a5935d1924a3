/*
 * Checks how a DatabaseScope groups the work of several DAOs on one database file into a single
 * transaction. Each test seeds a file under a TempDir, lets DAOs run while a scope is alive, and
 * then reads the outcome through a separate RawDb connection, which can see committed data alone.
 * The DAOs are never handed the scope: they join it because it is the active one for their path.
 * The cases run from commit and rollback through nesting and files that cannot be opened to a
 * transaction that SQLite has already ended.
 */
#include <sqlite3.h>

#include <gtest/gtest.h>

#include "DataModel/DAO/DatabaseScope.h"
#include "DataModel/Entity/FoodEntity.h"
#include "DataModel/Entity/PlayerEntity.h"
#include "DataModel/Entity/PlayerGivingFoodEntity.h"
#include "DbTestSupport.h"

namespace {

using dbtest::RawDb;
using dbtest::TempDir;

// The first row holds the column names and the second their SQL types, matched by position. The
// primary key on id is what makes the duplicate rows further down fail.
const TextRows kFoodStructure = {{"id", "food_image"}, {"INTEGER PRIMARY KEY NOT NULL", "TEXT NOT NULL"}};

// A food table holding "old.png", and a player row.
void seedFile(SqliteDAOTmpl<FoodEntity>& food, PlayerDAO<PlayerEntity>& player) {
    // ASSERT_* returns from the function it stands in, so this helper has to return void, and a
    // failure here ends the helper rather than the calling test.
    food.initParam("food", kFoodStructure);
    ASSERT_EQ(food.createTable(), 0);
    ASSERT_EQ(food.insertParseData({{"1", "old.png"}}), 0);
    ASSERT_EQ(player.createTable(), 0);
}

// Opens a new connection on every call, so the result shows what has been committed and not what
// an open scope has pending.
std::string foods(const TempDir& dir) {
    RawDb raw(dir.db());
    return raw.scalar("SELECT group_concat(food_image) FROM food;");
}

TEST(DatabaseScope, ReplaceOfATableCommitsTogether) {
    TempDir dir;
    SqliteDAOTmpl<FoodEntity> food;
    PlayerDAO<PlayerEntity> player;
    seedFile(food, player);
    {
        // Without a path the scope takes the default file, which TempDir has pointed at this
        // test's directory, so both DAOs find it there.
        DatabaseScope scope;
        ASSERT_TRUE(scope.isOpen());
        food.initParam("food", kFoodStructure);
        EXPECT_EQ(food.dropTable(), 0);
        EXPECT_EQ(food.createTable(), 0);
        EXPECT_EQ(food.insertParseData({{"1", "new.png"}, {"2", "two.png"}}), 0);
        PlayerEntity p;
        p.grade = 4;
        player.updateData(p);
        // nothing is visible to another connection before the commit
        EXPECT_EQ(foods(dir), "old.png");
        // Commit also closes the scope, which is why isOpen turns false while the object still
        // exists.
        EXPECT_EQ(scope.commit(), 0);
        EXPECT_FALSE(scope.isOpen());
    }
    EXPECT_EQ(foods(dir), "new.png,two.png");
    RawDb raw(dir.db());
    EXPECT_EQ(raw.scalar("SELECT grade FROM player;"), "4");
}

TEST(DatabaseScope, ScopeEndedWithoutCommitKeepsTheOldTable) {
    TempDir dir;
    SqliteDAOTmpl<FoodEntity> food;
    PlayerDAO<PlayerEntity> player;
    seedFile(food, player);
    {
        // Giving the path explicitly names the same file as the default one, so the food DAO joins
        // this scope as well.
        DatabaseScope scope(dir.db());
        EXPECT_EQ(food.dropTable(), 0);
        EXPECT_EQ(food.createTable(), 0);
        // Both rows carry id 1, so the second breaks the primary key and the import returns 1. By
        // then the old table has been dropped, and the scope's rollback is what brings it back,
        // since SQLite undoes DROP and CREATE along with the rows.
        EXPECT_EQ(food.insertParseData({{"1", "a"}, {"1", "duplicate"}}), 1);  // the import gives up
    }
    EXPECT_EQ(foods(dir), "old.png");
    RawDb raw(dir.db());
    EXPECT_EQ(raw.scalar("SELECT count(*) FROM player;"), "1");
}

// A failing operation inside a scope must take back its own writes without ending the surrounding
// transaction. The player updates before and after the failure are both committed: grade 9 and
// bgm_volume 10 come out as "9 10".
TEST(DatabaseScope, FailedOperationUndoesOnlyItsOwnPart) {
    TempDir dir;
    PlayerDAO<PlayerGivingFoodEntity> lists;
    PlayerDAO<PlayerEntity> player;
    ASSERT_EQ(lists.createTable(), 0);
    ASSERT_EQ(player.createTable(), 0);
    const TypedRow oldRow = PlayerGivingFoodEntity{1, 5, 0.5f, 0.5f}.convertToMap();
    ASSERT_EQ(lists.insertMultipleRecords({oldRow}, true), 0);
    {
        DatabaseScope scope;
        PlayerEntity p;
        p.grade = 9;
        player.updateData(p);
        const TypedRow row = PlayerGivingFoodEntity{2, 6, 1.0f, 1.0f}.convertToMap();
        // The same row twice means id 2 twice. The first copy goes in, the second fails, and the
        // first is undone too, so the count below is still 1, the row with id 1.
        EXPECT_EQ(lists.insertMultipleRecords({row, row}, true), 1);  // this table keeps its rows
        EXPECT_EQ(lists.countAlldata(), 1);
        p.bgm_volume = 10;
        player.updateData(p);
        EXPECT_EQ(scope.commit(), 0);
    }
    RawDb raw(dir.db());
    EXPECT_EQ(raw.scalar("SELECT grade || ' ' || bgm_volume FROM player;"), "9 10");
    EXPECT_EQ(raw.scalar("SELECT group_concat(id) FROM player_giving_food;"), "1");
}

TEST(DatabaseScope, NestedScopeIsASavepointAndOtherFilesAreNotJoined) {
    TempDir dir;
    SqliteDAOTmpl<FoodEntity> food;
    PlayerDAO<PlayerEntity> player;
    seedFile(food, player);
    SqliteDAOTmpl<FoodEntity> elsewhere;
    elsewhere.setDBPath(dir.file("other.db"));
    elsewhere.initParam("food", kFoodStructure);
    {
        DatabaseScope outer;
        EXPECT_EQ(food.insertParseData({{"2", "kept.png"}}), 0);
        {
            // A second scope on the same file does not open a transaction of its own. It ends here
            // without a commit, which drops id 3 but leaves id 2, written by the outer scope, in
            // place.
            DatabaseScope inner;
            ASSERT_TRUE(inner.isOpen());
            // While scopes are nested, active returns the innermost one; the outer one takes over
            // again once the inner one is gone.
            EXPECT_EQ(DatabaseScope::active(dir.db()), &inner);
            EXPECT_EQ(food.insertParseData({{"3", "undone.png"}}), 0);
        }
        EXPECT_EQ(DatabaseScope::active(dir.db()), &outer);
        EXPECT_EQ(DatabaseScope::active(dir.file("other.db")), nullptr);
        EXPECT_EQ(elsewhere.createTable(), 0);  // its own connection, committed at once
        RawDb other(dir.file("other.db"));
        // Read while the outer scope is still open, so the one schema entry, the food table, shows
        // that this file did not wait for the outer commit.
        EXPECT_EQ(other.scalar("SELECT count(*) FROM sqlite_master;"), "1");
        EXPECT_EQ(outer.commit(), 0);
        // A scope can be committed once; a second attempt reports misuse and leaves the stored
        // data as it is.
        EXPECT_EQ(outer.commit(), SQLITE_MISUSE);
    }
    EXPECT_EQ(foods(dir), "old.png,kept.png");
    EXPECT_EQ(DatabaseScope::active(dir.db()), nullptr);
}

TEST(DatabaseScope, ScopeThatCannotOpenReportsIt) {
    TempDir dir;
    {
        RawDb raw(dir.db(), "ZyXwVuTsRqPoNmLkJiHgFeDcBaQ");
        // SQLite writes nothing to a new file until the first change, so a table is needed to have
        // content under the other key. The block then closes the connection before the scope tries
        // the file.
        ASSERT_EQ(raw.exec("CREATE TABLE t (a);"), SQLITE_OK);
    }
    struct Case {
        const char* name;
        std::string path;
        int result;
    };
    // A missing directory fails when the file is opened. A file under another key can be opened
    // but its content does not read as a database, hence the different code.
    for (const Case& c : {Case{"missing directory", dir.file("none/gorble.db"), SQLITE_CANTOPEN},
                          Case{"file under another key", dir.db(), SQLITE_NOTADB}}) {
        SCOPED_TRACE(c.name);
        DatabaseScope scope(c.path);
        EXPECT_FALSE(scope.isOpen());
        EXPECT_EQ(scope.result(), c.result);
        EXPECT_EQ(scope.connection(), nullptr);
        EXPECT_EQ(DatabaseScope::active(c.path), nullptr);
        // Commit on a scope that never opened hands back the error from opening, so a caller that
        // checks just the commit still learns the cause.
        EXPECT_EQ(scope.commit(), c.result);
    }
}

// A burst of operations on one connection: each sees what the ones before it did, what they
// wrote is stored when the work returns, and nothing stays locked; without a usable file the
// work runs all the same, its operations failing as they would alone.
TEST(DatabaseScope, WorkOnOneConnectionReadsWritesAndReleasesTheFile) {
    TempDir dir;
    SqliteDAOTmpl<FoodEntity> food;
    PlayerDAO<PlayerEntity> player;
    seedFile(food, player);
    // The return value of the work is passed through. The row inserted inside is read back by the
    // same work, before it has been committed, because both operations share the connection.
    const std::string seen = DatabaseScope::onOneConnection([&food, &dir] {
        EXPECT_NE(DatabaseScope::active(dir.db()), nullptr);
        EXPECT_EQ(food.insertParseData({{"2", "two.png"}}), 0);
        FoodEntity two;
        food.getEntityDataById(2, two);
        return two.food_image;
    });
    EXPECT_EQ(seen, "two.png");
    EXPECT_EQ(DatabaseScope::active(dir.db()), nullptr);
    EXPECT_EQ(foods(dir), "old.png,two.png");
    RawDb other(dir.db());
    // BEGIN IMMEDIATE takes the write lock at once, so it would fail here if the finished work
    // still held the file.
    EXPECT_EQ(other.exec("BEGIN IMMEDIATE; COMMIT;"), SQLITE_OK);

    // From here the default path lies in a directory that does not exist, so no scope can open.
    // The work must still be called and finds no active scope.
    DatabaseFile::setDirectory(dir.file("none"));
    bool ran = false;
    EXPECT_EQ(DatabaseScope::onOneConnection([&ran] {
                  ran = true;
                  return DatabaseScope::active(DatabaseFile::defaultPath()) == nullptr;
              }),
              true);
    EXPECT_TRUE(ran);
}

TEST(DatabaseScope, OperationsAfterSqliteAbandonedTheTransactionFailInsteadOfAutocommitting) {
    TempDir dir;
    SqliteDAOTmpl<FoodEntity> food;
    PlayerDAO<PlayerEntity> player;
    seedFile(food, player);
    {
        DatabaseScope scope;
        // Ends the transaction directly on the connection, without the scope being told. The
        // connection is then in autocommit mode, where an insert would be stored at once and
        // outlive the failed scope, so the DAOs and the commit have to notice this and refuse.
        ASSERT_EQ(sqlite3_exec(scope.connection(), "ROLLBACK;", nullptr, nullptr, nullptr), SQLITE_OK);
        EXPECT_EQ(food.insertParseData({{"5", "lost.png"}}), 1);
        EXPECT_EQ(food.deleteAll(), SQLITE_ABORT);
        EXPECT_EQ(scope.commit(), SQLITE_ABORT);
    }
    EXPECT_EQ(foods(dir), "old.png");
}

}  // namespace
