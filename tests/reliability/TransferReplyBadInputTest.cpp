// Hostile replies of the data-transfer service and of the object storage, served by a loopback
// server to a started game: each step answers its failure result once, and neither the save
// nor the held transfer record changes.
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "ReliabilitySupport.h"
#include "Service/DataMigrationService.h"
#include "Service/ServiceTestSupport.h"
#include "Utils/AppSettings.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/network/HttpClient.h"

namespace fs = std::filesystem;

namespace {

using Result = DataMigrationService::Result;

// Each test runs with a local HTTP server on its own thread. serve() sets the next reply,
// runStep() sends one request through the service and waits for its callback, and
// expectNothingChanged() compares the disk and the service with the state saved in SetUp().
class TransferReplyBadInput : public servicetest::World {
protected:
    void SetUp() override {
        World::SetUp();
        // Runs on the server's threads, so it reads the reply under the lock. The reply is looked
        // up per request, which lets one server work through the whole table.
        auto answer = [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(mutex_);
            res.status = status_;
            res.set_content(body_, "application/json");
        };
        // The pattern matches every path, so the reply does not depend on which address a step
        // asks for.
        server_.Get(".*", answer);
        server_.Post(".*", answer);
        // Binding is separate from listening so that the port is known before the thread starts
        // and can go into the addresses below.
        const int port = server_.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        const std::string base = "http://127.0.0.1:" + std::to_string(port);
        // Both addresses are set before start(), so the game comes up with the loopback server
        // already in its settings.
        AppSettings::getInstance()->setDataMigrationHost(base);
        AppSettings::getInstance()->setS3Endpoint(base + "/");
        start();
        DataMigrationService::destory();
        // Must follow start(), when the save is there to be read. readFile() gives an empty string
        // for a file it cannot open, so the next check also catches a missing save.
        save_ = reliability::readFile(DatabaseFile::defaultPath());
        ASSERT_FALSE(save_.empty());
    }
    // The order matters. The service and the HTTP client go first, while the server can still
    // answer. stop() then makes the listening call return; joining before it would wait without
    // end. The thread must be over before the members its handler uses are destroyed. If SetUp()
    // ended before starting it, joinable() is false and the join is skipped.
    void TearDown() override {
        DataMigrationService::destory();
        engine::network::HttpClient::destroyInstance();
        server_.stop();
        if (thread_.joinable()) thread_.join();
        AppSettings::getInstance()->resetToDefaults();
        World::TearDown();
    }
    void serve(std::string body, int status = 200) {
        // One lock covers both fields, so a request cannot get the new body with the old status.
        std::lock_guard<std::mutex> lock(mutex_);
        body_ = std::move(body);
        status_ = status;
    }
    // Pumps the main thread until `answers` is set (bounded), then once more for a late second one.
    static void await(const int& answers) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // `answers` is a plain int, so it must be changed on this thread only, by a callback that
        // runs inside runPending(). The deadline turns a missing answer into a failed check after
        // 20 seconds and not into a hanging test.
        while (answers == 0 && std::chrono::steady_clock::now() < until) {
            engine::MainThreadQueue::instance().runPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        engine::MainThreadQueue::instance().runPending();
    }
    // Runs one step against the served reply; its result, or -1 when it answered other than once.
    int runStep(int step) {
        DataMigrationService* s = DataMigrationService::getInstance();
        int answers = 0;
        int result = -1;
        // Brings the differing callback signatures down to the result alone; steps 0 and 1 drop
        // their second value. It holds references to the locals above, so await() has to come
        // before the return.
        auto take = [&](Result r) {
            ++answers;
            result = r;
        };
        const std::string code = "ABCD1234";
        switch (step) {
            case 0:
                s->requestGenerateMigrationId([&](Result r, std::string) { take(r); });
                break;
            case 1:
                s->requestGetExpirationTime(code, [&](Result r, long) { take(r); });
                break;
            case 2:
                s->requestValidateMigrationId(code, take);
                break;
            case 3:
                s->requestValidateMigrationData(code, take);
                break;
            default:
                s->downloadFromS3AndMigrateData(code, take);
                break;
        }
        await(answers);
        // A callback that ran twice leaves answers at 2 and gives -1, even if both calls reported
        // the expected result.
        return answers == 1 ? result : -1;
    }
    void expectNothingChanged() {
        EXPECT_EQ(reliability::readFile(DatabaseFile::defaultPath()), save_);
        // The good issue reply at the start of the test must not leave an id held either, since
        // this is checked after it.
        EXPECT_FALSE(DataMigrationService::getInstance()->hasMigrationId());
        std::size_t files = 0;
        // Counts regular files directly in the folder and skips subfolders. The save itself is the
        // one expected, so a temporary download left behind makes it 2.
        for (const auto& entry : fs::directory_iterator(dir_)) files += entry.is_regular_file() ? 1 : 0;
        EXPECT_EQ(files, 1u) << "a left-over file beside the save";
    }

