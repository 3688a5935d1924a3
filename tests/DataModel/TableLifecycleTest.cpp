/*
 * Follows tables through creation, migration, dropping and counting. createTable makes a missing
 * table, adds columns to a table that has fewer than declared, and leaves one with the same number
 * or more as it is. The tests prepare older or odd files through a raw connection, run the DAO on
 * them, and then compare the stored schema, the rows and the log. The later tests fix the result
 * codes for missing tables, unopenable files and objects without columns.
 */
#include <sqlite3.h>

#include <ctime>

#include <gtest/gtest.h>

#include "DataModel/Entity/FoodEntity.h"
#include "DataModel/Entity/PlayerCostumeEntity.h"
#include "DataModel/Entity/PlayerDataMigrationEntity.h"
#include "DataModel/Entity/PlayerEntity.h"
#include "DataModel/Entity/PlayerGivingFoodEntity.h"
#include "DbTestSupport.h"

namespace {

using dbtest::RawDb;
using dbtest::TempDir;

// Column names first, then their types at the same positions.
const TextRows kFoodStructure = {{"id", "food_image", "ios_version"},
                                 {"INTEGER PRIMARY KEY NOT NULL", "TEXT NOT NULL", "TEXT NOT NULL"}};

TEST(TableLifecycle, CreateMakesTheDeclaredColumnsInOrderThenFindsThemPresent) {
    TempDir dir;
    PlayerDAO<PlayerGivingFoodEntity> dao;
    engine::Log::instance().clear();
    // Declared order matters beyond looks: migration works by column position, so the stored order
    // has to match the declaration.
    ASSERT_EQ(dao.createTable(), 0);
    EXPECT_FALSE(dbtest::logHas("失敗"));
    RawDb raw(dir.db());
    EXPECT_EQ(raw.scalar("SELECT sql FROM sqlite_master WHERE name = 'player_giving_food';"),
              "CREATE TABLE player_giving_food ( id INTEGER PRIMARY KEY NOT NULL, food_id INTEGER NOT NULL "
              "DEFAULT 0, "
              "position_x REAL NOT NULL DEFAULT 0, position_y REAL NOT NULL DEFAULT 0)");

    ASSERT_EQ(raw.exec("INSERT INTO player_giving_food VALUES (3, 12, 1.5, 2.5);"), SQLITE_OK);
    engine::Log::instance().clear();
    // The second call must neither recreate nor empty the table; the row inserted above is read
    // back to show it.
    EXPECT_EQ(dao.createTable(), 0);
    EXPECT_TRUE(dbtest::logHas("player_giving_foodは既にある"));
    EXPECT_EQ(raw.scalar("SELECT food_id || ',' || position_x FROM player_giving_food;"), "12,1.5");
}

TEST(TableLifecycle, MigrationAppendsTheMissingColumnsAndKeepsOldRows) {
    TempDir dir;
    PlayerDAO<PlayerEntity> dao;
    const auto& fields = dao.getDBFields();
    const auto& types = dao.getDBFieldTypes();
    ASSERT_EQ(fields.size(), 34u);
    {
        // a file of an earlier version: the player table without its last two columns
        RawDb raw(dir.db());
        std::string sql = "CREATE TABLE player ( id INTEGER PRIMARY KEY NOT NULL";
        // Starts at 1 because id is already written above, and stops before 32, so the columns at
        // positions 32 and 33 are left for the migration. The texts come from the DAO itself, so
        // the old table stays in step with the declaration.
        for (std::size_t i = 1; i < 32; ++i) sql += ", " + fields[i] + " " + types[i];
        ASSERT_EQ(raw.exec(sql + ");"), SQLITE_OK);
        ASSERT_EQ(
            raw.exec("INSERT INTO player (id, grade, app_ver, word_version) VALUES (1, 6, '1.2.3', 4);"),
            SQLITE_OK);
    }
    // Cleared so that the count below covers this migration alone.
    engine::Log::instance().clear();
    ASSERT_EQ(dao.createTable(), 0);
    EXPECT_EQ(dbtest::countLogLines("番目のカラム追加成功"), 2);
    EXPECT_TRUE(dbtest::logHas("[ALTER TABLE]::32番目のカラム追加成功"));
    EXPECT_TRUE(dbtest::logHas("[ALTER TABLE]::33番目のカラム追加成功"));
    EXPECT_EQ(dao.countAlldata(), 1);  // the row was there: no seed

    PlayerEntity player;
    dao.getEntityDataById(1, player);
    EXPECT_EQ(player.grade, 6);
    EXPECT_EQ(player.app_ver, "1.2.3");
    EXPECT_EQ(player.word_version, 4);
    EXPECT_EQ(player.story_version, 0);
    EXPECT_EQ(player.banner_version, 0);
    // The INSERT did not mention bgm_volume, so 80 comes from the column's default.
    EXPECT_EQ(player.bgm_volume, 80);
}

TEST(TableLifecycle, MigratedCreationTimeColumnTakesTheTimeTheObjectWasMade) {
    TempDir dir;
    {
        RawDb raw(dir.db());
        ASSERT_EQ(
            raw.exec(
                "CREATE TABLE player_data_migration ( id INTEGER PRIMARY KEY NOT NULL, uuid TEXT NOT NULL "
                "DEFAULT 0, migration_id TEXT NOT NULL DEFAULT 0);"
                "INSERT INTO player_data_migration VALUES (1, 'u-1', 'code');"),
            SQLITE_OK);
    }
    // The clock is read on both sides of the construction and before createTable, so the range
    // holds only if the time is fixed when the object is made. The stored row has no such column
    // yet; ALTER TABLE gives it the new column's default.
    const long before = static_cast<long>(std::time(nullptr));
    PlayerDAO<PlayerDataMigrationEntity> dao;
    const long after = static_cast<long>(std::time(nullptr));
    ASSERT_EQ(dao.createTable(), 0);
    PlayerDataMigrationEntity record;
    dao.getEntityDataById(1, record);
    EXPECT_EQ(record.uuid, "u-1");
    EXPECT_EQ(record.migration_id, "code");
    EXPECT_GE(record.expiration_time, before);
    EXPECT_LE(record.expiration_time, after);
}

struct FailingMigration {
    const char* name;
    const char* existing;         // CREATE of the table the file holds
    std::string expectedColumns;  // columns afterwards
};

TEST(TableLifecycle, FailedAlterStopsTheMigrationAndReportsItsCode) {
    // Missing columns are worked out from their number, not from their names. In the second case
    // three columns exist, so the fourth declared one, position_y, is taken as missing; adding it
    // fails because it is there already, although food_id and position_x are in other places or
    // absent.
    const FailingMigration cases[] = {
        // the column count says position_x and position_y are missing; adding position_x fails
        {"stops at the first failure",
         "CREATE TABLE player_giving_food (id INTEGER PRIMARY KEY, position_x REAL)", "id,position_x"},
        {"earlier columns stay",
         "CREATE TABLE player_giving_food (id INTEGER PRIMARY KEY, food_id INTEGER, position_y REAL)",
         "id,food_id,position_y"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        {
            RawDb raw(dir.db());
            ASSERT_EQ(raw.exec(c.existing), SQLITE_OK);
        }
        PlayerDAO<PlayerGivingFoodEntity> dao;
        engine::Log::instance().clear();
        // SQLITE_ERROR is 1, the same code that the log line carries.
        EXPECT_EQ(dao.createTable(), SQLITE_ERROR);
        EXPECT_TRUE(dbtest::logHas("失敗 alter\u3000:1 \uFF0C原因:duplicate column name"));
        RawDb raw(dir.db());
        std::string columns;
        for (const auto& row : raw.query("SELECT name FROM pragma_table_info('player_giving_food');"))
            columns += (columns.empty() ? "" : ",") + row[0];
        // In the first case position_y is absent as well: the migration ended at position_x and
        // did not go on to the next column.
        EXPECT_EQ(columns, c.expectedColumns);
    }
}

TEST(TableLifecycle, TableWithMoreColumnsThanDeclaredIsLeftAlone) {
    TempDir dir;
    {
        RawDb raw(dir.db());
        ASSERT_EQ(raw.exec("CREATE TABLE player_costume_entity (id INTEGER PRIMARY KEY, later INTEGER);"),
                  SQLITE_OK);
    }
    PlayerDAO<PlayerCostumeEntity> dao;
    engine::Log::instance().clear();
    EXPECT_EQ(dao.createTable(), 0);
    // A table with just the declared columns logs this message, as in the first test. With a
    // column to spare nothing is logged, but the result is still 0.
    EXPECT_FALSE(dbtest::logHas("既にある"));
    RawDb raw(dir.db());
    EXPECT_EQ(raw.scalar("SELECT count(*) FROM pragma_table_info('player_costume_entity');"), "2");
}

TEST(TableLifecycle, ResultsOfDropCreateAlterAndCount) {
    TempDir dir;
    // SQLite creates a missing file but not missing directories, so opening this path fails.
    const std::string unopenable = dir.file("no/such/dir/gorble.db");
    SqliteDAOTmpl<FoodEntity> food;
    food.initParam("food", kFoodStructure);

    engine::Log::instance().clear();
    EXPECT_EQ(food.dropTable(), 0);  // missing
    EXPECT_TRUE(dbtest::logHas("foodは存在していない"));
    // A missing table counts as 0, the same as an empty one, and altering it is no error; a
    // negative count is what marks a failure.
    EXPECT_EQ(food.countAlldata(), 0);
    EXPECT_EQ(food.alterTable(1), 0);
    ASSERT_EQ(food.createTable(), 0);
    EXPECT_EQ(food.countAlldata(), 0);
    // Three columns are declared, at positions 0 to 2, so 7 lies outside.
    EXPECT_EQ(food.alterTable(7), SQLITE_ERROR);  // no such declared column
    EXPECT_EQ(food.alterTable(1), SQLITE_ERROR);  // present already
    EXPECT_EQ(food.dropTable(), 0);
    RawDb raw(dir.db());
    EXPECT_EQ(raw.scalar("SELECT count(*) FROM sqlite_master WHERE name = 'food';"), "0");

    food.setDBPath(unopenable);
    // With no database to open, dropTable reports 1 and countAlldata -1, while the other calls
    // pass on SQLite's own code. Callers cannot test them all against one value.
    EXPECT_EQ(food.dropTable(), 1);
    EXPECT_EQ(food.createTable(), SQLITE_CANTOPEN);
    EXPECT_EQ(food.alterTable(1), SQLITE_CANTOPEN);
    EXPECT_EQ(food.countAlldata(), -1);
    EXPECT_EQ(food.deleteAll(), SQLITE_CANTOPEN);
    EXPECT_EQ(food.insertDataBySentence("id", "1"), SQLITE_CANTOPEN);
    EXPECT_EQ(food.updateBySentence("food_image = 'x'", ""), SQLITE_CANTOPEN);
}

TEST(TableLifecycle, CountSkipsNullIdsAndExistenceIgnoresViews) {
    TempDir dir;
    RawDb raw(dir.db());
    ASSERT_EQ(raw.exec("CREATE TABLE food (id INTEGER, food_image TEXT);"
                       "INSERT INTO food VALUES (NULL, 'a'), (2, 'b'), (2, 'c');"
                       "CREATE VIEW player AS SELECT 1 AS id;"),
              SQLITE_OK);
    SqliteDAOTmpl<FoodEntity> food;
    // Three rows are stored, but the one with a NULL id is left out. The two rows that share id 2
    // both count. No initParam was needed, as the table name comes from the record type.
    EXPECT_EQ(food.countAlldata(), 2);
    EXPECT_TRUE(food.existTable(raw.handle()));
    PlayerDAO<PlayerEntity> player;
    // A view can be queried like a table under the same name, so finding the name alone is not
    // enough; the entry must be a table.
    EXPECT_FALSE(player.existTable(raw.handle()));
}

TEST(TableLifecycle, ObjectWithoutColumnsRefusesToCreate) {
    TempDir dir;
    SqliteDAOTmpl<FoodEntity> food;  // no structure given
    EXPECT_EQ(food.createTable(), SQLITE_ERROR);
    // With no declared columns nothing can be lacking, and the null handle here shows that the
    // answer does not need a connection.
    EXPECT_FALSE(food.isLackingForColumns(nullptr));
    EXPECT_EQ(food.alterTable(0), SQLITE_ERROR);
    // No table exists here, and the inserts report failure with 1, where createTable and
    // alterTable give SQLITE_ERROR, which is also 1.
    EXPECT_EQ(food.insertParseData({{"1"}}), 1);
    EXPECT_EQ(food.insertMultipleRecords({{{kColumnInteger, "1"}}}, true), 1);
    EXPECT_TRUE(food.getAllData().empty());
}

}  // namespace
