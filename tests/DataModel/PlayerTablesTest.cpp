/*
 * Checks the tables that hold the player's own state: how they are seeded, updated and read back
 * through PlayerDAO. Records go in either through updateData, which writes row 1, or as typed rows
 * through insertMultipleRecords, and come back through getEntityDataById or getAllEntityDataList.
 * Where the stored form matters, a RawDb connection looks at the file itself. The log is checked
 * as well, since personal values such as the transfer code must not appear in it.
 */
#include <cmath>
#include <ctime>
#include <limits>

#include <gtest/gtest.h>

#include "DataModel/Entity/PlayerCostumeEntity.h"
#include "DataModel/Entity/PlayerDataMigrationEntity.h"
#include "DataModel/Entity/PlayerEatFoodEntity.h"
#include "DataModel/Entity/PlayerEntity.h"
#include "DataModel/Entity/PlayerGivingFoodEntity.h"
#include "DataModel/Entity/PlayerMogEntity.h"
#include "DataModel/Entity/PlayerRankingEntity.h"
#include "DataModel/Entity/RankingEatCount.h"
#include "DbTestSupport.h"

namespace {

using dbtest::RawDb;
using dbtest::TempDir;

// The seeded times must fall between before and after. That window closes before createTable runs,
// so the times have to be taken when the instance is made, not when the row is inserted.
TEST(PlayerTables, FirstLaunchSeedsThePlayerRowWithItsDefaults) {
    TempDir dir;
    const long before = static_cast<long>(std::time(nullptr));
    PlayerDAO<PlayerEntity>* dao = PlayerDAO<PlayerEntity>::getInstance();
    const long after = static_cast<long>(std::time(nullptr));
    // The instance is shared by the whole process, so it is pointed at this test's file
    // explicitly.
    dao->setDBPath(dir.db());
    ASSERT_EQ(dao->createTable(), 0);
    ASSERT_EQ(dao->createTable(), 0);  // a second launch inserts nothing
    EXPECT_EQ(dao->countAlldata(), 1);

    PlayerEntity p;
    // A value the seed does not use: if the read found no row, grade would stay at -1 instead of
    // becoming 0.
    p.grade = -1;
    dao->getEntityDataById(1, p);
    EXPECT_EQ(p.grade, 0);
    EXPECT_EQ(p.next_story_id, 1);
    EXPECT_EQ(p.equipment_costume_id, 1);
    EXPECT_EQ(p.bgm_volume, 80);
    EXPECT_EQ(p.se_volume, 80);
    EXPECT_EQ(p.enable_push, 1);
    EXPECT_EQ(p.review_app_version, "0.0.0");
    EXPECT_EQ(p.old_app_ver, "0.0.0");
    EXPECT_EQ(p.app_ver, "0.0.0");
    // The casts give the three times one type, which a braced list in a range-for needs.
    for (long t : {long(p.first_played_at), long(p.last_played_giving_food_scene_at),
                   long(p.next_video_ad_will_displaye_at)}) {
        EXPECT_GE(t, before);
        EXPECT_LE(t, after);
    }
    EXPECT_EQ(p.last_played_at, 0);
    EXPECT_EQ(p.digest_calory, 0u);
    EXPECT_FALSE(p.is_daily_shared);
    EXPECT_EQ(p.banner_version, 0);

    // Removes the shared instance so that later code starts from a new one; getInstance must be
    // able to build it again after that.
    PlayerDAO<PlayerEntity>::destroy();
    PlayerDAO<PlayerEntity>::destroy();  // nothing left: no effect
    EXPECT_NE(PlayerDAO<PlayerEntity>::getInstance(), nullptr);
    PlayerDAO<PlayerEntity>::destroy();
}

// Picks values that a careless conversion would damage: a negative number, counts beyond 32 bits
// (5000000000 is more than 4294967295), and texts with quotes. They must come back exactly as
// written.
TEST(PlayerTables, PlayerRowRoundTripsThroughBoundValues) {
    TempDir dir;
    PlayerDAO<PlayerEntity> dao;
    ASSERT_EQ(dao.createTable(), 0);
    PlayerEntity p;
    p.grade = 12;
    p.next_add_food_time = -5;
    p.digest_calory = 5000000000ull;
    p.total_digest_calory = 9000000000000ull;
    p.last_played_at = 0;
    p.tutorial_phase = 10;
    p.super_mog_time_type = 1;
    p.super_mog_time_started_at = 1700000000;
    p.is_daily_shared = true;
    p.enable_review_popup = true;
    p.review_app_version = "it's, \"1.0\"";
    // Pasted into the statement, this text would end the string and drop the table. As a bound
    // value it is plain data and is read back unchanged.
    p.app_ver = "'); DROP TABLE player; --";
    p.story_version = 7;
    dao.updateData(p);

    PlayerEntity back;
    dao.getEntityDataById(1, back);
    EXPECT_EQ(back.grade, 12);
    EXPECT_EQ(back.next_add_food_time, -5);
    EXPECT_EQ(back.digest_calory, 5000000000ull);
    EXPECT_EQ(back.total_digest_calory, 9000000000000ull);
    EXPECT_EQ(back.tutorial_phase, 10);
    EXPECT_EQ(back.super_mog_time_type, 1);
    EXPECT_EQ(back.super_mog_time_started_at, 1700000000);
    EXPECT_TRUE(back.is_daily_shared);
    EXPECT_TRUE(back.enable_review_popup);
    EXPECT_EQ(back.review_app_version, "it's, \"1.0\"");
    EXPECT_EQ(back.app_ver, "'); DROP TABLE player; --");
    EXPECT_EQ(back.story_version, 7);

    RawDb raw(dir.db());
    // Looks at the storage classes, because numbers stored as text could still read back correctly
    // through the DAO.
    EXPECT_EQ(raw.scalar("SELECT typeof(grade) || typeof(digest_calory) || typeof(app_ver) FROM player;"),
              "integerintegertext");
    // The column is an integer, so it can hold more than 0 and 1; any value other than zero, here
    // 2, has to read as true.
    ASSERT_EQ(raw.exec("UPDATE player SET is_daily_shared = 2;"), 0);
    PlayerEntity flag;
    dao.getEntityDataById(1, flag);
    EXPECT_TRUE(flag.is_daily_shared);
}

TEST(PlayerTables, UpdateTouchesOnlyRowOneAndTheCostumeTableRunsNothing) {
    TempDir dir;
    PlayerDAO<PlayerMogEntity> mogs;
    ASSERT_EQ(mogs.createTable(), 0);
    ASSERT_EQ(mogs.insertMultipleRecords({PlayerMogEntity{1, 3, 1.0f, 2.0f}.convertToMap(),
                                          PlayerMogEntity{2, 4, 5.0f, 6.0f}.convertToMap()},
                                         true),
              0);
    // The record says id 2, yet row 1 is the one changed: it takes mog 9 and x 320.5 and keeps its
    // own id. Row 2 stays as inserted.
    mogs.updateData(PlayerMogEntity{2, 9, 320.5f, 7.0f});
    RawDb raw(dir.db());
    EXPECT_EQ(
        raw.scalar("SELECT group_concat(id || ':' || mog_id || ':' || position_x, ' ') FROM player_mog;"),
        "1:9:320.5 2:4:5.0");

    // This table has an id and no other column, so an update has nothing to set and no statement
    // may be run.
    PlayerDAO<PlayerCostumeEntity> costumes;
    ASSERT_EQ(costumes.createTable(), 0);
    // Cleared so that the check below sees just what updateData logs.
    engine::Log::instance().clear();
    costumes.updateData(PlayerCostumeEntity{5});
    EXPECT_FALSE(dbtest::logHas("UPDATE"));

    // no row 1: nothing changes, and it counts as done
    PlayerDAO<PlayerEatFoodEntity> eat;
    ASSERT_EQ(eat.createTable(), 0);
    eat.updateData(PlayerEatFoodEntity{1, 3});
    EXPECT_EQ(eat.countAlldata(), 0);
}

TEST(PlayerTables, DataTransferRowIsSeededWithAUuidAndRoundTrips) {
    TempDir dir;
    PlayerDAO<PlayerDataMigrationEntity> dao;
    // Has to come before createTable, because the seeding is one of the steps that must not log
    // the uuid.
    engine::Log::instance().clear();
    ASSERT_EQ(dao.createTable(), 0);
    PlayerDataMigrationEntity seeded;
    dao.getEntityDataById(1, seeded);
    // A uuid in text form is 32 hex digits and 4 hyphens, 36 characters.
    EXPECT_EQ(seeded.uuid.size(), 36u);
    EXPECT_EQ(seeded.migration_id, "0");
    EXPECT_FALSE(dbtest::logHas(seeded.uuid));

    ASSERT_EQ(dao.createTable(), 0);  // already seeded: the uuid stays
    PlayerDataMigrationEntity again;
    dao.getEntityDataById(1, again);
    EXPECT_EQ(again.uuid, seeded.uuid);

    // The id is left alone because the update goes to row 1 whatever the record says. The quote in
    // the transfer code also tests that the value is bound.
    PlayerDataMigrationEntity record;
    record.uuid = "0f8fad5b-d9cb-469f-a165-70867728950e";
    record.migration_id = "TRANSFER-CODE-it's";
    record.expiration_time = 1800000000;
    dao.updateData(record);
    PlayerDataMigrationEntity back;
    dao.getEntityDataById(1, back);
    EXPECT_EQ(back.uuid, record.uuid);
    EXPECT_EQ(back.migration_id, record.migration_id);
    EXPECT_EQ(back.expiration_time, 1800000000);
    EXPECT_FALSE(dbtest::logHas(record.uuid));
    EXPECT_FALSE(dbtest::logHas("TRANSFER-CODE"));
    // The statement is logged with its placeholders, which is how the log can show the update
    // without the uuid or the code. The double spaces are part of the expected text.
    EXPECT_TRUE(
        dbtest::logHas("SQL : UPDATE player_data_migration  SET uuid = ? , migration_id = ? , "
                       "expiration_time = ?  WHERE id = 1"));
}

// Each block uses another table in the same file, with its own DAO, and compares what was inserted
// with what is read back.
TEST(PlayerTables, ListsRoundTripThroughTheirTypedRows) {
    TempDir dir;
    {
        PlayerDAO<PlayerGivingFoodEntity> dao;
        ASSERT_EQ(dao.createTable(), 0);
        // The positions are exact in binary (100.25, 480, 320.5, -1.5), so they can be compared
        // with plain equality after passing through text and REAL. Id 0 is included as a valid id.
        const std::vector<PlayerGivingFoodEntity> list = {{0, 12, 100.25f, 480.0f}, {1, 3, 320.5f, -1.5f}};
        std::vector<TypedRow> rows;
        for (const auto& e : list) rows.push_back(e.convertToMap());
        ASSERT_EQ(dao.insertMultipleRecords(rows, true), 0);
        std::vector<PlayerGivingFoodEntity> back;
        dao.getAllEntityDataList(back);
        ASSERT_EQ(back.size(), 2u);
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(back[i].id, list[i].id);
            EXPECT_EQ(back[i].food_id, list[i].food_id);
            EXPECT_EQ(back[i].position_x, list[i].position_x);
            EXPECT_EQ(back[i].position_y, list[i].position_y);
        }
    }
    {
        PlayerDAO<PlayerMogEntity> dao;
        ASSERT_EQ(dao.createTable(), 0);
        ASSERT_EQ(dao.insertMultipleRecords({PlayerMogEntity{4, 2, 10.5f, 20.25f}.convertToMap()}, true), 0);
        std::vector<PlayerMogEntity> back;
        dao.getAllEntityDataList(back);
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(back[0].mog_id, 2);
        EXPECT_EQ(back[0].position_y, 20.25f);
        // a NaN position cannot be stored: the write is refused and the row stays
        const float nan = std::numeric_limits<float>::quiet_NaN();
        EXPECT_EQ(dao.insertMultipleRecords({PlayerMogEntity{5, 2, nan, 1.0f}.convertToMap()}, true), 1);
        // getAllEntityDataList appends to the vector, so without this the earlier row would be
        // counted again.
        back.clear();
        dao.getAllEntityDataList(back);
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(back[0].id, 4);
    }
    {
        PlayerDAO<PlayerEatFoodEntity> dao;
        ASSERT_EQ(dao.createTable(), 0);
        // 8589934593 is 2^33 + 1; cut down to 32 bits it would read back as 1.
        ASSERT_EQ(dao.insertMultipleRecords({PlayerEatFoodEntity{7, 8589934593ull}.convertToMap()}, true), 0);
        PlayerEatFoodEntity back;
        dao.getEntityDataById(7, back);
        EXPECT_EQ(back.eat_count, 8589934593ull);
    }
    {
        PlayerDAO<PlayerCostumeEntity> dao;
        ASSERT_EQ(dao.createTable(), 0);
        // Typed rows written by hand: each cell pairs a column type with the value as text. Id 3
        // goes in before id 1 so that the order read back below is not simply the order of
        // insertion.
        ASSERT_EQ(dao.insertMultipleRecords({{{kColumnInteger, "3"}}, {{kColumnInteger, "1"}}}, true), 0);
        std::vector<PlayerCostumeEntity> back;
        dao.getAllEntityDataList(back);
        ASSERT_EQ(back.size(), 2u);
        EXPECT_EQ(back[0].id, 1);  // ascending id
        EXPECT_EQ(back[1].id, 3);
    }
}

