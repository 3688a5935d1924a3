// Hostile master-data files through the whole import (unzip, unscramble, parse, check, store):
// each is refused with its result and every table of the group stays as it was.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <gorble/BuildSettings.h>

#include "Base/FileScramble.h"
#include "DataModel/DAO/DatabaseFile.h"
#include "DataModel/DAO/SqliteDAOTmpl.h"
#include "DataModel/Entity/BannerImageEntity.h"
#include "DataModel/Entity/BannerInfoEntity.h"
#include "KeyedDump.h"
#include "MasterData.h"
#include "ReliabilitySupport.h"
#include "Scene/LogoScene.h"

namespace {

// XORs each byte with the scramble byte and zips the result as the one entry banner.json. A
// scramble of 0 leaves the document plain, which makes the case that was never scrambled.
std::string served(std::string document, std::uint8_t scramble = gorble::build::kFileScrambleByte) {
    for (char& c : document) c = static_cast<char>(static_cast<std::uint8_t>(c) ^ scramble);
    return standin::makeZip("banner.json", document);
}

// The banner group with one row per table; `cell` is the JSON of banner_image's second column
// in that row, `num` the JSON of its name element's "num".
std::string bannerDoc(const std::string& cell = "\"a.png\"", const std::string& num = "2",
                      const std::string& secondName = "\"file_name\"") {
    // Each table is an array of a names element, a types element and then the rows. The arguments
    // are pasted in as raw JSON, so a caller supplies the quotes itself and can just as well pass
    // a number or an array. Only the names element takes num; the types element keeps its 2.
    return "{\"banner_image\":[{\"num\":" + num + ",\"key_0\":\"id\",\"key_1\":" + secondName +
           "},{\"num\":2,\"key_0\":\"INTEGER PRIMARY KEY NOT NULL\",\"key_1\":\"TEXT NOT NULL\"},"
           "{\"key_0\":1,\"key_1\":" +
           cell +
           "}],"
           "\"banner_info\":[{\"num\":1,\"key_0\":\"id\"},{\"num\":1,\"key_0\":\"INTEGER PRIMARY KEY NOT "
           "NULL\"},{\"key_0\":7}]}";
}

class MasterImportBadInput : public ::testing::Test {
protected:
    void SetUp() override {
        // The directory is set first because defaultPath is read right after it. The two DAOs are
        // shared instances that outlive a test, so each test has to point them at its own
        // database.
        DatabaseFile::setDirectory(dir_.path());
        SqliteDAOTmpl<BannerImageEntity>::getInstance()->setDBPath(DatabaseFile::defaultPath());
        SqliteDAOTmpl<BannerInfoEntity>::getInstance()->setDBPath(DatabaseFile::defaultPath());
        // A fatal failure in SetUp keeps the test body from running, so no case is judged against
        // a database that never got its good row.
        ASSERT_EQ(import(served(bannerDoc("\"kept.png\""))), MasterImportResult::Imported);
        before_ = reliability::keyedDump(DatabaseFile::defaultPath());
        // keyedDump reports trouble as text, and two equal error texts would pass the later
        // comparison. Finding kept.png proves that the reference is a real dump.
        ASSERT_NE(before_.find("kept.png"), std::string::npos) << before_;
    }
    void TearDown() override { DatabaseFile::setDirectory(""); }
    static MasterImportResult import(const std::string& body) {
        // Pointer and size are passed together, so a NUL inside the body doesn't shorten it.
        return MasterDataImport::importBody(body.data(), body.size(), kMasterTypeBanner);
    }
    void expectRefusedAndKept(const std::string& body, MasterImportResult expected) {
        EXPECT_EQ(import(body), expected);
        // The dump covers all tables of the file, so a change to banner_info is noticed as well,
        // although the cases alter only banner_image.
        EXPECT_EQ(reliability::keyedDump(DatabaseFile::defaultPath()), before_);
    }

