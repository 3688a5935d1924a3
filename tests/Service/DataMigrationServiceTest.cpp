/*
 * Runs the transfer of a save between devices, both issuing a code and taking a save over with
 * one, against a local HTTP server that plays the web service and the object storage. Tests start
 * a request on the service singleton, pump the main thread until its callback delivers a result,
 * then inspect the save file, the player data, the log and the server's hit counts. The service,
 * the database directory, the app settings and the clock are process-wide, so the fixtures set
 * them up before the game starts and put them back in order afterwards. Derived fixtures add the
 * upload step, first reported by hand and then through a Java side.
 */
#include "Service/DataMigrationService.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include <httplib.h>
#include <sqlite3.h>

#include <gorble/BuildSettings.h>

#include "Base/ApiCenter.h"
#include "Base/ApiCenterTestServer.h"
#include "Service/ServiceTestSupport.h"
#include "Service/TransferTestSupport.h"
#include "StandinServer.h"
#include "Utils/AppSettings.h"
#include "engine/base/Log.h"

#include "Native/AWSNativeBridge.h"
#include "Native/NativeTestSupport.h"
#include "engine/jni/JniHelper.h"
#include "engine/jni/TestJvm.h"

namespace fs = std::filesystem;

namespace {

using apitest::pumpUntil;
using Result = DataMigrationService::Result;

// Binary mode keeps the bytes exact, since whole save files are compared. A file that can't be
// opened reads as an empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class DataMigrationServiceTest : public servicetest::World {
protected:
    void SetUp() override {
        World::SetUp();
        // the stand-in stamps expiries with the real clock
        setNow(static_cast<long>(std::time(nullptr)));
        root_ = dir_ + "standin/";
        transfertest::writeSmallestMasterData(root_ + "data");
        standin::Options options;
        options.storeDir = root_ + "store";
        options.dataDir = root_ + "data";
        options.hangSeconds = 2;
        server_ = std::make_unique<standin::Server>(options);
        ASSERT_GT(server_->start(), 0) << server_->error();
        client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
        // Both addresses depend on the port, which is known only once the server has started.
        AppSettings::getInstance()->setDataMigrationHost(server_->baseUrl());
        AppSettings::getInstance()->setS3Endpoint(server_->baseUrl() + "/s3/");

        // Grade 1 marks the local save. A test that finds 7 knows the other device's save has
        // replaced it.
        writeLocalGrade(1);
        start();
        // Any instance made during the start is dropped, so svc() begins each test with a new one.
        DataMigrationService::destory();
        engine::Log::instance().clear();
    }
    void TearDown() override {
        // The service and the HTTP client go before the server they talk to. The settings are
        // reset after that, so nothing in use still depends on them.
        DataMigrationService::destory();
        engine::network::HttpClient::destroyInstance();
        server_.reset();
        AppSettings::getInstance()->resetToDefaults();
        World::TearDown();
    }

    DataMigrationService* svc() { return DataMigrationService::getInstance(); }

    static void writeLocalGrade(int grade) { transfertest::writeStoredGrade(grade); }
    static int localGrade() { return transfertest::storedGrade(); }

    // A save of another device: a keyed file whose player row has `grade`.
    std::string otherSave(int grade) {
        std::string other = dir_ + "other/";
        fs::create_directories(other);
        // The DAO is a singleton tied to the current directory's database. It is destroyed before
        // each directory switch so that the next use opens the file in the new place, and so that
        // the other save is closed before its bytes are read.
        PlayerDAO<PlayerEntity>::destroy();
        DatabaseFile::setDirectory(other);
        PlayerDAO<PlayerEntity>::getInstance()->createTable();
        writeLocalGrade(grade);
        PlayerDAO<PlayerEntity>::destroy();
        // The directory is switched back before returning; later reads and writes of the grade
        // must hit the local save again.
        DatabaseFile::setDirectory(dir_);
        std::string bytes = readFile(other + "gorble.db");
        fs::remove_all(other);
        return bytes;
    }

