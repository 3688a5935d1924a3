/*
 * Checks how the device learns its distance from a server's clock: the "st" field of a JSON reply
 * is deciphered into a decimal number of seconds, and the device's time is subtracted from it. The
 * first tests run these steps on stored replies and literal texts. The fixture tests send requests
 * to a loopback server and pump until the callbacks have answered. The device clock is held at one
 * value, so each expected difference is fixed.
 */
#include "Utils/QVServerTimeUtil.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace {

// Differences are the server's time minus this value, so a reply of 1480554007 gives 7.
constexpr long kDeviceNow = 1480554000;  // the clock the committed vectors were made for

// The environment variable takes precedence over the path compiled in, so the data can be read
// from another source tree. The result ends in a slash because file names are appended to it
// directly.
std::string dataDir() {
    const char* root = std::getenv("GORBLE_SOURCE_DIR");
    return std::string(root ? root : GORBLE_TEST_SOURCE_DIR) + "/tests/data/servertime/";
}

// Binary mode keeps the bytes as they are stored. A file that cannot be opened gives an empty
// string and no error, so callers have to check for that.
std::string readText(const std::string& name) {
    std::ifstream in(dataDir() + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string firstLine(const std::string& name) {
    std::string text = readText(name);
    // Without a line break find() returns npos, and substr() then gives the whole text.
    return text.substr(0, text.find('\n'));
}

// Both files are read whenever an object is made. The strings must outlive the calls in judge(),
// which passes on pointers into them.
struct TestKeys {
    std::string key = firstLine("key.hex");
    std::string iv = firstLine("iv.hex");
};

// (ok, difference) the way the time service reports a body.
std::pair<bool, long> judge(const std::string& body, const TestKeys& keys) {
    double server = 0;
    long diff = 0;
    // The second step runs only if the first has filled in server. A failure in either gives the
    // same pair, so the cases below cannot tell which step refused.
    if (!QVServerTimeUtil::decodeServerTime(body.data(), body.size(), keys.key.c_str(), keys.iv.c_str(),
                                            server) ||
        !QVServerTimeUtil::differenceFrom(server, kDeviceNow, diff)) {
        return {false, QVServerTimeUtil::kFailureDifference};
    }
    return {true, diff};
}

}  // namespace

TEST(QVServerTimeUtilTest, CommittedVectors) {
    const TestKeys keys;
    // Two hex digits make one byte: 64 digits for a 32-byte key and 32 digits for a 16-byte IV.
    // The test stops here on a wrong length, because the cases that expect failure would pass
    // without a usable key.
    ASSERT_EQ(keys.key.size(), 64u);
    ASSERT_EQ(keys.iv.size(), 32u);
    struct Case {
        const char* file;
        bool ok;
        long diff;
    };
    const Case cases[] = {
        {"plus7", true, 7},
        {"plus7_9", true, 7},
        {"minus3_7", true, -3},
        {"plus7_long", true, 7},
        {"padded", true, 7},
        {"trailing_text", false, 100000},
        {"not_number", false, 100000},
        {"empty_plain", false, 100000},
        {"wrong_key", false, 100000},
        {"damaged_last_block", false, 100000},  // padding rejected, though its first block reads as a time
        {"damaged_first_block", false, 100000},
        {"truncated", false, 100000},
    };
    for (const auto& c : cases) {
        const std::string body = readText(std::string(c.file) + ".json");
        // A missing file reads as empty and would look like a correctly refused reply, so that is
        // ruled out first.
        ASSERT_FALSE(body.empty()) << c.file;
        const auto got = judge(body, keys);
        EXPECT_EQ(got.first, c.ok) << c.file;
        EXPECT_EQ(got.second, c.diff) << c.file;
    }
}

TEST(QVServerTimeUtilTest, BodiesThatAreNotAnEncipheredTime) {
    const TestKeys keys;
    const std::string plus7 = readText("plus7.json");
    // Removes the seven characters before the value and the two after it, nine in all. This holds
    // only while the file is compact JSON without a line break at its end.
    const std::string st = plus7.substr(7, plus7.size() - 9);  // {"st":"...."}
    struct Case {
        const char* what;
        std::string body;
        bool ok;
    };
    // Trailing text after the JSON value is accepted, so the oversized body, which only adds
    // blanks, must be refused for its length. The nested brackets must end in a plain refusal, not
    // in exhausted stack. Dropping the first character of st shifts the base64 groups of four.
    const Case cases[] = {
        {"the vector itself", plus7, true},
        {"text after the JSON value", plus7 + " trailing", true},
        {"html error page", "<html><body>500 Internal Server Error</body></html>", false},
        {"empty", "", false},
        {"no st", "{\"time\":\"" + st + "\"}", false},
        {"numeric st", "{\"st\":1480554007}", false},
        {"top-level array", "[\"" + st + "\"]", false},
        {"bad base64", "{\"st\":\"" + st.substr(1) + "\"}", false},
        {"truncated json", plus7.substr(0, plus7.size() - 1), false},
        {"deep nesting", std::string(100000, '['), false},
        {"over the size bound", plus7 + std::string(QVServerTimeUtil::kMaxReplyBytes, ' '), false},
    };
    for (const auto& c : cases) EXPECT_EQ(judge(c.body, keys).first, c.ok) << c.what;
}

TEST(QVServerTimeUtilTest, DecimalTexts) {
    struct Case {
        std::string text;
        bool ok;
        double value;
    };
    // A number is an optional sign and digits with at most one point, and at least one digit is
    // required. Exponents, hex, "nan" and "inf" are refused although strtod() would take them.
    // Blanks may stand on both sides, NULs only after the number. Explicit lengths keep the NULs
    // in the strings, and a literal is split where a digit after \0 would be read as part of the
    // escape.
    const Case cases[] = {
        {"1480554007", true, 1480554007.0},
        {"1480554007.9", true, 1480554007.9},
        {"-12.5", true, -12.5},
        {"+3", true, 3.0},
        {"7.", true, 7.0},
        {".5", true, 0.5},
        {"", false, 0},
        {".", false, 0},
        {"-", false, 0},
        {"1e9", false, 0},
        {"nan", false, 0},
        {"inf", false, 0},
        {"0x10", false, 0},
        {"1.2.3", false, 0},
        // blanks, a line break and NUL padding around the number
        {" 12", true, 12.0},
        {"12\n", true, 12.0},
        {"\t1480554007.5\r\n", true, 1480554007.5},
        {std::string("12\0\0\0", 5), true, 12.0},
        {std::string("12\n\0", 4), true, 12.0},
        {" ", false, 0},
        {std::string("\0\0", 2), false, 0},
        {"1 2", false, 0},
        {"12 x", false, 0},
        {"- 12", false, 0},
        {std::string("1\0"
                     "2",
                     3),
         false, 0},
        {std::string("\0"
                     "12",
                     3),
         false, 0},
    };
    for (const auto& c : cases) {
        double v = -1;
        EXPECT_EQ(QVServerTimeUtil::parseDecimal(c.text, v), c.ok) << c.text;
        // The value is compared only on success; what a refused text leaves in v is not laid down
        // here.
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
}

TEST(QVServerTimeUtilTest, DifferenceTruncatesTowardZero) {
    struct Case {
        double server;
        bool ok;
        long diff;
    };
    // Minus 3.7 becomes -3 and minus 0.5 becomes 0, where rounding down would give -4 and -1. A
    // distance of 1e30 does not fit into a long, and converting it would be undefined, so it must
    // be refused.
    const Case cases[] = {
        {kDeviceNow + 7.0, true, 7}, {kDeviceNow + 7.9, true, 7}, {kDeviceNow - 3.7, true, -3},
        {kDeviceNow - 0.5, true, 0}, {kDeviceNow + 0.0, true, 0}, {1e30, false, 0},
        {-1e30, false, 0},
    };
    for (const auto& c : cases) {
        // Starts at a number that no case expects, so a success that leaves diff unwritten shows
        // up as a mismatch.
        long diff = 12345;
        EXPECT_EQ(QVServerTimeUtil::differenceFrom(c.server, kDeviceNow, diff), c.ok) << c.server;
        if (c.ok) {
            EXPECT_EQ(diff, c.diff) << c.server;
        }
    }
}

// ---- the whole request against a loopback time service

#include <openssl/evp.h>

#include <gorble/BuildSettings.h>

#include "Base/ApiCenterTestServer.h"
#include "Base/CryptoVane.h"
#include "Utils/AppSettings.h"
#include "Utils/QVUtils.h"
#include "engine/base/Log.h"
#include "engine/device/Device.h"
#include "engine/network/HttpClient.h"

namespace {

// Test-side encipherment of a reply with the build's key, as the time service does.
std::string encipheredReply(const std::string& plain) {
    unsigned char key[32];
    unsigned char iv[16];
    // The last argument is the size of the target array in bytes, half the number of hex digits.
    EXPECT_TRUE(
        CryptoVane::hexStringToBinary(gorble::build::kServerTimeKeyHex, reinterpret_cast<char*>(key), 32));
    EXPECT_TRUE(
        CryptoVane::hexStringToBinary(gorble::build::kServerTimeIvHex, reinterpret_cast<char*>(iv), 16));
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    // CBC padding adds between 1 and 16 bytes, so 32 spare bytes are enough for any length.
    std::vector<unsigned char> out(plain.size() + 32);
    int n = 0;
    int m = 0;
    EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key, iv);
    // Update writes only the blocks that are already complete, and the final call appends the
    // padded rest at offset n. For the 12 bytes of "1480554007.9", n is 0 and m is 16.
    EVP_EncryptUpdate(ctx, out.data(), &n, reinterpret_cast<const unsigned char*>(plain.data()),
                      static_cast<int>(plain.size()));
    EVP_EncryptFinal_ex(ctx, out.data() + n, &m);
    EVP_CIPHER_CTX_free(ctx);
    // Only the n + m bytes written are encoded, since the buffer is longer than that.
    return "{\"st\":\"" + CryptoVane::base64Encode(out.data(), static_cast<std::size_t>(n + m)) + "\"}";
}

class ServerTimeRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::network::HttpClient::destroyInstance();
        // Fixes the device's time, so the differences do not depend on when the tests run.
        QVUtils::TimeUtil::setDeviceClock([] { return kDeviceNow; });
        server_.server().Get("/api/st", [this](const httplib::Request&, httplib::Response& res) {
            // The handler runs on the server's side while the test may be changing the reply, so
            // both take the mutex.
            std::lock_guard<std::mutex> lock(mutex_);
            res.status = status_;
            res.set_content(body_, "application/json");
        });
        server_.start();
        AppSettings::getInstance()->setTimeHost(server_.url(""));
        // The other host starts out unreachable, so a request sent to the wrong one fails instead
        // of passing unnoticed.
        AppSettings::getInstance()->setDataMigrationHost(deadHost());
    }
    // The callbacks made by record() hold a pointer to this fixture, so callers, client and queued
    // work are all cleared before it goes away. The client is destroyed before the server stops.
    // Hosts, language and clock are global and are put back for the tests that follow.
    void TearDown() override {
        // let every request still out come back before the singleton is left alone
        settle();
        util_->cancelAll();
        engine::network::HttpClient::destroyInstance();
        engine::MainThreadQueue::instance().clear();
        server_.stop();
        AppSettings::getInstance()->resetToDefaults();
        engine::Device::setCurrentLanguage(engine::LanguageType::English);
        QVUtils::TimeUtil::setDeviceClock(nullptr);
    }
    // Status and body change together under the lock, so no request can see half of the new reply.
    // Requests handled later get the new pair.
    void serve(int status, const std::string& body) {
        std::lock_guard<std::mutex> lock(mutex_);
        status_ = status;
        body_ = body;
    }
    // Nothing listens on this port, so a connection to it fails.
    static std::string deadHost() { return "http://127.0.0.1:" + std::to_string(apitest::closedPort()); }
    // The tag is copied into the callback, so an answer can be traced to the request it was made
    // for even when several are waiting.
    ServerTimeCallback record(const std::string& tag) {
        return [this, tag](bool ok, long diff) { answers_.push_back({tag, ok, diff}); };
    }
    // Waits for at least n answers and returns false if they do not come. Extra answers are not
    // noticed here, so a test that needs an exact count calls settle() and checks the size.
    bool waitAnswers(std::size_t n) {
        return apitest::pumpUntil([&] { return answers_.size() >= n; });
    }
    // waits until every request sent so far has had its reply
    void settle() {
        EXPECT_TRUE(apitest::pumpUntil([this] { return util_->getPendingCount() == 0; }));
    }

    struct Answer {
        std::string tag;
        bool ok;
        long diff;
    };
    apitest::LoopbackServer server_;
    std::mutex mutex_;
    int status_ = 200;
    std::string body_;
    std::vector<Answer> answers_;
    // The utility is a singleton shared by all the tests, so callers or replies left over from one
    // would reach the next.
    QVServerTimeUtil* util_ = QVServerTimeUtil::getInstance();
};

}  // namespace

