// Replies of the data-transfer service and the object storage, served by a loopback server of
// this process to the data-transfer steps of a started game. First input byte: the step
// (issue, expiry, code check, data check, count update, download of the save) and, in bit 7,
// an error status instead of 200; the rest of the input is the reply body. Every step must
// answer exactly once, and a refused download must leave the save as it was.
#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>

#include "GameWorld.h"
#include "Service/DataMigrationService.h"
#include "Utils/AppSettings.h"
#include "engine/base/MainThreadQueue.h"

namespace {

httplib::Server g_server;
std::mutex g_mutex;
std::string g_body;
int g_status = 200;

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the main-thread queue until `answers` is set; aborts when no answer comes in 20 s.
void awaitAnswer(const int& answers) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (answers == 0) {
        if (std::chrono::steady_clock::now() > until) std::abort();  // a step that never answers
        engine::MainThreadQueue::instance().runPending();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::quietLog();
    if (!fuzzsupport::startGameWorld("transfer")) std::abort();
    auto answer = [](const httplib::Request&, httplib::Response& res) {
        std::lock_guard<std::mutex> lock(g_mutex);
        res.status = g_status;
        res.set_content(g_body, "application/json");
    };
    g_server.Get(".*", answer);
    g_server.Post(".*", answer);
    const int port = g_server.bind_to_any_port("127.0.0.1");
    if (port <= 0) std::abort();
    std::thread([] { g_server.listen_after_bind(); }).detach();
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    AppSettings::getInstance()->setDataMigrationHost(base);
    AppSettings::getInstance()->setS3Endpoint(base + "/");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_body.assign(reinterpret_cast<const char*>(data + 1), size - 1);
        g_status = (data[0] & 0x80) ? 500 : 200;
    }
    DataMigrationService* service = DataMigrationService::getInstance();
    const std::string code = "ABCD1234";
    int answers = 0;
    auto count = [&answers](DataMigrationService::Result) { ++answers; };
    switch ((data[0] & 0x7F) % 6) {
        case 0:
            service->requestGenerateMigrationId(
                [&answers](DataMigrationService::Result, std::string) { ++answers; });
            break;
        case 1:
            service->requestGetExpirationTime(code,
                                              [&answers](DataMigrationService::Result, long) { ++answers; });
            break;
        case 2:
            service->requestValidateMigrationId(code, count);
            break;
        case 3:
            service->requestValidateMigrationData(code, count);
            break;
        case 4:
            service->requestUpdateMigrationCount(code, count);
            break;
        default: {
            const std::string before = readAll(DatabaseFile::defaultPath());
            DataMigrationService::Result result = DataMigrationService::kResultOk;
            service->downloadFromS3AndMigrateData(code, [&](DataMigrationService::Result r) {
                result = r;
                ++answers;
            });
            awaitAnswer(answers);
            if (result != DataMigrationService::kResultOk && readAll(DatabaseFile::defaultPath()) != before)
                std::abort();  // a refused save changed the game's file
            break;
        }
    }
    awaitAnswer(answers);
    // a second answer would come later: let the queue run once more
    engine::MainThreadQueue::instance().runPending();
    if (answers != 1) std::abort();
    return 0;
}