    // Codes come straight from the web service here, past DataMigrationService, so the device
    // under test doesn't hold the code itself.
    std::string issueCode() { return transfertest::issueCode(*client_); }
    void putObject(const std::string& code, const std::string& bytes) {
        transfertest::putObject(root_ + "store", code, bytes);
    }
    // Asks the server directly, independent of what the app believes. A request without a reply
    // counts as not registered.
    bool isRegistered(const std::string& code) {
        auto res = client_->Get(("/api/appData/id/?_id=" + code).c_str());
        return res && res->body.find("\"status\":\"0\"") != std::string::npos;
    }

    // Runs the takeover and pumps the main thread until its result.
    int migrate(const std::string& code) {
        // -1 lies outside the result codes, so getting it back means that no callback came before
        // the pump gave up.
        int result = -1;
        svc()->migrate(code, [&result](Result r) { result = r; });
        pumpUntil([&result] { return result != -1; });
        return result;
    }
    static bool logMentions(const std::string& text) { return transfertest::logMentions(text); }

    std::string root_;
    std::unique_ptr<standin::Server> server_;
    std::unique_ptr<httplib::Client> client_;
};

// Each case prepares the server and yields a code, then the takeover runs once. The numbers
// expected are 0 for a replaced save, 1 for a failure, 2 for an unknown code, 3 for an expired one
// and 4 for a code with nothing uploaded.
TEST_F(DataMigrationServiceTest, TakeoverResults) {
    struct Case {
        const char* name;
        // prepares the stand-in and returns the code the player types
        std::function<std::string()> prepare;
        int result;
        bool replaced;
    };
    const std::vector<Case> cases = {
        {"a good save",
         [this] {
             std::string code = issueCode();
             putObject(code, otherSave(7));
             return code;
         },
         0, true},
        {"unknown code", [] { return std::string("Unknown123"); }, 2, false},
        {"nothing uploaded for the code", [this] { return issueCode(); }, 4, false},
        {"expired",
         [this] {
             std::string code = issueCode();
             putObject(code, otherSave(7));
             // Only the app's clock moves, by 8 days or 691200 seconds. The server stamped the
             // expiry with the real time, so the code is past it.
             setNow(static_cast<long>(std::time(nullptr)) + 8 * 24 * 3600);
             return code;
         },
         3, false},
        {"download refused",
         [this] {
             std::string code = issueCode();
             putObject(code, otherSave(7));
             server_->setFailure("/s3/", standin::FailMode::Status500);
             return code;
         },
         1, false},
        {"download cut short",
         [this] {
             std::string code = issueCode();
             putObject(code, otherSave(7));
             server_->setFailure("/s3/", standin::FailMode::Truncate);
             return code;
         },
         1, false},
        {"not a database",
         [this] {
             std::string code = issueCode();
             // The download itself succeeds here; the 4096 bytes fail later, when they are to be
             // opened as a database.
             putObject(code, std::string(4096, 'x'));
             return code;
         },
         1, false},
        {"a save without the player row",
         [this] {
             std::string code = issueCode();
             std::string save = otherSave(7);
             std::string other = dir_ + "norow/";
             fs::create_directories(other);
             // The temporary stream is closed at the end of this statement, so the file is
             // complete before SQLite opens it.
             std::ofstream(other + "gorble.db", std::ios::binary) << save;
             {
                 // The save is keyed, so the row has to be deleted through openKeyed. The
                 // connection is closed before the file is read back for the upload.
                 sqlite3* db = nullptr;
                 DatabaseFile::openKeyed(other + "gorble.db", &db);
                 sqlite3_exec(db, "DELETE FROM player;", nullptr, nullptr, nullptr);
                 sqlite3_close(db);
             }
             putObject(code, readFile(other + "gorble.db"));
             return code;
         },
         1, false},
        {"status reply garbled",
         [this] {
             std::string code = issueCode();
             putObject(code, otherSave(7));
             server_->setFailure("/api/appData/id/", standin::FailMode::Html);
             return code;
         },
         1, false},
        {"a code that is no code", [] { return std::string("../../x"); }, 1, false},
    };
    for (const Case& c : cases) {
        // Cases share one server and one clock. Without this reset, a failure mode or the 8 days
        // of the expired case would leak into the next one.
        server_->clearFailures();
        setNow(static_cast<long>(std::time(nullptr)));
        std::string code = c.prepare();
        ASSERT_FALSE(code.empty()) << c.name;
        // The snapshot is taken after prepare, which may build another save, and before the
        // takeover. A refused takeover must then leave the file identical byte for byte.
        std::string before = readFile(DatabaseFile::defaultPath());
        EXPECT_EQ(migrate(code), c.result) << c.name;
        if (c.replaced) {
            EXPECT_EQ(localGrade(), 7) << c.name;
            // The running game has to show the new grade too, not just the database, so the
            // takeover must also reload the player data.
            EXPECT_EQ(GameManager::getInstance()->getPlayerEntity().grade, 7) << c.name;
            EXPECT_TRUE(GameManager::IsInit()) << c.name;
            EXPECT_FALSE(isRegistered(code)) << c.name << ": the code is used up";
            // Puts grade 1 back so that the following cases can again tell an untouched save from
            // a replaced one.
            writeLocalGrade(1);
        } else {
            EXPECT_EQ(readFile(DatabaseFile::defaultPath()), before) << c.name << ": save untouched";
            EXPECT_EQ(localGrade(), 1) << c.name;
        }
        // nothing left beside the save
        EXPECT_FALSE(fs::exists(DatabaseFile::defaultPath() + ".download")) << c.name;
        EXPECT_FALSE(fs::exists(DatabaseFile::defaultPath() + ".bak")) << c.name;
        EXPECT_FALSE(logMentions(code)) << c.name << ": the code reached the log";
    }
}