TEST_F(ServerTimeRequestTest, AnswersTheDifferenceAndKeepsKeysOutOfTheLog) {
    // Cleared first, so the checks for absent keys and addresses concern this request alone.
    engine::Log::instance().clear();
    serve(200, encipheredReply("1480554007.9"));
    util_->getDiffFromServerTime(record("a"), 5);
    // The callback must not run inside the call itself; it comes later, while the test is pumping.
    EXPECT_TRUE(answers_.empty());
    ASSERT_TRUE(waitAnswers(1));
    EXPECT_TRUE(answers_[0].ok);
    EXPECT_EQ(answers_[0].diff, 7);
    // The second argument of the request, 5, ends up as the client's connect timeout.
    EXPECT_EQ(engine::network::HttpClient::getInstance()->getTimeoutForConnect(), 5);
    EXPECT_TRUE(engine::Log::instance().contains("diff[7]"));
    EXPECT_FALSE(engine::Log::instance().contains(gorble::build::kServerTimeKeyHex));
    EXPECT_FALSE(engine::Log::instance().contains(gorble::build::kServerTimeIvHex));
    EXPECT_FALSE(engine::Log::instance().contains(server_.url("")));
    const auto seen = server_.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].path, "/api/st");
}

TEST_F(ServerTimeRequestTest, FailuresAnswerFalseAndTheFailureDifference) {
    struct Case {
        const char* what;
        int status;
        std::string body;
    };
    // The last two replies decipher correctly and fail only as numbers. Whatever the cause, the
    // caller gets the same pair.
    const Case cases[] = {
        {"html error page", 500, "<html><body>Internal Server Error</body></html>"},
        {"empty body", 200, ""},
        {"no st", 200, "{\"time\":1}"},
        {"not a number", 200, encipheredReply("soon")},
        {"number then text", 200, encipheredReply("1480554007 UTC")},
    };
    for (const auto& c : cases) {
        // Emptied for every case, so that answers_[0] belongs to the request just made.
        answers_.clear();
        serve(c.status, c.body);
        util_->getDiffFromServerTime(record(c.what), 5);
        ASSERT_TRUE(waitAnswers(1)) << c.what;
        EXPECT_FALSE(answers_[0].ok) << c.what;
        EXPECT_EQ(answers_[0].diff, QVServerTimeUtil::kFailureDifference) << c.what;
    }

    answers_.clear();
    AppSettings::getInstance()->setTimeHost(deadHost());
    util_->getDiffFromServerTime(record("unreachable"), 5);
    ASSERT_TRUE(waitAnswers(1));
    EXPECT_FALSE(answers_[0].ok);
    EXPECT_EQ(answers_[0].diff, QVServerTimeUtil::kFailureDifference);
}

