#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include <httplib.h>
#include <minizip/unzip.h>
#include <openssl/evp.h>
#include <picojson.h>

#include <gorble/BuildSettings.h>

#include "MasterData.h"
#include "StandinServer.h"
#include "TransferStore.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Reads the first entry of a zip held in memory (test-side reader, independent of the game's).
bool firstEntry(const std::string& zip, std::string& out) {
    // mkstemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char path[] = "/tmp/standin-test-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) return false;
    if (write(fd, zip.data(), zip.size()) != static_cast<ssize_t>(zip.size())) {
        close(fd);
        return false;
    }
    // Only the name is needed from here on: minizip opens the file again by its path.
    close(fd);
    bool ok = false;
    if (unzFile uf = unzOpen64(path)) {
        if (unzGoToFirstFile(uf) == UNZ_OK && unzOpenCurrentFile(uf) == UNZ_OK) {
            char buf[4096];
            int n;
            out.clear();
            while ((n = unzReadCurrentFile(uf, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
            // unzReadCurrentFile gives 0 at the end of the entry and a negative number on an
            // error, so only 0 means the whole entry was read.
            ok = n == 0;
            unzCloseCurrentFile(uf);
        }
        unzClose(uf);
    }
    std::remove(path);
    return ok;
}

// XOR with the same byte undoes itself, so this both scrambles and unscrambles: 0x41 with byte
// 0x0F gives 0x4E, and 0x4E with 0x0F gives 0x41 again. The text is taken by value, so the
// caller's copy stays as it was.
std::string unscramble(std::string s, std::uint8_t byte) {
    for (auto& c : s) c = static_cast<char>(static_cast<std::uint8_t>(c) ^ byte);
    return s;
}

// Gives each test its own server, client and folder, so failures, hits and transfer codes of one
// test are not seen by the next. A fatal failure in SetUp skips the test body, but TearDown still
// runs.
class StandinServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp_.ok());
        root_ = tmp_.path();
        // An ofstream makes no folders, so both levels must exist before the first write below.
        fs::create_directories(root_ / "data" / "ad");
        // The groups share one document shape under their own name as the top key, so word.json
        // holds {"word":[...]}. Its day member carries a date token for the server to replace.
        const char* groups[] = {"version", "install_app", "parameter", "word", "story", "banner"};
        for (const char* g : groups)
            write(root_ / "data" / (std::string(g) + ".json"),
                  std::string("{\"") + g +
                      "\":[{\"num\":1,\"key_0\":\"id\"},{\"num\":1,\"key_0\":\"INTEGER PRIMARY KEY NOT "
                      "NULL\"},{\"key_0\":1}],\"day\":\"{{date:+1}}\"}");
        write(root_ / "data" / "spanlet.json", "{\"apps\":[],\"campaigns\":[]}");
        // The eight bytes of the PNG signature stand for a picture. The length is given so that
        // the string holds exactly these bytes.
        write(root_ / "data" / "ad" / "banner.png", std::string("\x89PNG\r\n\x1a\n", 8));
        standin::Options options;
        options.storeDir = (root_ / "store").string();
        options.dataDir = (root_ / "data").string();
        // Must stay above the one second read timeout that FailureSwitches sets for its hang, so
        // that the client gives up first.
        options.hangSeconds = 3;
        server_ = std::make_unique<standin::Server>(options);
        ASSERT_GT(server_->start(), 0) << server_->error();
        client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
        client_->set_read_timeout(10, 0);
    }
    void TearDown() override { server_.reset(); }
    // Inside the fixture this hides the POSIX write that firstEntry uses. The parent folder must
    // exist already.
    static void write(const fs::path& p, const std::string& text) {
        std::ofstream(p, std::ios::binary) << text;
    }

    // Members are destroyed in reverse order, so being declared first makes the folder outlive the
    // server and the client.
    testsupport::TempDir tmp_{"standin"};
    fs::path root_;
    std::unique_ptr<standin::Server> server_;
    std::unique_ptr<httplib::Client> client_;
};