TEST_F(DataMigrationServiceTest, UnknownCodeEndsTheTakeoverAtOnce) {
    EXPECT_EQ(migrate("Unknown123"), DataMigrationService::kResultNotRegistered);
    // The status request alone settles it; neither the validation nor the expiry is asked for.
    EXPECT_EQ(server_->hits("/api/appData/validate/"), 0);
    EXPECT_EQ(server_->hits("/api/appData/expireTime/"), 0);
}

TEST_F(DataMigrationServiceTest, RepliesAfterTheServiceIsGoneAreDropped) {
    std::string code = issueCode();
    putObject(code, otherSave(7));
    int result = -1;
    svc()->migrate(code, [&result](Result r) { result = r; });
    DataMigrationService::destory();
    // the status reply arrives and finds no service
    pumpUntil([this] { return server_->hits("/api/appData/id/") > 0; });
    // The condition never holds, so this pumps for the full 0.3 seconds and gives a late reply
    // time to be handled. The result then has to be still -1.
    pumpUntil([] { return false; }, 0.3);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(server_->hits("/api/appData/validate/"), 0);
    EXPECT_EQ(localGrade(), 1);
}

// The save is taken over even when the service does not hear of it; the code is kept in the
// keyed database and sent again at the next start and return from the background until the
// service accepts it.
TEST_F(DataMigrationServiceTest, CodeUseSentAgainUntilAccepted) {
    const std::string code = issueCode();
    putObject(code, otherSave(7));
    // The first two requests fail and later ones pass. The takeover makes the first, the restart
    // the second and the return from the background the third, which is accepted.
    server_->setFailure("/api/appData/migrate", standin::FailMode::Status500, 2);
    EXPECT_EQ(migrate(code), DataMigrationService::kResultOk);
    EXPECT_EQ(localGrade(), 7);
    EXPECT_TRUE(isRegistered(code));
    EXPECT_EQ(DataMigrationService::pendingCodeUses(), std::vector<std::string>{code});
    // Searching the raw file proves the code isn't stored as plain text, while pendingCodeUses
    // just above can still read it.
    EXPECT_EQ(readFile(DatabaseFile::defaultPath()).find(code), std::string::npos) << "kept in the clear";

    auto sends = [this] { return server_->hits("/api/appData/migrate"); };
    // the next run starts: the second request fails too
    DataMigrationService::destory();
    GameManager::destroy();
    GameManager::getInstance()->init();
    ASSERT_TRUE(pumpUntil([&] { return sends() == 2; }));
    pumpUntil([] { return false; }, 0.2);
    EXPECT_EQ(DataMigrationService::pendingCodeUses(), std::vector<std::string>{code});
    EXPECT_TRUE(isRegistered(code));

    // back from the background: accepted, forgotten, the code used up
    GameManager::getInstance()->backFromTheBackground();
    ASSERT_TRUE(pumpUntil([] { return DataMigrationService::pendingCodeUses().empty(); }));
    EXPECT_EQ(sends(), 3);
    EXPECT_FALSE(isRegistered(code));
    // The code is now refused before any save is replaced, so there is no new use to report.
    // Together with the empty pending list this keeps the count at 3.
    EXPECT_EQ(migrate(code), DataMigrationService::kResultNotRegistered);
    GameManager::getInstance()->backFromTheBackground();
    pumpUntil([] { return false; }, 0.2);
    EXPECT_EQ(sends(), 3);
    EXPECT_FALSE(logMentions(code));
}