// The eat count is masked while it sits in a record and plain in the table, so convertToMap and
// the update have to unmask it and reading has to mask it again.
TEST(PlayerTables, RankingCountIsPlainInTheTableAndMaskedInMemory) {
    TempDir dir;
    PlayerDAO<PlayerRankingEntity> dao;
    ASSERT_EQ(dao.createTable(), 0);
    PlayerRankingEntity standing;
    standing.id = 3;
    standing.ranking_eat_count = RankingEatCount::masked(7);
    standing.has_seen = true;
    standing.has_awarded = false;
    standing.rank = 3;
    standing.name = "not stored";
    ASSERT_EQ(dao.insertMultipleRecords({standing.convertToMap()}, true), 0);

    RawDb raw(dir.db());
    // Read directly from the file, so the 7 is the stored number and not the result of a
    // conversion in the DAO. The flags are stored as 1 and 0.
    EXPECT_EQ(raw.scalar("SELECT ranking_eat_count || ' ' || has_seen || ' ' || has_awarded || ' ' || rank "
                         "FROM player_ranking;"),
              "7 1 0 3");

    PlayerRankingEntity back;
    dao.getEntityDataById(3, back);
    // Masking the same count gives the same value, so two masked forms can be compared directly.
    EXPECT_EQ(back.ranking_eat_count, RankingEatCount::masked(7));
    EXPECT_TRUE(back.has_seen);
    EXPECT_FALSE(back.has_awarded);
    EXPECT_EQ(back.rank, 3);
    // The name is not among the stored values, so the record read back has its default name and
    // not "not stored".
    EXPECT_EQ(back.name, "ぺるの");

    // A new record must already hold the masked form of zero; a bare 0 in the field would not be
    // known to mean a count of 0.
    const PlayerRankingEntity fresh;
    EXPECT_EQ(RankingEatCount::plain(fresh.ranking_eat_count), 0);

    // the update path stores the plain count too
    standing.id = 1;
    ASSERT_EQ(dao.insertMultipleRecords({standing.convertToMap()}, true), 0);
    standing.ranking_eat_count = RankingEatCount::masked(40);
    dao.updateData(standing);
    EXPECT_EQ(raw.scalar("SELECT ranking_eat_count FROM player_ranking WHERE id = 1;"), "40");
}

}  // namespace
