/*
 * Checks which table structures and SQL fragments the DAO accepts, and what stays in the database
 * when it refuses one. A structure passes through initParam, and its verdict governs the
 * dropTable, createTable and insertParseData calls that follow. Results are read back through a
 * separate raw connection, so they do not depend on the DAO under test. The later tests cover
 * condition queries by column name and updates built from SQL fragments.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/base/Log.h"

#include "DataModel/Entity/FoodEntity.h"
#include "DataModel/Entity/PlayerEntity.h"
#include "DbTestSupport.h"

namespace {

using dbtest::RawDb;
using dbtest::TempDir;

// The first row of structure holds the column names and the second their type texts, matched by
// position.
struct Hostile {
    const char* name;
    std::string table;
    TextRows structure;
};

TEST(SchemaValidation, RefusedStructureLeavesTheStoredTablesAlone) {
    // Types must match a known text exactly, including case, so a plain "INTEGER" is refused. "id"
    // and "ID" count as duplicates, as SQLite ignores case in column names.
    const Hostile cases[] = {
        {"statement in a type text",
         "food",
         {{"id", "x"}, {"INTEGER PRIMARY KEY NOT NULL", "TEXT NOT NULL); DROP TABLE player; --"}}},
        {"statement in a name",
         "food",
         {{"id", "x TEXT); DROP TABLE player; --"}, {"INTEGER NOT NULL", "TEXT NOT NULL"}}},
        {"statement in the table name", "food; DROP TABLE player", {{"id"}, {"INTEGER NOT NULL"}}},
        {"empty structure", "food", {}},
        {"names only", "food", {{"id", "x"}}},
        {"fewer types than names", "food", {{"id", "x"}, {"INTEGER NOT NULL"}}},
        {"three rows", "food", {{"id"}, {"INTEGER NOT NULL"}, {"TEXT NOT NULL"}}},
        {"unknown type text", "food", {{"id", "x"}, {"INTEGER NOT NULL", "INTEGER"}}},
        {"type text in other case", "food", {{"id", "x"}, {"INTEGER NOT NULL", "text not null"}}},
        {"duplicate names", "food", {{"id", "ID"}, {"INTEGER NOT NULL", "INTEGER NOT NULL"}}},
        {"quoted name", "food", {{"id", "\"x\""}, {"INTEGER NOT NULL", "TEXT NOT NULL"}}},
        {"name starting with a digit", "food", {{"id", "1x"}, {"INTEGER NOT NULL", "TEXT NOT NULL"}}},
        {"table name starting with a digit", "1food", {{"id"}, {"INTEGER NOT NULL"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        PlayerDAO<PlayerEntity> player;
        // Creating the player table also adds one row, which the count at the end of the loop
        // relies on.
        ASSERT_EQ(player.createTable(), 0);
        SqliteDAOTmpl<FoodEntity> food;
        food.initParam("food", {{"id", "food_image"}, {"INTEGER PRIMARY KEY NOT NULL", "TEXT NOT NULL"}});
        ASSERT_EQ(food.createTable(), 0);
        ASSERT_EQ(food.insertParseData({{"1", "kept.png"}}), 0);

        // the import's sequence
        food.initParam(c.table, c.structure);
        // After a refusal the object keeps its former table name, and each later step returns 1.
        // The drop has to refuse as well: if it ran and the create did not, the stored rows would
        // be lost.
        EXPECT_FALSE(food.isSchemaAccepted());
        EXPECT_EQ(food.getDBTableName(), "food");
        EXPECT_EQ(food.dropTable(), 1);
        EXPECT_EQ(food.createTable(), 1);
        EXPECT_EQ(food.insertParseData({{"2", "new.png"}}), 1);

        RawDb raw(dir.db());
        EXPECT_EQ(raw.scalar("SELECT group_concat(food_image) FROM food;"), "kept.png");
        EXPECT_EQ(raw.scalar("SELECT count(*) FROM player;"), "1");
        // Just the two tables: an INTEGER PRIMARY KEY needs no index of its own, so a further
        // entry would mean that something else was created.
        EXPECT_EQ(raw.scalar("SELECT count(*) FROM sqlite_master;"), "2");
    }
}

TEST(SchemaValidation, SecondImportInOneRunMakesTheSameTable) {
    TempDir dir;
    SqliteDAOTmpl<FoodEntity> food;
    const TextRows structure = {{"id", "food_image", "ios_version"},
                                {"INTEGER PRIMARY KEY NOT NULL", "TEXT NOT NULL", "TEXT NOT NULL"}};
    for (int run = 0; run < 2; ++run) {
        food.initParam("food", structure);
        EXPECT_TRUE(food.isSchemaAccepted());
        // Still 3 in the second round, so initParam replaces the earlier columns instead of adding
        // to them.
        EXPECT_EQ(food.getDBFields().size(), 3u);
        EXPECT_EQ(food.getDBFieldTypes().size(), 3u);
        EXPECT_EQ(food.dropTable(), 0);
        EXPECT_EQ(food.createTable(), 0);
        // Both rounds insert id 1, which would break the primary key if the drop had left the
        // first table in place.
        EXPECT_EQ(food.insertParseData({{"1", "a.png", "1.0.0"}}), 0);
    }
    RawDb raw(dir.db());
    // SQLite stores the CREATE text as it was given, so the spacing is compared too.
    EXPECT_EQ(raw.scalar("SELECT sql FROM sqlite_master WHERE name = 'food';"),
              "CREATE TABLE food ( id INTEGER PRIMARY KEY NOT NULL, food_image TEXT NOT NULL, ios_version "
              "TEXT NOT NULL)");
    EXPECT_EQ(raw.scalar("SELECT count(*) FROM food;"), "1");
}

TEST(SchemaValidation, ConditionQueryRefusesColumnNamesThatAreNotIdentifiers) {
    TempDir dir;
    SqliteDAOTmpl<FoodEntity> food;
    food.initParam("food", {{"id", "food_image"}, {"INTEGER PRIMARY KEY NOT NULL", "TEXT NOT NULL"}});
    ASSERT_EQ(food.createTable(), 0);
    ASSERT_EQ(food.insertParseData({{"1", "a"}}), 0);
    // Placed in a WHERE clause as it stands, this name would match the stored row, so the empty
    // result shows that it was refused.
    EXPECT_TRUE(food.getDataByCondition({{"1=1 or id", "x"}}).empty());
    EXPECT_EQ(food.getDataByCondition({{"id", "1"}}).size(), 1u);
}

TEST(SchemaValidation, SentenceUpdateChangesTheSelectedRowsOnly) {
    struct Case {
        const char* what;
        const char* rows;  // ids present
        const char* where;
        const char* grades;  // by id after the update
    };
    // Grades are listed in id order: "3|0" means row 1 was changed and row 2 kept its default. An
    // empty condition reaches all rows, and a condition that matches none is still a success.
    const Case cases[] = {
        {"row 1 of two", "(1), (2)", "id = 1", "3|0"},
        {"every row", "(1), (2)", "", "3|3"},
        {"no row 1", "(2)", "id = 1", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        PlayerDAO<PlayerEntity> player;
        ASSERT_EQ(player.createTable(), 0);
        {
            RawDb raw(dir.db());
            // Removes the row added at creation, so that the ids present are just those of the
            // case.
            ASSERT_EQ(raw.exec("DELETE FROM player;"), SQLITE_OK);
            ASSERT_EQ(raw.exec(std::string("INSERT INTO player (id) VALUES ") + c.rows + ";"), SQLITE_OK);
        }
        engine::Log::instance().clear();
        EXPECT_EQ(player.updateBySentence("grade = 3", c.where), SQLITE_OK);
        // The two spaces after the table name belong to the logged text. An empty condition leaves
        // out the word WHERE altogether.
        const std::string statement =
            std::string("UPDATE player  SET grade = 3") + (*c.where ? std::string(" WHERE ") + c.where : "");
        EXPECT_TRUE(dbtest::logHas("SQL : " + statement)) << statement;
        EXPECT_TRUE(dbtest::logHas("OK! 0, "));
        RawDb raw(dir.db());
        // group_concat promises no order by itself, so the inner query sorts first.
        EXPECT_EQ(raw.scalar("SELECT group_concat(grade, '|') FROM (SELECT grade FROM player ORDER BY id);"),
                  c.grades);
    }
}

TEST(SchemaValidation, FragmentStatementsRunAsOneStatementOnly) {
    TempDir dir;
    PlayerDAO<PlayerEntity> player;
    ASSERT_EQ(player.createTable(), 0);
    EXPECT_EQ(player.updateBySentence("grade = 3", "id = 1; DROP TABLE player"), SQLITE_ERROR);
    RawDb raw(dir.db());
    // The grade is still 0, so the part before the semicolon did not run either.
    EXPECT_EQ(raw.scalar("SELECT grade FROM player;"), "0");
}

}  // namespace