// Two returns in a row while a request is under way send it once.
TEST_F(DataMigrationServiceTest, CodeUseUnderWayIsNotSentTwice) {
    const std::string code = issueCode();
    putObject(code, otherSave(7));
    server_->setFailure("/api/appData/migrate", standin::FailMode::Status500, 1);
    EXPECT_EQ(migrate(code), DataMigrationService::kResultOk);
    GameManager::getInstance()->backFromTheBackground();
    GameManager::getInstance()->backFromTheBackground();
    ASSERT_TRUE(pumpUntil([] { return DataMigrationService::pendingCodeUses().empty(); }));
    pumpUntil([] { return false; }, 0.2);
    // One request came from the takeover and failed, one from the first return. A second send for
    // the second return would make it 3.
    EXPECT_EQ(server_->hits("/api/appData/migrate"), 2);
}

TEST_F(DataMigrationServiceTest, NoCodeHeldAtStart) {
    EXPECT_FALSE(svc()->hasMigrationId());
    EXPECT_FALSE(svc()->validateLocalMigrationId());
    EXPECT_EQ(svc()->getMigrationId(), "");
}

// No fixture is needed, as both functions are static and work on the text alone. Blanks and line
// ends are trimmed first, so ten characters with padding pass and eleven fail. A blank inside,
// punctuation, a NUL byte and full-width letters are refused.
TEST(DataMigrationCode, OneToTenLettersOrDigitsAfterTrimming) {
    struct Case {
        std::string text;
        bool ok;
        std::string code;  // as read
    };
    const Case cases[] = {
        {"abcd1234", true, "abcd1234"},
        {"A", true, "A"},
        {"ABCDE12345", true, "ABCDE12345"},
        {" ABCDE12345\r\n", true, "ABCDE12345"},
        {"\tab12\n", true, "ab12"},
        {"ABCDE123456", false, ""},
        {" ABCDE123456 ", false, ""},
        {"", false, ""},
        {" \r\n", false, ""},
        {"abcd/234", false, ""},
        {"abcd.234", false, ""},
        {"abcd 1234", false, ""},
        {std::string("abc\0", 4), false, ""},
        {"ａｂｃｄ1234", false, ""},
    };
    for (const Case& c : cases) {
        // The output argument is written only on success; on a refusal it must keep this value.
        std::string code = "untouched";
        EXPECT_EQ(DataMigrationService::readCode(c.text, code), c.ok) << c.text;
        EXPECT_EQ(code, c.ok ? c.code : "untouched") << c.text;
        // the trimmed form is the well-formed one
        if (c.ok) EXPECT_TRUE(DataMigrationService::isWellFormedCode(c.code)) << c.text;
    }
    // Unlike readCode, this check doesn't trim, so a leading blank is enough to refuse.
    EXPECT_FALSE(DataMigrationService::isWellFormedCode(" abc"));
}