TEST_F(StandinServerTest, MasterGroupsAreZippedScrambledDocumentsOnBothHostPaths) {
    for (const char* prefix : {"/prd/", "/json/gorble/prd/"}) {
        auto res = client_->Get((std::string(prefix) + "word.json.encrypted.zip").c_str());
        // A result is empty when no HTTP reply came at all, so it is tested before anything in it
        // is read.
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, 200);
        std::string entry;
        ASSERT_TRUE(firstEntry(res->body, entry));
        // The layers come off from the outside in: first the zip, then the scramble byte, then the
        // JSON.
        std::string doc = unscramble(entry, gorble::build::kFileScrambleByte);
        picojson::value v;
        // picojson::parse returns its error text, so an empty string means success.
        ASSERT_EQ(picojson::parse(v, doc), "");
        ASSERT_TRUE(v.get("word").is<picojson::array>());
        // The token {{date:+1}} has 11 characters and a date such as 2026-01-02 has 10, so the
        // length alone tells whether it was replaced.
        EXPECT_EQ(v.get("day").get<std::string>().size(), 10u);  // the date token became a date
    }
    EXPECT_EQ(client_->Get("/prd/nothing.json.encrypted.zip")->status, 404);
}

// The reply is the server's clock: now, moved by the clock shift a host script sets.
TEST_F(StandinServerTest, TimeReplyDeciphersWithTheBuildKeyToNow) {
    // No shift, seven days ahead (604800 s) and one hour back, so both signs are covered on one
    // running server.
    for (long shift : {0L, 7L * 86400, -3600L}) {
        SCOPED_TRACE(shift);
        server_->setClockShift(shift);
        auto res = client_->Get("/api/st");
        ASSERT_TRUE(res);
        picojson::value v;
        ASSERT_EQ(picojson::parse(v, res->body), "");
        std::string st = v.get("st").get<std::string>();
        // Base64 turns four characters into three bytes, so a buffer as long as the text is always
        // large enough.
        std::vector<unsigned char> raw(st.size());
        int n = EVP_DecodeBlock(raw.data(), reinterpret_cast<const unsigned char*>(st.data()),
                                static_cast<int>(st.size()));
        // EVP_DecodeBlock counts the padding as data, so the next line takes one off n for each
        // trailing '='. For example, 44 characters ending in one '=' give 33, of which 32 are
        // cipher text, two whole AES blocks.
        ASSERT_GT(n, 0);
        while (!st.empty() && st.back() == '=') st.pop_back(), --n;
        // len counts bytes and not digits, so h must hold twice as many characters: 64 digits for
        // the 32-byte key.
        auto hex = [](const char* h, size_t len) {
            std::vector<unsigned char> out;
            for (size_t i = 0; i < len; ++i)
                out.push_back(static_cast<unsigned char>(std::stoi(std::string(h + 2 * i, 2), nullptr, 16)));
            return out;
        };
        auto key = hex(gorble::build::kServerTimeKeyHex, 32);
        auto iv = hex(gorble::build::kServerTimeIvHex, 16);
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        std::vector<unsigned char> plain(static_cast<size_t>(n) + 16);
        int a = 0, b = 0;
        EVP_DecryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key.data(), iv.data());
        EVP_DecryptUpdate(ctx, plain.data(), &a, raw.data(), n);
        // The final step checks the padding, which a wrong key or a cut cipher text would almost
        // surely break. The clear text is a + b bytes long, as the last block is written here.
        ASSERT_EQ(EVP_DecryptFinal_ex(ctx, plain.data() + a, &b), 1);
        EVP_CIPHER_CTX_free(ctx);
        double t = std::stod(std::string(reinterpret_cast<char*>(plain.data()), static_cast<size_t>(a + b)));
        // The server shares this machine's clock, so the five seconds only have to cover the time
        // between the reply and this line.
        EXPECT_NEAR(t, static_cast<double>(std::time(nullptr) + shift), 5.0);
    }
}

