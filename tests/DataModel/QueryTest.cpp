/*
 * Checks the reading side of the DAOs: single records, whole lists, raw row maps, free conditions,
 * and the dumps that trace them to the log. Several tests build the table by hand through RawDb,
 * to get contents the DAOs would not normally create, such as missing tables, repeated ids and
 * cells of the wrong type. The common rule is that a query with no result or a failing statement
 * yields an empty result or leaves the caller's record alone.
 */
#include <gtest/gtest.h>

#include "DataModel/Entity/CostumeEntity.h"
#include "DataModel/Entity/GradeEntity.h"
#include "DataModel/Entity/PlayerGivingFoodEntity.h"
#include "DataModel/Entity/StageNameEntity.h"
#include "DataModel/Entity/TutorialEntity.h"
#include "DataModel/Entity/VersionInfoEntity.h"
#include "DbTestSupport.h"

namespace {

using dbtest::RawDb;
using dbtest::TempDir;

// A lookup that finds nothing must not reset the record, so callers can fill in fallback values
// first and read afterwards.
TEST(Query, MissLeavesTheRecordUntouched) {
    struct Case {
        const char* name;
        const char* setup;
    };
    const Case cases[] = {
        {"missing table", ""},
        {"empty table", "CREATE TABLE grade (id INTEGER, upgrade_calory INTEGER);"},
        {"other ids only",
         "CREATE TABLE grade (id INTEGER, upgrade_calory INTEGER); INSERT INTO grade VALUES (2, 9);"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        {
            // The block closes this connection before the DAO opens the file.
            RawDb raw(dir.db());
            ASSERT_EQ(raw.exec(c.setup), 0);
        }
        SqliteDAOTmpl<GradeEntity> dao;
        GradeEntity grade;
        // These values stand in for a caller's own data; if the miss wrote defaults into the
        // record, they would be lost.
        grade.upgrade_calory = 77;
        grade.bg_image = "sentinel";
        grade.generate_food_percent_3 = 0.25f;
        dao.getEntityDataById(1, grade);
        EXPECT_EQ(grade.id, 1);
        EXPECT_EQ(grade.upgrade_calory, 77u);
        EXPECT_EQ(grade.bg_image, "sentinel");
        EXPECT_EQ(grade.generate_food_percent_3, 0.25f);
        // The map and single-value lookups have no record to leave alone, so they report a miss as
        // an empty map and an empty text.
        EXPECT_TRUE(dao.getDataById(1).empty());
        EXPECT_EQ(dao.getOneDataById(1, "bg_image"), "");
    }
}

TEST(Query, ReadsTheFirstMatchingRowAndSurvivesNullAndJunkCells) {
    TempDir dir;
    {
        RawDb raw(dir.db());
        // The id column has no primary key here, which allows two rows with id 3. SQLite keeps
        // 'abc' as text in an INTEGER column, because it cannot be turned into a number.
        ASSERT_EQ(
            raw.exec("CREATE TABLE grade (id INTEGER, upgrade_calory INTEGER, generate_food_id_1 INTEGER, "
                     "generate_food_percent_1 REAL, bg_image TEXT);"
                     "INSERT INTO grade VALUES (3, 5000000000, 4.0, 12.5, 'first.png');"
                     "INSERT INTO grade VALUES (3, 1, 1, 1, 'second.png');"
                     "INSERT INTO grade VALUES (4, NULL, 'abc', NULL, NULL);"),
            0);
    }
    SqliteDAOTmpl<GradeEntity> dao;
    GradeEntity grade;
    dao.getEntityDataById(3, grade);
    EXPECT_EQ(grade.upgrade_calory, 5000000000u);
    EXPECT_EQ(grade.generate_food_id_1, 4);  // stored as a real holding a whole number
    EXPECT_EQ(grade.generate_food_percent_1, 12.5f);
    EXPECT_EQ(grade.bg_image, "first.png");

    GradeEntity odd;
    // Set to 8 and 9 to show that a matching row replaces the whole record: cells that cannot be
    // read give the default 0, not the caller's earlier values.
    odd.upgrade_calory = 8;
    odd.generate_food_id_1 = 9;
    dao.getEntityDataById(4, odd);
    EXPECT_EQ(odd.id, 4);
    EXPECT_EQ(odd.upgrade_calory, 0u);     // from a fresh record: NULL cell kept the default
    EXPECT_EQ(odd.generate_food_id_1, 0);  // text without a number kept the default
    EXPECT_EQ(odd.bg_image, "");

    // Starts with three records, so the three rows of the table are appended at indexes 3 to 5 and
    // the size becomes 6.
    std::vector<GradeEntity> list(3);
    dao.getAllEntityDataList(list);
    ASSERT_EQ(list.size(), 6u);
    EXPECT_EQ(list[3].bg_image, "first.png");
    EXPECT_EQ(list[5].id, 4);
}

TEST(Query, StatementQueriesAndRowMaps) {
    TempDir dir;
    PlayerDAO<PlayerGivingFoodEntity> dao;
    ASSERT_EQ(dao.createTable(), 0);
    ASSERT_EQ(dao.insertMultipleRecords(
                  {{{kColumnInteger, "1"}, {kColumnInteger, "5"}, {kColumnReal, "1"}, {kColumnReal, "2"}},
                   {{kColumnInteger, "2"}, {kColumnInteger, "5"}, {kColumnReal, "3"}, {kColumnReal, "4"}},
                   {{kColumnInteger, "3"}, {kColumnInteger, "6"}, {kColumnReal, "5"}, {kColumnReal, "6"}}},
                  true),
              0);
    const RowMap row = dao.getDataById(2);
    std::vector<std::string> keys;
    for (const auto& entry : row) keys.push_back(entry.first);
    // A row map is sorted by column name, so food_id comes before id although the table has them
    // the other way round.
    EXPECT_EQ(keys, (std::vector<std::string>{"food_id", "id", "position_x", "position_y"}));
    // The value went in as "3" but the column is REAL, and SQLite writes a real number as text
    // with a decimal point.
    EXPECT_EQ(row.at("position_x"), "3.0");
    EXPECT_EQ(dao.getOneDataById(3, "food_id"), "6");
    EXPECT_EQ(dao.getOneDataById(3, "no_such_column"), "");

    // The second argument limits the number of rows, and 0 means no limit. Rows 1 and 2 have
    // food_id 5, so 0 gives two rows and 1 gives one.
    EXPECT_EQ(dao.getDataBySentence("food_id = 5", 0).size(), 2u);
    EXPECT_EQ(dao.getDataBySentence("food_id = 5", 1).size(), 1u);
    EXPECT_TRUE(dao.getDataBySentence("not valid sql (", 0).empty());
    // All conditions must hold: food_id 5 matches rows 1 and 2, and id 2 leaves one of them.
    EXPECT_EQ(dao.getDataByCondition({{"food_id", "5"}, {"id", "2"}}).size(), 1u);
    // No conditions means no rows rather than the whole table; getAllData is the call for that.
    EXPECT_TRUE(dao.getDataByCondition({}).empty());
    EXPECT_EQ(dao.getAllData().size(), 3u);
}

TEST(Query, ConditionValueWithAQuoteMatchesExactly) {
    TempDir dir;
    SqliteDAOTmpl<StageNameEntity> dao;
    dao.initParam("stage_name", {{"id", "name"}, {"INTEGER PRIMARY KEY NOT NULL", "TEXT NOT NULL"}});
    ASSERT_EQ(dao.createTable(), 0);
    // The two names differ by the quote alone, so a condition that dropped or mangled it would
    // find the wrong row or none.
    ASSERT_EQ(dao.insertParseData({{"1", "it's"}, {"2", "its"}}), 0);
    const RowList rows = dao.getDataByCondition({{"name", "it's"}});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("id"), "1");
}

TEST(Query, DefaultRecords) {
    EXPECT_EQ(TutorialEntity{}.id, 1);
    EXPECT_EQ(TutorialEntity{}.close_flag, 0);
    const CostumeEntity costume;
    EXPECT_EQ(costume.id, 1);
    EXPECT_EQ(costume.up_digest_calory_per, 0.0f);
    EXPECT_TRUE(costume.costume_image.empty());
}

// Creating the instance logs its path, so a single "path:" line after two calls shows that the
// second call reused the first object. This needs the instance not to exist yet when the test
// starts.
TEST(Query, SingletonsAreOnePerRecordType) {
    TempDir dir;
    engine::Log::instance().clear();
    auto* first = SqliteDAOTmpl<StageNameEntity>::getInstance();
    EXPECT_EQ(SqliteDAOTmpl<StageNameEntity>::getInstance(), first);
    EXPECT_EQ(dbtest::countLogLines("path:"), 1);
}

// One dump and the exact log texts it must produce, in order.
struct DumpCase {
    const char* name;
    RowList rows;
    const char* title;
    std::vector<std::string> lines;
};

TEST(Query, DumpsWriteOneTracePerLine) {
    // A null title prints as nothing, an empty row still gets its record markers, and the pairs
    // come out by key, so b and a are logged as a and b. The line breaks at the start and end
    // belong to the texts.
    const DumpCase cases[] = {
        {"empty list, null title", {}, nullptr, {"\n[DUMP]-------------> ", "[DUMP]<------------- \n"}},
        {"one empty row",
         {RowMap{}},
         "t",
         {"\n[DUMP]-------------> t", "    [DUMP RECORD]-------->", "    [DUMP RECORD]--------<",
          "[DUMP]<------------- t\n"}},
        {"one row",
         {RowMap{{"b", "2"}, {"a", "1"}}},
         "t",
         {"\n[DUMP]-------------> t", "    [DUMP RECORD]-------->", "    key[a] value[1]",
          "    key[b] value[2]", "    [DUMP RECORD]--------<", "[DUMP]<------------- t\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Log::instance().clear();
        SqliteDAOTmpl<StageNameEntity>::dumpTable(c.rows, c.title);
        EXPECT_EQ(dbtest::logTexts(), c.lines);
    }
    engine::Log::instance().clear();
    // A single record is dumped without indentation and with its own markers, and the closing one
    // carries no title.
    SqliteDAOTmpl<StageNameEntity>::dumpRecord(RowMap{{"k", "v"}}, nullptr);
    EXPECT_EQ(dbtest::logTexts(), (std::vector<std::string>{"[DUMP_RECORD]-------------> ", "key[k] value[v]",
                                                            "[DUMP_RECORD]<-------------"}));
}

}  // namespace