// The upload's result arrives from the Java side; here the receiver is driven by hand.
class DataMigrationIssueTest : public DataMigrationServiceTest {
protected:
    // Plays the Java side: it waits for the copy of the save, then reports uploadResult, where 0
    // is success. If the service gives up before there is a copy, that result is returned and
    // nothing is reported.
    int issue(int uploadResult, std::string* copyPath = nullptr) {
        int result = -1;
        svc()->generateMigrationID([&result](Result r) { result = r; });
        // the copy to upload appears once the code and its expiry are known
        pumpUntil([this, &result] { return result != -1 || !copyFiles().empty(); });
        if (result != -1) return result;
        // The path is taken before the report, because the service deletes the copy once the
        // upload has ended.
        if (copyPath) *copyPath = copyFiles().front();
        NativeExt::AWSNativeBridge::cbAws(uploadResult);
        pumpUntil([&result] { return result != -1; });
        return result;
    }
    std::vector<std::string> copyFiles() {
        std::vector<std::string> out;
        // The copy is found by being a .db file other than the save itself, so its name needn't be
        // known beforehand.
        for (const auto& e : fs::directory_iterator(dir_)) {
            std::string name = e.path().filename().string();
            if (name != "gorble.db" && e.path().extension() == ".db") out.push_back(e.path().string());
        }
        return out;
    }
};

TEST_F(DataMigrationIssueTest, IssuedCodeIsHeldAndItsCopyRemoved) {
    std::string copy;
    EXPECT_EQ(issue(0, &copy), DataMigrationService::kResultOk);
    ASSERT_TRUE(svc()->hasMigrationId());
    std::string code = svc()->getMigrationId();
    EXPECT_TRUE(DataMigrationService::isWellFormedCode(code));
    // The file name carries the code, which ties the uploaded object to the code typed on the
    // other device.
    EXPECT_EQ(fs::path(copy).filename().string(), code + ".db");
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_EQ(GameManager::getInstance()->getPlayerDataMigrationEntity().migration_id, code);
    EXPECT_FALSE(logMentions(code));
    EXPECT_FALSE(logMentions(svc()->getRecord().uuid));
    EXPECT_FALSE(svc()->getRecord().uuid.empty());

    // valid below the expiry, dropped at the expiry second
    long expiry = svc()->getRecord().expiration_time;
    setNow(expiry - 1);
    EXPECT_TRUE(svc()->validateLocalMigrationId());
    setNow(expiry);
    // The check also clears: once the code has expired, it is removed from the service and from
    // the player's stored migration data.
    EXPECT_FALSE(svc()->validateLocalMigrationId());
    EXPECT_FALSE(svc()->hasMigrationId());
    EXPECT_EQ(GameManager::getInstance()->getPlayerDataMigrationEntity().migration_id, "");
    EXPECT_EQ(GameManager::getInstance()->getPlayerDataMigrationEntity().expiration_time, 0);
}

TEST_F(DataMigrationIssueTest, FailedUploadLeavesNoCode) {
    std::string copy;
    EXPECT_EQ(issue(1, &copy), DataMigrationService::kResultFailure);
    EXPECT_FALSE(svc()->hasMigrationId());
    EXPECT_EQ(GameManager::getInstance()->getPlayerDataMigrationEntity().migration_id, "");
    EXPECT_FALSE(fs::exists(copy));
}

TEST_F(DataMigrationIssueTest, RegisterFailureOrExpiredCode) {
    server_->setFailure("/api/appData/expireTime/", standin::FailMode::Html);
    EXPECT_EQ(issue(0), DataMigrationService::kResultFailure);
    server_->clearFailures();
    // The server's expiry follows the real clock, so with the app 8 days ahead a newly issued code
    // is already expired.
    setNow(static_cast<long>(std::time(nullptr)) + 8 * 24 * 3600);
    EXPECT_EQ(issue(0), DataMigrationService::kResultExpired);
    EXPECT_FALSE(svc()->hasMigrationId());
    EXPECT_TRUE(copyFiles().empty());
}

// A web service of its own: the code's reply padded with blanks, the expiry a fixed second.
TEST_F(DataMigrationIssueTest, ExpiryAtThePresentSecondIsExpired) {
    constexpr long kExpiry = 2000000000;
    apitest::LoopbackServer service;
    service.server().Post("/api/appData", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(" Code12345\r\n", "text/plain");
    });
    service.server().Get("/api/appData/expireTime/", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("{\"expireTime\":" + std::to_string(kExpiry) + "}", "application/json");
    });
    service.start();
    // Replaces the address set by the fixture, after start() so that the port is known. The upload
    // is reported by hand, so this service needs no storage.
    AppSettings::getInstance()->setDataMigrationHost(service.url(""));
    struct Case {
        long now;
        int result;
        std::string held;
    };
    // A code is valid only while now is below the expiry: 1999999999 passes, 2000000000 and
    // 2000000001 don't. The held code also shows that the padding of the reply was trimmed.
    const Case cases[] = {{kExpiry, DataMigrationService::kResultExpired, ""},
                          {kExpiry + 1, DataMigrationService::kResultExpired, ""},
                          {kExpiry - 1, DataMigrationService::kResultOk, "Code12345"}};
    for (const Case& c : cases) {
        setNow(c.now);
        EXPECT_EQ(issue(0), c.result) << c.now;
        EXPECT_EQ(svc()->getRecord().migration_id, c.held) << c.now;
    }
}