TEST_F(ServerTimeRequestTest, ANewerRequestDoesNotSilenceAnOlderCaller) {
    // This time lies 3.7 seconds before the device's clock, which is cut to -3.
    serve(200, encipheredReply("1480553996.3"));
    util_->getDiffFromServerTime(record("start-up screen"), 5);
    util_->getDiffFromServerTime(record("back to the foreground"), 5);
    // Both callers are waiting before anything is pumped, so the first reply to come back can
    // answer them together, in the order they asked.
    EXPECT_EQ(util_->getWaitingCount(), 2u);
    ASSERT_TRUE(waitAnswers(2));
    settle();  // the second reply finds nobody waiting
    ASSERT_EQ(answers_.size(), 2u);
    EXPECT_EQ(answers_[0].tag, "start-up screen");
    EXPECT_EQ(answers_[1].tag, "back to the foreground");
    for (const auto& a : answers_) {
        EXPECT_TRUE(a.ok);
        EXPECT_EQ(a.diff, -3);
    }
    EXPECT_EQ(util_->getWaitingCount(), 0u);
    EXPECT_EQ(server_.seen().size(), 2u);

    // a later call is answered by its own reply only
    serve(200, encipheredReply("1480554030"));
    // The settle() above matters here: a reply still under way from before could otherwise answer
    // this caller with -3 instead of 30.
    util_->getDiffFromServerTime(record("data transfer"), 5);
    ASSERT_TRUE(waitAnswers(3));
    settle();
    ASSERT_EQ(answers_.size(), 3u);
    EXPECT_EQ(answers_[2].diff, 30);
}

