/*
 * Drives the DAO's statement helpers directly on a connection the fixture opened, and checks their
 * results, their log lines and the state they leave the connection in. The fixture creates a food
 * table for each test and closes the connection afterwards. A separate test recreates the player
 * DAO object and checks that a time default follows the clock of the new object.
 */
#include <sqlite3.h>

#include <ctime>

#include <gtest/gtest.h>

#include "DataModel/Entity/FoodEntity.h"
#include "DataModel/Entity/PlayerEntity.h"
#include "DbTestSupport.h"
#include "Utils/QVUtils.h"

namespace {

using dbtest::TempDir;

class StatementHelpers : public ::testing::Test {
protected:
    void SetUp() override {
        dao_.initParam("food", {{"id", "food_image"}, {"INTEGER PRIMARY KEY NOT NULL", "TEXT NOT NULL"}});
        ASSERT_EQ(dao_.createTable(), 0);
        ASSERT_EQ(dao_.sqliteOpen(&db_), 0);
    }
    // sqlite3_close returns SQLITE_BUSY while a statement is open, so this also proves that a
    // failing helper finalized the one it was given.
    void TearDown() override { EXPECT_EQ(sqlite3_close(db_), SQLITE_OK); }  // every statement finalized

    // Uses EXPECT because ASSERT needs a function returning void. The caller must finalize the
    // statement or hand it to a helper that does.
    sqlite3_stmt* prepare(const char* sql) {
        sqlite3_stmt* stmt = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr), SQLITE_OK);
        return stmt;
    }

    // Declared first, so the directory is made before the DAO and outlives it.
    TempDir dir_;
    SqliteDAOTmpl<FoodEntity> dao_;
    sqlite3* db_ = nullptr;
};

TEST_F(StatementHelpers, StepGivesDoneAndTreatsARowAsFailure) {
    sqlite3_stmt* insert = prepare("INSERT INTO food VALUES (1, 'a');");
    EXPECT_EQ(dao_.execSQL(db_, insert), SQLITE_DONE);
    EXPECT_EQ(dao_.execReset(db_, insert), 0);
    EXPECT_EQ(dao_.execClear(db_, insert), 0);
    sqlite3_finalize(insert);

    // The open transaction gives the failure something to undo: row 2 is inserted inside it and
    // must be gone afterwards.
    ASSERT_EQ(sqlite3_exec(db_, "BEGIN;", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_stmt* second = prepare("INSERT INTO food VALUES (2, 'b');");
    ASSERT_EQ(sqlite3_step(second), SQLITE_DONE);
    sqlite3_reset(second);
    sqlite3_stmt* select = prepare("SELECT * FROM food;");
    engine::Log::instance().clear();
    // The SELECT yields a row, code 100, where the helper expects SQLITE_DONE.
    EXPECT_EQ(dao_.execSQL(db_, select), 1);  // finalized and rolled back
    EXPECT_TRUE(dbtest::logHas("SQL実行失敗 : 100 , 原因："));
    EXPECT_TRUE(dbtest::logHas("Classes/DataModel/DAO/SqliteDAOTmpl function:execSQL line:"));
    // Autocommit is on again only once the transaction has ended.
    EXPECT_TRUE(sqlite3_get_autocommit(db_));
    sqlite3_finalize(second);
    EXPECT_EQ(dao_.countAlldata(), 1);
}

TEST_F(StatementHelpers, CommitWithoutATransactionFailsAndFinalizes) {
    sqlite3_stmt* stmt = prepare("SELECT 1;");
    engine::Log::instance().clear();
    // SQLite refuses a COMMIT outside a transaction with code 1, the number in the log line.
    EXPECT_EQ(dao_.execCommit(db_, stmt), 1);
    EXPECT_TRUE(dbtest::logHas("コミット失敗 : 1 , 原因："));
}

TEST(PlayerObjects, RecreatedObjectTakesTheClockAtItsOwnCreation) {
    TempDir dir;
    const long savedDiff = QVUtils::TimeUtil::_diffTimeFromServer;
    QVUtils::TimeUtil::_diffTimeFromServer = 0;
    auto* first = PlayerDAO<PlayerEntity>::getInstance();
    const std::string firstDefault = first->getDBFieldTypes()[7];
    PlayerDAO<PlayerEntity>::destroy();
    // The shift makes the two defaults differ even when both objects are created within the same
    // second.
    QVUtils::TimeUtil::_diffTimeFromServer = 100000;
    const long expected = static_cast<long>(std::time(nullptr)) + 100000;
    auto* second = PlayerDAO<PlayerEntity>::getInstance();
    // Restored before the first ASSERT, which could leave the test early and pass the shift on to
    // others.
    QVUtils::TimeUtil::_diffTimeFromServer = savedDiff;
    EXPECT_EQ(second->getDBFields()[7], "first_played_at");
    const std::string prefix = "INTEGER NOT NULL DEFAULT ";
    ASSERT_EQ(second->getDBFieldTypes()[7].rfind(prefix, 0), 0u);
    const long t = std::stol(second->getDBFieldTypes()[7].substr(prefix.size()));
    // Two seconds of slack allow for the clock moving on between the readings.
    EXPECT_GE(t, expected - 2);
    EXPECT_LE(t, expected + 2);
    EXPECT_NE(second->getDBFieldTypes()[7], firstDefault);
    PlayerDAO<PlayerEntity>::destroy();
}

}  // namespace