    reliability::TempDir dir_;
    std::string before_;
};

TEST_F(MasterImportBadInput, EveryHostileFileIsRefusedAndTheTablesKept) {
    // 67,108,865 spaces, one byte more than 64 MiB. This is the one case expected to give NotZip,
    // so it has to be refused at the unzip step and not by the parser.
    const std::string zeros(64u * 1024u * 1024u + 1u, ' ');
    struct Case {
        const char* what;
        std::string body;
        MasterImportResult expected;
    };
    // 4294967298 is 2^32 + 2: cut down to 32 bits it would become 2, the correct column count, and
    // the file would pass. In the "scrambled twice" case the inner call already returns a zip, so
    // unzipping and unscrambling once yields zip bytes instead of JSON. The leading NUL is built
    // with a count because a plain literal would end there and add nothing.
    const std::vector<Case> cases = {
        {"oversized entry", standin::makeZip("banner.json", zeros), MasterImportResult::NotZip},
        {"empty entry", standin::makeZip("banner.json", ""), MasterImportResult::BadDocument},
        {"not scrambled", served(bannerDoc(), 0), MasterImportResult::BadDocument},
        {"scrambled twice", served(served(bannerDoc())), MasterImportResult::BadDocument},
        {"deep nesting in a cell", served(bannerDoc(reliability::deepArrays(5000))),
         MasterImportResult::BadDocument},
        {"num zero", served(bannerDoc("\"a.png\"", "0")), MasterImportResult::BadDocument},
        {"num negative", served(bannerDoc("\"a.png\"", "-2")), MasterImportResult::BadDocument},
        {"num not whole", served(bannerDoc("\"a.png\"", "1.5")), MasterImportResult::BadDocument},
        {"num beyond the columns", served(bannerDoc("\"a.png\"", "3")), MasterImportResult::BadDocument},
        {"num beyond an int", served(bannerDoc("\"a.png\"", "4294967298")), MasterImportResult::BadDocument},
        {"column name with a path", served(bannerDoc("\"a.png\"", "2", "\"../file_name\"")),
         MasterImportResult::BadDocument},
        {"column name with a quote", served(bannerDoc("\"a.png\"", "2", "\"file\\\"_name\"")),
         MasterImportResult::BadDocument},
        {"column name empty", served(bannerDoc("\"a.png\"", "2", "\"\"")), MasterImportResult::BadDocument},
        {"column name not UTF-8", served(bannerDoc("\"a.png\"", "2", "\"\xff\xfe\"")),
         MasterImportResult::BadDocument},
        {"column name a number", served(bannerDoc("\"a.png\"", "2", "7")), MasterImportResult::BadDocument},
        {"cell an array", served(bannerDoc("[\"a.png\"]")), MasterImportResult::BadDocument},
        {"non-UTF-8 outside a string", served("\xff" + bannerDoc()), MasterImportResult::BadDocument},
        {"NUL before the document", served(std::string(1, '\0') + bannerDoc()),
         MasterImportResult::BadDocument},
    };
    // The cases share one database that isn't restored in between, so each comparison also covers
    // what the earlier cases might have left behind.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectRefusedAndKept(c.body, c.expected);
    }
    // a good file still imports afterwards
    EXPECT_EQ(import(served(bannerDoc("\"new.png\""))), MasterImportResult::Imported);
}

// The JSON reader throws on a number beyond a double; the import must refuse the file, not
// end the app (which would download the same file at its next start).
TEST_F(MasterImportBadInput, NumberBeyondADoubleIsABadDocument) {
    // A double ends near 1.8e308. The number stands unquoted, once as a cell and once as num, so
    // that the reader has to convert it in both places.
    expectRefusedAndKept(served(bannerDoc("1e999")), MasterImportResult::BadDocument);
    expectRefusedAndKept(served(bannerDoc("\"a.png\"", "-1e400")), MasterImportResult::BadDocument);
}

}  // namespace