    httplib::Server server_;
    std::thread thread_;
    // Guards body_ and status_, the two fields shared by the test thread and the server's threads.
    std::mutex mutex_;
    std::string body_;
    int status_ = 200;
    std::string save_;
};

TEST_F(TransferReplyBadInput, EveryHostileReplyIsAFailureAndChangesNothing) {
    // the good forms pass, so the failures below come from the damage
    serve("ABCD1234");
    ASSERT_EQ(runStep(0), DataMigrationService::kResultOk);
    // 1798864790 is below 2147483647, so it passes the 32-bit limit that the 1e300 case later
    // breaks.
    serve("{\"expireTime\":1798864790}");
    ASSERT_EQ(runStep(1), DataMigrationService::kResultOk);
    // The status is a text here, so the later row with the bare number 0 differs in type alone.
    serve("{\"status\":\"0\"}");
    ASSERT_EQ(runStep(2), DataMigrationService::kResultOk);
    serve("{\"validate\":true}");
    ASSERT_EQ(runStep(3), DataMigrationService::kResultOk);
    const std::string longDigits(200000, '7');
    struct Case {
        const char* what;
        int step;
        std::string body;
        int status;
        int expected;
    };
    // The error-status rows send a good body with status 500, so only the status can cause the
    // refusal. The oversized save is one byte over kMaxSaveBytes. The NUL row passes length 18,
    // one NUL plus 17 characters of JSON, because a plain C string would end at once.
    const std::vector<Case> cases = {
        {"issue: empty", 0, "", 200, DataMigrationService::kResultFailure},
        {"issue: a path for a code", 0, "../../gorble", 200, DataMigrationService::kResultFailure},
        {"issue: code with a line break inside", 0, "ABCD\n1234", 200, DataMigrationService::kResultFailure},
        {"issue: only blanks", 0, " \r\n", 200, DataMigrationService::kResultFailure},
        {"issue: code too long", 0, "ABCDE123456", 200, DataMigrationService::kResultFailure},
        {"issue: code oversized", 0, std::string(1 << 20, 'A'), 200, DataMigrationService::kResultFailure},
        {"issue: non-UTF-8", 0, "\xff\xfe\xfd\xfc\xfb\xfa\xf9\xf8", 200,
         DataMigrationService::kResultFailure},
        {"issue: error status", 0, "ABCD1234", 500, DataMigrationService::kResultFailure},
        {"expiry: empty", 1, "", 200, DataMigrationService::kResultFailure},
        {"expiry: truncated", 1, "{\"expireTime\":17", 200, DataMigrationService::kResultFailure},
        {"expiry: a text", 1, "{\"expireTime\":\"1798864790\"}", 200, DataMigrationService::kResultFailure},
        {"expiry: beyond 32 bits", 1, "{\"expireTime\":1e300}", 200, DataMigrationService::kResultFailure},
        {"expiry: beyond a double", 1, "{\"expireTime\":1e999}", 200, DataMigrationService::kResultFailure},
        {"expiry: deep nesting", 1, "{\"expireTime\":" + reliability::deepArrays(100000) + "}", 200,
         DataMigrationService::kResultFailure},
        {"expiry: top level an array", 1, "[1798864790]", 200, DataMigrationService::kResultFailure},
        {"expiry: error status", 1, "{\"expireTime\":1798864790}", 500, DataMigrationService::kResultFailure},
        {"code check: a number", 2, "{\"status\":0}", 200, DataMigrationService::kResultFailure},
        {"code check: not decimal", 2, "{\"status\":\"0x0\"}", 200, DataMigrationService::kResultFailure},
        {"code check: a long text of digits", 2, "{\"status\":\"" + longDigits + "\"}", 200,
         DataMigrationService::kResultFailure},
        {"code check: non-UTF-8", 2, "{\"status\":\"\xff\"}", 200, DataMigrationService::kResultFailure},
        {"data check: a text", 3, "{\"validate\":\"true\"}", 200, DataMigrationService::kResultFailure},
        {"data check: a number", 3, "{\"validate\":1}", 200, DataMigrationService::kResultFailure},
        {"data check: NUL first", 3, std::string("\0{\"validate\":true}", 18), 200,
         DataMigrationService::kResultFailure},
        {"save: empty", 4, "", 200, DataMigrationService::kResultFailure},
        {"save: an HTML page", 4, "<html><body>NoSuchKey</body></html>", 200,
         DataMigrationService::kResultFailure},
        {"save: truncated", 4, save_.substr(0, save_.size() / 2), 200, DataMigrationService::kResultFailure},
        {"save: one page cut", 4, save_.substr(0, save_.size() - 100), 200,
         DataMigrationService::kResultFailure},
        {"save: error status", 4, save_, 500, DataMigrationService::kResultFailure},
        {"save: oversized", 4, std::string(DataMigrationService::kMaxSaveBytes + 1, '\0'), 200,
         DataMigrationService::kResultFailure},
    };
    // The cases share one running game, so the state is checked after each of them. That ties a
    // change to the reply that caused it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        serve(c.body, c.status);
        EXPECT_EQ(runStep(c.step), c.expected);
        expectNothingChanged();
    }
}

}  // namespace