// The steps build on each other: the code issued first is looked up, gets a save, is downloaded
// and is then used up by the migration.
TEST_F(StandinServerTest, TransferCodeLifecycle) {
    auto issued = client_->Post("/api/appData",
                                R"({"appId":"5","appdata":"","del":"false","platformId":"2","userId":"u-1"})",
                                "application/json");
    ASSERT_TRUE(issued);
    ASSERT_EQ(issued->status, 200);
    std::string code = issued->body;
    ASSERT_TRUE(standin::TransferStore::isWellFormed(code)) << code;
    EXPECT_EQ(code.size(), standin::TransferStore::kCodeLength);

    auto status = client_->Get(("/api/appData/id/?_id=" + code).c_str());
    EXPECT_NE(status->body.find("\"status\":\"0\""), std::string::npos);
    EXPECT_NE(client_->Get("/api/appData/id/?_id=unknown123")->body.find("\"status\":\"1\""),
              std::string::npos);

    // Not valid until the save is in object storage.
    EXPECT_NE(client_->Get(("/api/appData/validate/?_id=" + code).c_str())->body.find("false"),
              std::string::npos);
    // The save is placed straight into the store's object folder. The same bucket and key after
    // /s3/ must then serve it over HTTP.
    fs::path object = root_ / "store" / "objects" / gorble::build::kS3Bucket / "data_migration" /
                      gorble::build::kDataMigrationAppId / (code + ".db");
    fs::create_directories(object.parent_path());
    write(object, "save-bytes");
    EXPECT_NE(client_->Get(("/api/appData/validate/?_id=" + code).c_str())->body.find("true"),
              std::string::npos);

    picojson::value exp;
    ASSERT_EQ(picojson::parse(exp, client_->Get(("/api/appData/expireTime/?_id=" + code).c_str())->body), "");
    EXPECT_GT(exp.get("expireTime").get<double>(), static_cast<double>(std::time(nullptr)));

    auto download = client_->Get(("/s3/" + std::string(gorble::build::kS3Bucket) + "/data_migration/" +
                                  gorble::build::kDataMigrationAppId + "/" + code + ".db")
                                     .c_str());
    EXPECT_EQ(download->status, 200);
    EXPECT_EQ(download->body, "save-bytes");
    // A key that climbs out of the object folder must find nothing.
    EXPECT_EQ(client_->Get("/s3/../transfer.sqlite")->status, 404);

    // After the migration the code answers status 1, just as an unknown one does.
    client_->Post("/api/appData/migrate", "{\"_id\":\"" + code + "\"}", "application/json");
    EXPECT_NE(client_->Get(("/api/appData/id/?_id=" + code).c_str())->body.find("\"status\":\"1\""),
              std::string::npos);

    // Wrong app id is refused.
    EXPECT_EQ(
        client_->Post("/api/appData", R"({"appId":"9","platformId":"2","userId":"u"})", "application/json")
            ->status,
        400);
}