TEST_F(DataMigrationIssueTest, AStaleUploadReportIsDropped) {
    EXPECT_EQ(issue(0), DataMigrationService::kResultOk);
    // a second report of the same upload finds nothing waiting
    NativeExt::AWSNativeBridge::cbAws(1);
    EXPECT_TRUE(svc()->hasMigrationId());
}

// Issue on one device with the Java side's upload into the stand-in's object storage, then take
// the save over on another device with the code.
class DataMigrationJavaTest : public DataMigrationServiceTest {
protected:
    void SetUp() override {
        // The Java side has to run before the game starts, while its store directory can be set
        // only afterwards, because the base SetUp fills root_.
        ASSERT_TRUE(nativetest::startJavaSide());
        DataMigrationServiceTest::SetUp();
        engine::jni::JniHelper::callStaticVoidMethod(testjvm::kActivity, "setStoreDir",
                                                     "(Ljava/lang/String;)V", root_ + "store/objects");
    }
    void TearDown() override {
        // Java work is awaited first, then its queued callbacks run while the service still
        // exists. Only then are the Java side and the fixture taken down.
        testjvm::awaitIdle();
        engine::MainThreadQueue::instance().runPending();
        testjvm::reset();
        DataMigrationServiceTest::TearDown();
    }
};

TEST_F(DataMigrationJavaTest, IssueThenTakeOverOnAnotherDevice) {
    writeLocalGrade(5);
    int issued = -1;
    svc()->generateMigrationID([&issued](Result r) { issued = r; });
    ASSERT_TRUE(pumpUntil([&issued] { return issued != -1; }));
    ASSERT_EQ(issued, DataMigrationService::kResultOk);
    const std::string code = svc()->getMigrationId();
    // The recorded call lists the method, key prefix, object name and local path, so a mix-up of
    // the arguments would show here.
    EXPECT_EQ(testjvm::lastCall("uploadToS3"),
              "uploadToS3|" + DataMigrationService::keyPrefix() + "|" + code + ".db|" + dir_ + code + ".db");
    EXPECT_FALSE(fs::exists(dir_ + code + ".db"));  // the local copy is gone

    // the other device: its own save of grade 1, a service of its own
    writeLocalGrade(1);
    // Dropping the service also drops the code it holds, so the same process can act as the second
    // device.
    DataMigrationService::destory();
    EXPECT_EQ(migrate(code), DataMigrationService::kResultOk);
    EXPECT_EQ(localGrade(), 5);
    EXPECT_EQ(GameManager::getInstance()->getPlayerEntity().grade, 5);
    // the taken-over file does not bring the issuing device's code along
    EXPECT_EQ(GameManager::getInstance()->getPlayerDataMigrationEntity().migration_id, "");
    // used up: a second takeover is refused
    EXPECT_EQ(migrate(code), DataMigrationService::kResultNotRegistered);
}

TEST_F(DataMigrationJavaTest, UploadRefusedByTheJavaSide) {
    // The refusal has to come back through the same callback as a success, otherwise the wait
    // below would run out with -1.
    testjvm::setFailMode("uploadToS3", testjvm::kModeFail);
    int issued = -1;
    svc()->generateMigrationID([&issued](Result r) { issued = r; });
    ASSERT_TRUE(pumpUntil([&issued] { return issued != -1; }));
    EXPECT_EQ(issued, DataMigrationService::kResultFailure);
    EXPECT_FALSE(svc()->hasMigrationId());
}

}  // namespace
