// Hostile downloaded rows at the table layer (the import's insert step): a batch that cannot
// be stored whole stores nothing, and the rows already there stay as they were.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DataModel/DAO/SqliteDAOTmpl.h"
#include "DataModel/DbTestSupport.h"
#include "DataModel/Entity/GradeEntity.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Column names first, then their SQL types in the same order. The primary key on id is what makes
// a repeated id fail.
const Rows kStructure = {{"id", "calory", "name"},
                         {"INTEGER PRIMARY KEY NOT NULL", "INTEGER NOT NULL", "TEXT NOT NULL"}};

TEST(MasterTableBadInput, BatchThatCannotBeStoredWholeStoresNothing) {
    struct Case {
        const char* what;
        Rows rows;
    };
    const std::string huge(1 << 20, 'x');
    // Each batch opens with a row that could be stored by itself, so an insert that kept what it
    // had done before the failure would leave id 10 behind.
    const Case cases[] = {
        {"a row missing a cell", {{"10", "1", "a"}, {"11", "2"}}},
        {"an empty row", {{"10", "1", "a"}, {}}},
        {"an id twice in the batch", {{"10", "1", "a"}, {"10", "2", "b"}}},
        {"an id already stored", {{"10", "1", "a"}, {"1", "2", "b"}}},
        {"a big row, then a short one", {{"10", "1", huge}, {"11"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case gets its own directory and table. The directory is declared first and so
        // destroyed last, after the table and the raw connection that use it.
        dbtest::TempDir dir;
        SqliteDAOTmpl<GradeEntity> table;
        table.initParam("grade", kStructure);
        ASSERT_EQ(table.createTable(), 0);
        ASSERT_EQ(table.insertParseData({{"1", "100", "kept"}, {"2", "250", "また"}}), 0);
        dbtest::RawDb raw(dir.db());
        // Joins the table into one text, 1:100:kept|2:250:また, so a lost, added or changed row
        // shows in a single comparison.
        const std::string before =
            raw.scalar("SELECT group_concat(id||':'||calory||':'||name,'|') FROM grade;");

        // insertParseData gives 0 when the batch is stored and 1 when it is refused.
        EXPECT_EQ(table.insertParseData(c.rows), 1);
        EXPECT_EQ(raw.scalar("SELECT group_concat(id||':'||calory||':'||name,'|') FROM grade;"), before);
        EXPECT_EQ(raw.scalar("PRAGMA integrity_check;"), "ok");
    }
}

// Texts the downloaded document may hold are stored exactly, never as SQL.
TEST(MasterTableBadInput, UnsafeAndNonUtf8TextsAreStoredAsTheyAre) {
    dbtest::TempDir dir;
    SqliteDAOTmpl<GradeEntity> table;
    table.initParam("grade", kStructure);
    ASSERT_EQ(table.createTable(), 0);
    // The text with a NUL needs its length of 3, or the string would end after the a.
    const std::vector<std::string> texts = {"'); DROP TABLE grade; --", "\xff\xfe\xc3\x28", "../../gorble.db",
                                            std::string("a\0b", 3), "\"x\" || 1"};
    Rows rows;
    for (std::size_t i = 0; i < texts.size(); ++i) rows.push_back({std::to_string(i + 1), "1", texts[i]});
    ASSERT_EQ(table.insertParseData(rows), 0);
    dbtest::RawDb raw(dir.db());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(i);
        // Both sides are compared as hex digits, so neither a NUL nor invalid UTF-8 can cut or
        // change the text on its way back. The second text must read FFFEC328.
        EXPECT_EQ(
            raw.scalar("SELECT hex(CAST(name AS BLOB)) FROM grade WHERE id=" + std::to_string(i + 1) + ";"),
            raw.scalar("SELECT hex(X'" + [&] {
                static const char* digits = "0123456789ABCDEF";
                std::string h;
                // The unsigned char keeps bytes above 127 from becoming negative indexes: 0xC3
                // gives digits 12 and 3, so C3.
                for (unsigned char ch : texts[i]) h += {digits[ch >> 4], digits[ch & 15]};
                return h;
            }() + "');"));
    }
    // The table is the only schema entry, as an INTEGER PRIMARY KEY needs no index of its own. Had
    // the first text run as SQL, the count would be 0.
    EXPECT_EQ(raw.scalar("SELECT count(*) FROM sqlite_master;"), "1");
}

}  // namespace