TEST_F(ServerTimeRequestTest, AskingAgainFromTheCallbackWaitsForTheNextReply) {
    serve(200, encipheredReply("1480554007"));
    util_->getDiffFromServerTime(
        [this](bool ok, long diff) {
            // Asks again while the first reply is still being handed out, so the list of waiting
            // callers must cope with an addition at that moment. The exact count after settle()
            // shows that neither caller is answered twice.
            answers_.push_back({"first", ok, diff});
            util_->getDiffFromServerTime(record("again"), 5);
        },
        5);
    ASSERT_TRUE(waitAnswers(2));
    settle();
    ASSERT_EQ(answers_.size(), 2u);
    EXPECT_EQ(answers_[1].tag, "again");
    EXPECT_EQ(answers_[1].diff, 7);
}

TEST_F(ServerTimeRequestTest, ChineseDevicesAskTheDataTransferHost) {
    serve(200, encipheredReply("1480554007"));
    engine::Device::setCurrentLanguage(engine::LanguageType::Chinese);
    // The usual time host is made unreachable and the data transfer host points to the live
    // server, so an answer of 7 proves which of them was asked.
    AppSettings::getInstance()->setTimeHost(deadHost());
    AppSettings::getInstance()->setDataMigrationHost(server_.url(""));
    util_->getDiffFromServerTime(record("cn"), 5);
    ASSERT_TRUE(waitAnswers(1));
    EXPECT_TRUE(answers_[0].ok);
    EXPECT_EQ(answers_[0].diff, 7);
}

