/*
 * Feeds master-data documents to the importer and checks both the result code it returns and what
 * the SQLite tables hold afterwards. A test builds a TableDoc, turns it into JSON with
 * documentJson, packs it with zipped and hands it to import(), then reads the stored rows back
 * through table(). Most checks compare whole table dumps, so a leftover or half-written row shows
 * up as well as a wrong value. SetUp has to point the master tables at the fixture's database
 * before the first import.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LogoSceneTestSupport.h"
#include "ManagerTestSupport.h"
#include "Scene/LogoScene.h"

using logotest::TableDoc;

namespace {

class LogoSceneImportTest : public ::testing::Test {
protected:
    void SetUp() override { logotest::pointMasterTablesAt(dir_.db()); }

    // The length is passed along with the pointer because a zipped body is binary and may hold
    // zero bytes. The group decides which tables the document must contain.
    MasterImportResult import(const std::string& body, kMasterType group) {
        return MasterDataImport::importBody(body.data(), body.size(), group);
    }
    std::string table(const std::string& name) { return logotest::dumpTable(dir_.db(), name); }

    managertest::TempDir dir_;
};

TEST_F(LogoSceneImportTest, NumbersAndStringsBecomeTextsAndBindByColumnType) {
    // Cells are raw JSON text, so 12 is a JSON number and "2.5" in escaped quotes a JSON string.
    // Row 1 puts a number in the TEXT column and a string in the REAL one; row 2 gives the INTEGER
    // column a string.
    TableDoc t{"application",
               {{"id", "INTEGER PRIMARY KEY NOT NULL"},
                {"count", "INTEGER NOT NULL"},
                {"app_name", "TEXT NOT NULL"},
                {"rate", "REAL NOT NULL"}},
               {{"1", "3", "12", "\"2.5\""}, {"2", "\"7\"", "\"ぺるの\"", "0.25"}}};
    // Parsing is run on its own first, to see the cell texts before the database converts them to
    // the column types.
    ParseCenter parsed(kMasterTypeInstallApp);
    const std::string doc = logotest::documentJson({t});
    ASSERT_TRUE(parsed.dataParse(doc.data(), static_cast<int>(doc.size()))) << parsed.getError();
    const TextRows& rows = parsed.getResultMap().at("applicationDetail");
    ASSERT_EQ(rows.size(), 2u);
    // Numbers turn into text with six decimals, so 1 becomes "1.000000", while the JSON string
    // "2.5" passes through unchanged.
    EXPECT_EQ(rows[0], (std::vector<std::string>{"1.000000", "3.000000", "12.000000", "2.5"}));
    // Row 1 of the structure holds the type texts; index 3 belongs to rate, the fourth column.
    EXPECT_EQ(parsed.getResultMap().at("applicationStructure")[1][3], "REAL NOT NULL");

    ASSERT_EQ(import(logotest::zipped(doc), kMasterTypeInstallApp), MasterImportResult::Imported);
    // integer 3, text "12.000000", real 2.5
    EXPECT_EQ(table("application"), "1|3|12.000000|2.5|\n2|7|ぺるの|0.25|\n");
    ApplicationEntity app;
    SqliteDAOTmpl<ApplicationEntity>::getInstance()->getEntityDataById(2, app);
    EXPECT_EQ(app.app_name, "ぺるの");
}

TEST_F(LogoSceneImportTest, TablesRegisterInNameOrderAndExtraMembersAreIgnored) {
    ParseCenter parsed(kMasterTypeParameter);
    std::vector<std::string> names;
    for (const auto& entry : parsed.getTableMap()) names.push_back(entry.first);
    // The order matters beyond this test: AGroupIsStoredWholeOrNotAtAll needs
    // video_count_condition to come last.
    EXPECT_EQ(names, (std::vector<std::string>{"costume", "digest_parameter", "food", "food_unlock_condition",
                                               "gacha", "giving_food_parameter", "grade", "mog", "ranking",
                                               "reward", "system", "video_count_condition"}));
    // A group value with no tables of its own gives an empty map instead of an error.
    EXPECT_TRUE(ParseCenter(static_cast<kMasterType>(9)).getTableMap().empty());

    auto tables = logotest::simpleGroup(kMasterTypeStory, 2, "s");
    tables.push_back(logotest::simpleTable("player", 1, "evil"));  // not of the group
    ASSERT_EQ(import(logotest::zipped(logotest::documentJson(tables)), kMasterTypeStory),
              MasterImportResult::Imported);
    EXPECT_EQ(table("speaker"), "1|s1|1.5|\n2|s2|1.5|\n");
    EXPECT_EQ(table("player"), "<none>");
}

TEST_F(LogoSceneImportTest, OnlyTheStructureGivesAnEmptyTable) {
    // Three rows are stored first, so the empty result below proves that an import replaces old
    // rows and does not merely add to them.
    ASSERT_EQ(import(logotest::zipped(logotest::documentJson({logotest::simpleTable("application", 3, "a")})),
                     kMasterTypeInstallApp),
              MasterImportResult::Imported);
    // With zero rows the document still describes the columns. That counts as a successful import,
    // and the table stays in place without rows.
    ASSERT_EQ(import(logotest::zipped(logotest::documentJson({logotest::simpleTable("application", 0, "a")})),
                     kMasterTypeInstallApp),
              MasterImportResult::Imported);
    EXPECT_EQ(table("application"), "");
}

// Every refused body leaves the stored tables of the group exactly as they were.
TEST_F(LogoSceneImportTest, RefusedBodiesChangeNoTable) {
    // The stored rows carry the prefix "old" and the refused bodies use "new" or "x", so any row
    // that slips through changes the dump.
    const std::string good = logotest::documentJson(logotest::simpleGroup(kMasterTypeBanner, 2, "old"));
    ASSERT_EQ(import(logotest::zipped(good), kMasterTypeBanner), MasterImportResult::Imported);
    const std::string before = table("banner_image") + table("banner_info");

    // banner_image is valid here and has three new rows. A fault in banner_info must therefore
    // also keep the other table of the group from changing.
    auto withInfo = [](TableDoc info) {
        return logotest::documentJson({logotest::simpleTable("banner_image", 3, "new"), std::move(info)});
    };
    TableDoc unsafeName = logotest::simpleTable("banner_info", 1, "x");
    // Placed in a column list, this name would read as two columns.
    unsafeName.columns[1].first = "name TEXT, evil";
    TableDoc unsafeType = logotest::simpleTable("banner_info", 1, "x");
    unsafeType.columns[1].second = "TEXT NOT NULL); DROP TABLE banner_image; --";
    TableDoc lowerType = logotest::simpleTable("banner_info", 1, "x");
    // Only the letter case differs from the accepted "REAL NOT NULL": type texts have to match
    // exactly.
    lowerType.columns[2].second = "real not null";
    TableDoc repeated = logotest::simpleTable("banner_info", 1, "x");
    // SQLite compares column names without regard to case, so NAME repeats the existing name
    // column.
    repeated.columns[2].first = "NAME";
    TableDoc shortRow = logotest::simpleTable("banner_info", 1, "x");
    shortRow.rows[0].pop_back();
    TableDoc boolCell = logotest::simpleTable("banner_info", 1, "x");
    // The cell is written without quotes and becomes a JSON boolean. Cells may only be numbers or
    // strings, which also rules out the null and the object below.
    boolCell.rows[0][1] = "true";
    TableDoc nullCell = logotest::simpleTable("banner_info", 1, "x");
    nullCell.rows[0][2] = "null";
    TableDoc objectCell = logotest::simpleTable("banner_info", 1, "x");
    objectCell.rows[0][2] = "{}";
    TableDoc duplicateId = logotest::simpleTable("banner_info", 2, "x");
    duplicateId.rows[1][0] = "1";  // passes the checks, refused by the table: the group is kept

    // The brackets are never closed. A parser that recursed once per bracket could run out of
    // stack here, so the depth has to end in an ordinary refusal.
    std::string deep = "{\"banner_image\":";
    for (int i = 0; i < 100000; ++i) deep += "[";
    std::string notZip = "<!DOCTYPE html><html><body>maintenance</body></html>";
    std::string cut = logotest::zipped(withInfo(logotest::simpleTable("banner_info", 3, "new")));
    // A zip keeps its directory at the end, so the first half alone cannot be opened as an
    // archive.
    cut.resize(cut.size() / 2);

    struct Case {
        const char* what;
        std::string body;
        MasterImportResult expected;
    };
    // The expected code tells how far a body got: NotZip when the archive does not open,
    // BadDocument when its content is refused, StoreFailed when the database rejects the rows. A
    // wrong scramble byte leaves the archive readable but not the JSON inside, hence BadDocument.
    const std::vector<Case> cases = {
        {"empty body", "", MasterImportResult::NotZip},
        {"html page", notZip, MasterImportResult::NotZip},
        {"cut-off zip", cut, MasterImportResult::NotZip},
        {"wrong scramble", logotest::zipped(good, gorble::build::kFileScrambleByte ^ 0x55),
         MasterImportResult::BadDocument},
        {"bad JSON", logotest::zipped("{\"banner_image\":[{\"num\":1,"), MasterImportResult::BadDocument},
        {"top-level array", logotest::zipped("[1,2]"), MasterImportResult::BadDocument},
        {"deep nesting", logotest::zipped(deep), MasterImportResult::BadDocument},
        {"table missing",
         logotest::zipped(logotest::documentJson({logotest::simpleTable("banner_image", 3, "new")})),
         MasterImportResult::BadDocument},
        {"table not an array", logotest::zipped("{\"banner_image\":{},\"banner_info\":[]}"),
         MasterImportResult::BadDocument},
        {"num missing",
         logotest::zipped("{\"banner_image\":[{\"key_0\":\"id\"},{\"key_0\":\"INTEGER PRIMARY KEY NOT "
                          "NULL\"}],\"banner_info\":[]}"),
         MasterImportResult::BadDocument},
        {"num a string",
         logotest::zipped("{\"banner_image\":[{\"num\":\"1\",\"key_0\":\"id\"},{\"num\":1,\"key_0\":"
                          "\"INTEGER PRIMARY KEY NOT NULL\"}],\"banner_info\":[]}"),
         MasterImportResult::BadDocument},
        {"num too large",
         logotest::zipped("{\"banner_image\":[{\"num\":1e9,\"key_0\":\"id\"},{\"num\":1e9,\"key_0\":"
                          "\"INTEGER PRIMARY KEY NOT NULL\"}],\"banner_info\":[]}"),
         MasterImportResult::BadDocument},
        {"unsafe column name", logotest::zipped(withInfo(unsafeName)), MasterImportResult::BadDocument},
        {"unsafe type text", logotest::zipped(withInfo(unsafeType)), MasterImportResult::BadDocument},
        {"unknown type text", logotest::zipped(withInfo(lowerType)), MasterImportResult::BadDocument},
        {"repeated column", logotest::zipped(withInfo(repeated)), MasterImportResult::BadDocument},
        {"row lacks a column", logotest::zipped(withInfo(shortRow)), MasterImportResult::BadDocument},
        {"bool cell", logotest::zipped(withInfo(boolCell)), MasterImportResult::BadDocument},
        {"null cell", logotest::zipped(withInfo(nullCell)), MasterImportResult::BadDocument},
        {"object cell", logotest::zipped(withInfo(objectCell)), MasterImportResult::BadDocument},
        {"duplicate id", logotest::zipped(withInfo(duplicateId)), MasterImportResult::StoreFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // EXPECT lets the remaining cases run after a mismatch. The tables are compared after
        // every case, so the first one that altered them is named by its trace.
        EXPECT_EQ(import(c.body, kMasterTypeBanner), c.expected);
        EXPECT_EQ(table("banner_image") + table("banner_info"), before);
    }
    // and a good body still imports afterwards
    ASSERT_EQ(
        import(logotest::zipped(withInfo(logotest::simpleTable("banner_info", 1, "new"))), kMasterTypeBanner),
        MasterImportResult::Imported);
    EXPECT_EQ(table("banner_info"), "1|new1|1.5|\n");
}

// A group whose last table fails in the database keeps every table of the group, also the
// ones registered before it.
TEST_F(LogoSceneImportTest, AGroupIsStoredWholeOrNotAtAll) {
    ASSERT_EQ(import(logotest::zipped(
                         logotest::documentJson(logotest::simpleGroup(kMasterTypeParameter, 2, "old"))),
                     kMasterTypeParameter),
              MasterImportResult::Imported);
    auto tables = logotest::simpleGroup(kMasterTypeParameter, 3, "new");
    // The ids were 1, 2 and 3; the third row now repeats id 1 and breaks the primary key. The
    // eleven tables registered earlier are valid, so the failure comes only at the end of the
    // group.
    tables.back().rows[2][0] = "1";  // video_count_condition, registered last
    EXPECT_EQ(import(logotest::zipped(logotest::documentJson(tables)), kMasterTypeParameter),
              MasterImportResult::StoreFailed);
    for (const auto& name : logotest::groupTables(kMasterTypeParameter)) {
        SCOPED_TRACE(name);
        // Storing table by table would leave three "new" rows in the earlier tables; two "old"
        // rows in each show that the whole group was rolled back or never written.
        EXPECT_EQ(table(name), "1|old1|1.5|\n2|old2|1.5|\n");
    }
}

}  // namespace
