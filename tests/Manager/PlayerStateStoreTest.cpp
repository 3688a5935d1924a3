/*
 * Checks that saving the player state is all or nothing and that it reads back as written. The
 * tests save ready-made states A and B, then compare the result through loadAll() or as a text
 * dump of the tables. The counting file layer sits under the database, so a test can make a chosen
 * write fail in the middle of a save. Its mode is shared by the whole process and has to go back
 * to plain counting before anything else uses the database.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include <cstdio>

#include "CountingVfs.h"
#include "ManagerTestSupport.h"
#include "SaveFixture.h"
#include "engine/base/Log.h"

using savefixture::kWinH;
using savefixture::kWinW;

namespace {

class PlayerStateStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before the tables are opened, since only connections opened after install() go
        // through the counting layer.
        ASSERT_TRUE(countingvfs::install());
        countingvfs::arm(countingvfs::Mode::Count, 0);
        managertest::initPlayerTables();
    }
    // A failed ASSERT can leave a test while writes are still set to fail, which would break the
    // tests that follow.
    void TearDown() override { countingvfs::arm(countingvfs::Mode::Count, 0); }

    // Puts a state together from the tables alone. The player is the single row with id 1 and is
    // read apart, as loadLists() is used for the rest.
    static PlayerState loadAll() {
        PlayerState s;
        PlayerDAO<PlayerEntity>::getInstance()->getEntityDataById(1, s.player);
        PlayerStateStore::loadLists(s);
        return s;
    }

    managertest::TempDir dir_;
};

TEST_F(PlayerStateStoreTest, RoundTripKeepsEveryListCountsAndBigNumbers) {
    const PlayerState a = savefixture::stateA();
    ASSERT_EQ(PlayerStateStore::save(a, kWinW, kWinH), 0);
    const PlayerState back = loadAll();

    EXPECT_EQ(back.player.grade, 2);
    // Above the 32-bit range, as is the eat count below, so a narrowed column or cast would be
    // noticed.
    EXPECT_EQ(back.player.total_digest_calory, 5000000000ull);
    EXPECT_EQ(back.player.old_app_ver, "1.0.0");
    ASSERT_EQ(back.givingFoods.size(), a.givingFoods.size());
    EXPECT_FLOAT_EQ(back.givingFoods[0].position_x, 100.25f);
    ASSERT_EQ(back.mogs.size(), a.mogs.size());
    // the mog without a place is stored above the window; the others as they were
    EXPECT_FLOAT_EQ(back.mogs[5].position_x, kWinW * 0.5f);
    EXPECT_FLOAT_EQ(back.mogs[5].position_y, kWinH * 1.5f);
    EXPECT_FLOAT_EQ(back.mogs[6].position_x, 60.0f);
    ASSERT_EQ(back.rankings.size(), 1u);
    EXPECT_EQ(RankingEatCount::plain(back.rankings[0].ranking_eat_count), 7);
    EXPECT_TRUE(back.rankings[0].has_seen);
    ASSERT_EQ(back.eatFoods.size(), 2u);
    EXPECT_EQ(back.eatFoods[0].eat_count, 5000000001ull);
    ASSERT_EQ(back.costumes.size(), 2u);
    EXPECT_EQ(back.costumes[1].id, 2);
    EXPECT_EQ(back.dataMigration.migration_id, "CODEA1234567");
    EXPECT_EQ(back.dataMigration.expiration_time, 100);
}

// Equal dumps after the second save show that a save replaces the rows and does not add to them.
TEST_F(PlayerStateStoreTest, TwoSavesInARowWriteTheSameRowsAndEmptyListsEmptyTables) {
    ASSERT_EQ(PlayerStateStore::save(savefixture::stateB(), kWinW, kWinH), 0);
    const std::string first = savefixture::dumpTables(dir_.db());
    ASSERT_EQ(PlayerStateStore::save(savefixture::stateB(), kWinW, kWinH), 0);
    EXPECT_EQ(savefixture::dumpTables(dir_.db()), first);

    // Starts from the state already stored, so the tables have rows to lose. The player's grade
    // must still be there after the lists are emptied.
    PlayerState empty = savefixture::stateB();
    empty.givingFoods.clear();
    empty.mogs.clear();
    empty.rankings.clear();
    empty.eatFoods.clear();
    empty.costumes.clear();
    ASSERT_EQ(PlayerStateStore::save(empty, kWinW, kWinH), 0);
    const PlayerState back = loadAll();
    EXPECT_TRUE(back.givingFoods.empty());
    EXPECT_TRUE(back.mogs.empty());
    EXPECT_TRUE(back.rankings.empty());
    EXPECT_TRUE(back.eatFoods.empty());
    EXPECT_TRUE(back.costumes.empty());
    EXPECT_EQ(back.player.grade, 3);
}

// Rows that would make the insert fail are repaired, so one bad row never blocks the save.
TEST_F(PlayerStateStoreTest, UnstorableRowsAreRepairedInTheWrittenRowsOnly) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    PlayerState s = savefixture::stateA();
    s.givingFoods = {{0, 1, nan, 10.0f}, {1, 2, 5.0f, inf}};
    // The first mog with id 4 keeps it. The second gets 10, one above the largest id 9, even
    // though 5 is unused, and so it is read back last.
    s.mogs = {{4, 1, 1.0f, 2.0f}, {4, 2, 3.0f, nan}, {9, 3, 5.0f, 6.0f}};
    s.costumes = {{3}, {3}, {5}};
    // The first entry of a repeated id wins: 10 is stored and 20 is dropped.
    s.eatFoods = {{1, 10}, {1, 20}};
    s.rankings.push_back(s.rankings[0]);
    // The lines checked below must come from this save alone.
    engine::Log::instance().clear();
    ASSERT_EQ(PlayerStateStore::save(s, kWinW, kWinH), 0);
    // each dropped entry is logged by table and id; the renumbered mog is not dropped
    std::vector<std::string> drops;
    for (const auto& line : engine::Log::instance().lines())
        if (line.text.rfind("save: duplicate", 0) == 0) drops.push_back(line.text);
    // The order is compared too: rankings first, then eaten foods, then costumes.
    EXPECT_EQ(drops, (std::vector<std::string>{"save: duplicate player_ranking id 1 dropped",
                                               "save: duplicate player_eat_food_entity id 1 dropped",
                                               "save: duplicate player_costume_entity id 3 dropped"}));
    const PlayerState back = loadAll();

    ASSERT_EQ(back.givingFoods.size(), 2u);
    EXPECT_FLOAT_EQ(back.givingFoods[0].position_x, kWinW * 0.5f);
    EXPECT_FLOAT_EQ(back.givingFoods[1].position_y, kWinH * 1.5f);
    ASSERT_EQ(back.mogs.size(), 3u);
    EXPECT_EQ(back.mogs[0].id, 4);
    EXPECT_EQ(back.mogs[1].id, 9);
    EXPECT_EQ(back.mogs[2].id, 10);  // the duplicate took the next free id
    EXPECT_EQ(back.mogs[2].mog_id, 2);
    EXPECT_FLOAT_EQ(back.mogs[2].position_y, kWinH * 1.5f);
    ASSERT_EQ(back.costumes.size(), 2u);
    ASSERT_EQ(back.eatFoods.size(), 1u);
    EXPECT_EQ(back.eatFoods[0].eat_count, 10u);
    // the caller's lists are untouched
    EXPECT_TRUE(std::isnan(s.mogs[1].position_y));
}

// A disk error at any write point of a save leaves the previous save whole, and the next
// save goes through.
TEST_F(PlayerStateStoreTest, DiskErrorAtEveryWritePointKeepsThePreviousSave) {
    // B is saved only to learn how its dump looks. A is saved last and is the state that the
    // failing saves below must not damage.
    ASSERT_EQ(PlayerStateStore::save(savefixture::stateB(), kWinW, kWinH), 0);
    const std::string b = savefixture::dumpTables(dir_.db());
    ASSERT_EQ(PlayerStateStore::save(savefixture::stateA(), kWinW, kWinH), 0);
    const std::string a = savefixture::dumpTables(dir_.db());
    // A dump that starts with ERROR is not a picture of the tables, and comparing against it would
    // prove nothing.
    ASSERT_EQ(a.rfind("ERROR", 0), std::string::npos) << a;
    ASSERT_NE(a, b);

    // A trial save without failures gives the number of write points, which is how far the loop
    // below goes.
    countingvfs::arm(countingvfs::Mode::Count, 0);
    ASSERT_EQ(PlayerStateStore::save(savefixture::stateA(), kWinW, kWinH), 0);
    const long points = countingvfs::count();
    ASSERT_GT(points, 3);

    for (long n = 1; n <= points; ++n) {
        SCOPED_TRACE(n);
        // Arming also sets the count back to zero, so n is counted from the first write of this
        // one save.
        countingvfs::arm(countingvfs::Mode::Fail, n);
        const int rc = PlayerStateStore::save(savefixture::stateB(), kWinW, kWinH);
        // Has to come before the dump: opening a file with a leftover journal makes SQLite roll it
        // back, and that needs working writes and deletes.
        countingvfs::arm(countingvfs::Mode::Count, 0);
        const std::string now = savefixture::dumpTables(dir_.db());
        // The return code must match the file: an error means that all of A is still there,
        // success means that all of B is. A mix of both fails either check.
        if (rc != 0) {
            EXPECT_EQ(now, a);
        } else {
            // a failure after the commit point (the journal's removal) still stored B whole
            EXPECT_EQ(now, b);
            ASSERT_EQ(PlayerStateStore::save(savefixture::stateA(), kWinW, kWinH), 0);
        }
        // Each round has to start from A. This save is only needed when a check above has failed,
        // and keeps one failure from spreading to the later rounds.
        if (savefixture::dumpTables(dir_.db()) != a) {
            ASSERT_EQ(PlayerStateStore::save(savefixture::stateA(), kWinW, kWinH), 0);
        }
    }
    ASSERT_EQ(PlayerStateStore::save(savefixture::stateB(), kWinW, kWinH), 0);
    EXPECT_NE(savefixture::dumpTables(dir_.db()), a);
}

// One table's write that fails inside the save (a column or a table gone) fails the whole
// save: nothing of it is stored in the other tables.
TEST_F(PlayerStateStoreTest, AnyTablesFailedWriteFailsTheWholeSave) {
    // Each statement damages one table, so the failing write comes at a different place in the
    // save each time.
    const char* const breaks[] = {
        "ALTER TABLE player DROP COLUMN grade",
        "DROP TABLE player_giving_food",
        "DROP TABLE player_ranking",
        "DROP TABLE player_mog",
        "DROP TABLE player_eat_food_entity",
        "DROP TABLE player_costume_entity",
        "ALTER TABLE player_data_migration DROP COLUMN migration_id",
    };
    for (const char* sql : breaks) {
        SCOPED_TRACE(sql);
        // The last round removed the database file, so the table objects are rebuilt here and open
        // a new one.
        managertest::initPlayerTables();
        ASSERT_EQ(PlayerStateStore::save(savefixture::stateA(), kWinW, kWinH), 0);
        sqlite3* db = nullptr;
        ASSERT_EQ(DatabaseFile::openKeyed(dir_.db(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        // The separate connection is closed before the save, so that it cannot hold a lock on the
        // file.
        sqlite3_close(db);
        // Taken after the damage, so the comparison covers what is left. The file holds A and the
        // save tries B, so a table stored before the failing one would show up as changed.
        const std::string before = savefixture::dumpTables(dir_.db(), true);
        EXPECT_NE(PlayerStateStore::save(savefixture::stateB(), kWinW, kWinH), 0);
        EXPECT_EQ(savefixture::dumpTables(dir_.db(), true), before);
        // the next launch repairs the file
        std::remove(dir_.db().c_str());
    }
}

}  // namespace