TEST_F(ServerTimeRequestTest, AnEmptyCallbackIsLoggedAndTheRequestStillGoes) {
    engine::Log::instance().clear();
    serve(200, encipheredReply("1480554007"));
    util_->getDiffFromServerTime(nullptr, 5);
    EXPECT_TRUE(
        engine::Log::instance().contains("Classes/Utils/QVServerTimeUtil function:getDiffFromServerTime"));
    EXPECT_EQ(util_->getWaitingCount(), 0u);
    // With no callback there is no answer to wait for, so the arrival of the request at the server
    // is watched instead.
    ASSERT_TRUE(apitest::pumpUntil([&] { return server_.seen().size() == 1; }));
    settle();
    EXPECT_TRUE(answers_.empty());
}

TEST_F(ServerTimeRequestTest, CancelAllLeavesNobodyToAnswer) {
    serve(200, encipheredReply("1480554007"));
    util_->getDiffFromServerTime(record("dropped"), 5);
    // Both counts drop to zero at once, although the request has been sent and still reaches the
    // server.
    util_->cancelAll();
    EXPECT_EQ(util_->getWaitingCount(), 0u);
    EXPECT_EQ(util_->getPendingCount(), 0u);
    ASSERT_TRUE(apitest::pumpUntil([&] { return server_.seen().size() == 1; }));
    // The condition is never true, so this pumps for its full limit and gives the cancelled reply
    // time to come in. The result is ignored because running out of time is what should happen.
    apitest::pumpUntil([] { return false; }, 0.2);
    EXPECT_TRUE(answers_.empty());

    // After a cancel the utility must still take requests, and only the new caller may be
    // answered.
    util_->getDiffFromServerTime(record("next"), 5);
    ASSERT_TRUE(waitAnswers(1));
    EXPECT_EQ(answers_[0].tag, "next");
    EXPECT_TRUE(answers_[0].ok);
}
