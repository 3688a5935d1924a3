/*
 * Checks what SQLite really holds after rows are written in bulk, as typed cells, as parsed texts
 * or from a property list. Each test makes a TempDir first, because the DAO's default database
 * path lies in it, then creates the table and writes through the DAO. The result is mostly read
 * back over a separate RawDb connection, so the comparison does not rely on the DAO's own reading.
 * A call with typed rows succeeds or fails as a whole, while property-list entries succeed or fail
 * one by one.
 */
#include <sqlite3.h>

#include <gtest/gtest.h>

#include "DataModel/Entity/FoodEntity.h"
#include "DataModel/Entity/PlayerGivingFoodEntity.h"
#include "DataModel/Entity/PlayerMogEntity.h"
#include "DbTestSupport.h"

namespace {

using dbtest::RawDb;
using dbtest::TempDir;

// Builds the four cells of player_giving_food in column order. Values are passed as texts next to
// their kind, which lets a case hand in "nan" as a real.
TypedRow foodRow(const std::string& id, const std::string& foodId, const std::string& x = "1.5",
                 const std::string& y = "2.5") {
    return {{kColumnInteger, id}, {kColumnInteger, foodId}, {kColumnReal, x}, {kColumnReal, y}};
}

std::string tableText(RawDb& raw, const std::string& table) {
    std::string out;
    for (const auto& row : raw.query("SELECT * FROM " + table + " ORDER BY rowid;")) {
        for (const auto& cell : row) out += cell + " ";
        out += "| ";
    }
    return out;
}

struct Rewrite {
    const char* name;
    std::vector<TypedRow> rows;
    bool deleteAllFirst;
    // 0 when all rows were stored, 1 when nothing was changed.
    int result;
    std::string table;  // afterwards
};

TEST(BulkInsert, RewriteIsAllOrNothing) {
    const std::string old = "1 5 0.5 0.5 | 2 6 0.5 0.5 | ";
    // The failing cases break after some work has succeeded. In the duplicate case the delete and
    // the rows 3 and 4 go through before the second 3 is refused, and the table must still read as
    // old. SQLite turns a NaN into NULL, so the NOT NULL rule refuses it, and a row with two cells
    // for four columns fails as well.
    const Rewrite cases[] = {
        {"replace", {foodRow("3", "7"), foodRow("4", "8")}, true, 0, "3 7 1.5 2.5 | 4 8 1.5 2.5 | "},
        {"append", {foodRow("3", "7")}, false, 0, old + "3 7 1.5 2.5 | "},
        {"empty list empties", {}, true, 0, ""},
        {"empty list without delete", {}, false, 0, old},
        {"duplicate id in the rows",
         {foodRow("3", "1"), foodRow("4", "1"), foodRow("3", "1"), foodRow("5", "1"), foodRow("6", "1")},
         true,
         1,
         old},
        {"id already stored", {foodRow("9", "1"), foodRow("1", "1")}, false, 1, old},
        {"NaN in a NOT NULL column", {foodRow("3", "1"), foodRow("4", "1", "nan")}, true, 1, old},
        {"short row", {foodRow("3", "1"), {{kColumnInteger, "4"}, {kColumnInteger, "1"}}}, true, 1, old},
        {"unknown cell kind leaves NULL",
         {{{kColumnInteger, "3"}, {kColumnInteger, "1"}, {ColumnType(7), "1"}, {kColumnReal, "1"}}},
         true,
         1,
         old},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        PlayerDAO<PlayerGivingFoodEntity> dao;
        ASSERT_EQ(dao.createTable(), 0);
        // Stores the two rows that old describes, so a failed rewrite has something to preserve.
        ASSERT_EQ(dao.insertMultipleRecords(
                      {foodRow("1", "5", "0.5", "0.5"), foodRow("2", "6", "0.5", "0.5")}, false),
                  0);
        EXPECT_EQ(dao.insertMultipleRecords(c.rows, c.deleteAllFirst), c.result);
        RawDb raw(dir.db());
        EXPECT_EQ(tableText(raw, "player_giving_food"), c.table);
        // nothing left open: another writer gets the lock at once
        EXPECT_EQ(raw.exec("BEGIN IMMEDIATE; COMMIT;"), SQLITE_OK);
    }
}

struct Binding {
    const char* name;
    std::string typeText;  // of insertParseData's column
    std::string input;
    std::string storedType;
    std::string stored;
};

TEST(BulkInsert, ParseDataBindsByTheColumnsTypeText) {
    // The declared type decides the binding, not the look of the text. "5000000000.000000" is
    // above 2147483647, the largest 32-bit value, and must come back whole. "abc" is the telling
    // case: bound as text, it would stay text even in an INTEGER column, so a stored integer 0
    // shows that a number was bound.
    const Binding cases[] = {
        {"integer from %lf", "INTEGER NOT NULL", "3.000000", "integer", "3"},
        {"negative integer", "INTEGER NOT NULL", "-12", "integer", "-12"},
        {"integer beyond 32 bits", "INTEGER NOT NULL", "5000000000.000000", "integer", "5000000000"},
        {"real", "REAL NOT NULL", "320.500000", "real", "320.5"},
        {"text kept exactly", "TEXT NOT NULL", "it's; \"a\", b 日本語", "text", "it's; \"a\", b 日本語"},
        {"non-numeric text in a number column", "INTEGER NOT NULL", "abc", "integer", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        SqliteDAOTmpl<FoodEntity> dao;
        // Declares the table afresh for each case with the type text under test, so food_image may
        // be a number column here.
        dao.initParam("food", {{"id", "food_image"}, {"INTEGER PRIMARY KEY NOT NULL", c.typeText}});
        ASSERT_EQ(dao.dropTable(), 0);
        ASSERT_EQ(dao.createTable(), 0);
        ASSERT_EQ(dao.insertParseData({{"1.000000", c.input}}), 0);
        RawDb raw(dir.db());
        // typeof gives the type SQLite stored for this value, which can differ from the column's
        // declared type.
        EXPECT_EQ(raw.scalar("SELECT typeof(food_image) FROM food;"), c.storedType);
        EXPECT_EQ(raw.scalar("SELECT food_image FROM food;"), c.stored);
        EXPECT_EQ(raw.scalar("SELECT typeof(id) || id FROM food;"), "integer1");
    }
}

TEST(BulkInsert, TypedCellsBindByTheirKind) {
    TempDir dir;
    PlayerDAO<PlayerMogEntity> dao;
    ASSERT_EQ(dao.createTable(), 0);
    // a real 1 into an INTEGER column reads back as the integer 1; extra cells are ignored
    ASSERT_EQ(dao.insertMultipleRecords({{{kColumnInteger, "-12"},
                                          {kColumnReal, "1"},
                                          {kColumnReal, "320.5"},
                                          {kColumnText, "480.25"},
                                          {kColumnText, "ignored"}}},
                                        false),
              0);
    RawDb raw(dir.db());
    EXPECT_EQ(raw.scalar("SELECT typeof(mog_id) || mog_id FROM player_mog;"), "integer1");
    // Joining with || turns the numbers into text, so this compares values only; the type is
    // checked just for mog_id above.
    EXPECT_EQ(raw.scalar("SELECT id || ' ' || position_x || ' ' || position_y FROM player_mog;"),
              "-12 320.5 480.25");
}

TEST(BulkInsert, TextsWithNulAndQuotesAreStoredWhole) {
    TempDir dir;
    SqliteDAOTmpl<FoodEntity> dao;
    dao.initParam("food", {{"id", "food_image"}, {"INTEGER PRIMARY KEY NOT NULL", "TEXT NOT NULL"}});
    ASSERT_EQ(dao.createTable(), 0);
    // The length is given because a string made from the literal alone would stop at the NUL. The
    // five bytes are a, NUL, b, the quote and c.
    const std::string withNul("a\0b'c", 5);
    ASSERT_EQ(dao.insertParseData({{"1", withNul}}), 0);
    ASSERT_EQ(
        dao.insertMultipleRecords({{{kColumnInteger, "2"}, {kColumnText, "x');DROP TABLE food;--"}}}, false),
        0);
    RawDb raw(dir.db());
    // SQLite's length() of a text counts only up to the first NUL; the cast to BLOB makes it count
    // all five bytes.
    EXPECT_EQ(raw.scalar("SELECT length(CAST(food_image AS BLOB)) FROM food WHERE id = 1;"), "5");
    EXPECT_EQ(raw.scalar("SELECT food_image FROM food WHERE id = 2;"), "x');DROP TABLE food;--");
    // a query reads a text up to its first NUL
    EXPECT_EQ(dao.getDataById(1).at("food_image"), "a");
}

TEST(BulkInsert, FailedDeleteIsReportedAndKeepsTheRows) {
    TempDir dir;
    PlayerDAO<PlayerGivingFoodEntity> dao;
    ASSERT_EQ(dao.createTable(), 0);
    ASSERT_EQ(dao.insertMultipleRecords({foodRow("1", "5")}, false), 0);
    {
        RawDb raw(dir.db());
        // The trigger makes any delete on the table fail. Its connection is closed at the end of
        // this block, before the DAO writes again.
        ASSERT_EQ(raw.exec("CREATE TRIGGER keep BEFORE DELETE ON player_giving_food BEGIN SELECT "
                           "RAISE(ABORT, 'kept'); END;"),
                  SQLITE_OK);
    }
    // Row 2 would have fitted beside row 1, yet it must not be stored: when the delete fails, the
    // inserts asked for with it are dropped too.
    EXPECT_EQ(dao.insertMultipleRecords({foodRow("2", "6")}, true), 1);
    RawDb raw(dir.db());
    EXPECT_EQ(tableText(raw, "player_giving_food"), "1 5 1.5 2.5 | ");
}

TEST(BulkInsert, PropertyListEntriesInsertOneByOne) {
    TempDir dir;
    SqliteDAOTmpl<FoodEntity> dao;
    dao.initParam("food", {{"id", "food_image"}, {"INTEGER PRIMARY KEY NOT NULL", "TEXT NOT NULL"}});
    ASSERT_EQ(dao.createTable(), 0);
    // dataNum is 4, so data1 to data4 are looked for. data2 has one value for two columns and
    // data3 is absent, while data4 shows that an integer element is read like a string.
    const std::string plist = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>dataNum</key><string>4</string>
  <key>dict</key><dict>
    <key>data1</key><array><string>1</string><string>it's "ok"</string></array>
    <key>data2</key><array><string>2</string></array>
    <key>data4</key><array><integer>4</integer><string>four</string></array>
  </dict>
</dict></plist>)";
    std::ofstream(dir.file("food.plist")) << plist;
    dao.insertFromPlist(dir.file("food.plist"));
    RawDb raw(dir.db());
    EXPECT_EQ(tableText(raw, "food"), "1 it's \"ok\" | 4 four | ");  // entries 2 and 3 fail alone
    // A file that is not there adds nothing and leaves the earlier rows alone.
    dao.insertFromPlist(dir.file("missing.plist"));
    EXPECT_EQ(raw.scalar("SELECT count(*) FROM food;"), "2");
}

}  // namespace