TEST_F(StandinServerTest, FailureSwitches) {
    // The route matches by its beginning, so /prd/word covers the whole file name and leaves story
    // alone. Without a count the failure stays, hence the second request.
    server_->setFailure("/prd/word", standin::FailMode::Status500);
    EXPECT_EQ(client_->Get("/prd/word.json.encrypted.zip")->status, 500);
    EXPECT_EQ(client_->Get("/prd/word.json.encrypted.zip")->status, 500);
    EXPECT_EQ(client_->Get("/prd/story.json.encrypted.zip")->status, 200);

    // a limited failure answers normally once used up
    server_->setFailure("/prd/install_app", standin::FailMode::Status500, 1);
    EXPECT_EQ(client_->Get("/prd/install_app.json.encrypted.zip")->status, 500);
    EXPECT_EQ(client_->Get("/prd/install_app.json.encrypted.zip")->status, 200);

    server_->setFailure("/prd/story", standin::FailMode::Html);
    auto html = client_->Get("/prd/story.json.encrypted.zip");
    EXPECT_EQ(html->status, 200);
    EXPECT_EQ(html->get_header_value("Content-Type"), "text/html");

    server_->setFailure("/prd/banner", standin::FailMode::Scramble);
    std::string entry;
    ASSERT_TRUE(firstEntry(client_->Get("/prd/banner.json.encrypted.zip")->body, entry));
    picojson::value v;
    EXPECT_NE(picojson::parse(v, unscramble(entry, gorble::build::kFileScrambleByte)), "");

    server_->setFailure("/prd/parameter", standin::FailMode::Truncate);
    auto truncated = client_->Get("/prd/parameter.json.encrypted.zip");
    // A cut reply may reach the client as no result or as a short body, and both count. The
    // version archive has the same kind of content and serves as the measure.
    EXPECT_TRUE(!truncated ||
                truncated->body.size() < client_->Get("/prd/version.json.encrypted.zip")->body.size());

    server_->setFailure("/api/st", standin::FailMode::Hang);
    client_->set_read_timeout(1, 0);
    EXPECT_FALSE(client_->Get("/api/st"));

    server_->clearFailures();
    client_->set_read_timeout(10, 0);
    EXPECT_EQ(client_->Get("/prd/word.json.encrypted.zip")->status, 200);
    // the files are built once: the wrong scramble of a failure does not stay in the normal one
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(firstEntry(client_->Get("/prd/banner.json.encrypted.zip")->body, entry));
        EXPECT_EQ(picojson::parse(v, unscramble(entry, gorble::build::kFileScrambleByte)), "");
    }
}

TEST_F(StandinServerTest, InfeedAdNeedsTheAppTokenAndPointsAtLoopback) {
    EXPECT_EQ(client_->Get("/api/partner/v2/promotions/native?app_token=bad")->status, 401);
    auto res = client_->Get((std::string("/api/partner/v2/promotions/native?app_token=") +
                             gorble::build::kInfeedAdAppToken +
                             "&os=android&device_model=x&no_user_id=1&os_version=14")
                                .c_str());
    ASSERT_EQ(res->status, 200);
    picojson::value v;
    ASSERT_EQ(picojson::parse(v, res->body), "");
    const auto& ad = v.get("ads").get<picojson::array>().at(0);
    EXPECT_EQ(ad.get("banner_url").get<std::string>(), server_->baseUrl() + "/ad/banner.png");
    EXPECT_EQ(client_->Get("/ad/banner.png")->status, 200);
    client_->Get("/ad/beacon");
    // The beacon's reply does not matter here, only that the server counted the request under its
    // path.
    EXPECT_EQ(server_->hits("/ad/beacon"), 1);
}

TEST(StandinMasterData, DateTokensAreRelativeToTheStartDay) {
    // The zone holds for the whole process and decides the day: this instant is midnight UTC, so
    // west of Greenwich it would still be 31 December.
    setenv("TZ", "Asia/Tokyo", 1);
    tzset();
    std::time_t t = 1767225600;  // 2026-01-01 09:00 JST
    const struct {
        const char* text;
        const char* want;
    } cases[] = {
        {"{{date:-1}} 00:00:00|{{date:+31}}|{{date:0}}", "2025-12-31 00:00:00|2026-02-01|2026-01-01"},
        {"{{date:1}}{{date:2}}", "2026-01-022026-01-03"},  // side by side
        {"{{{date:1}}}", "{2026-01-02}"},                  // extra braces stay
        {"{{date:}} {{date:+}} {{date:+2} {{date:x1}} {{date: 1}}",
         "{{date:}} {{date:+}} {{date:+2} {{date:x1}} {{date: 1}}"},
        {"{{date:+2}  {{date:-3}}", "{{date:+2}  2025-12-29"},  // a broken token before a good one
        {"no tokens", "no tokens"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(standin::substituteDates(c.text, t), c.want) << c.text;
}

}  // namespace
