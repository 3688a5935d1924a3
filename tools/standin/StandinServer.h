#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace standin {

class MasterData;
class TransferStore;

// How a route misbehaves when told to.
enum class FailMode { None, Status500, Html, Hang, Truncate, Scramble };

// "500", "html", "hang", "truncate", "scramble"; None for anything else.
FailMode parseFailMode(const std::string& text);

struct Options {
    int port = 0;                           // 0 = any free port
    std::string storeDir;                   // transfer state and object storage; created when missing
    std::string dataDir;                    // sample master data (JSON documents)
    long transferLifetime = 7 * 24 * 3600;  // seconds a transfer code stays valid
    int hangSeconds = 120;                  // how long a "hang" route holds the reply
};

// The stand-in server, bound to 127.0.0.1 only. All routes answer as the game expects them;
// setFailure() makes every route whose path begins with a prefix misbehave.
class Server {
public:
    explicit Server(Options options);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Binds and starts serving on a thread of its own. Returns the port, or -1 on failure
    // (error() tells why).
    int start();
    void stop();
    int port() const { return port_; }
    std::string baseUrl() const;  // "http://127.0.0.1:<port>"
    const std::string& error() const { return error_; }

    // `times` > 0: the route misbehaves for that many requests, then answers normally again.
    void setFailure(const std::string& routePrefix, FailMode mode, int times = 0);
    void clearFailures();

    // Requests seen, by path (beacon hits, downloads), for tests.
    int hits(const std::string& path) const;

    // Seconds added to the server's clock (the time service and the issue time of transfer
    // codes), so a run can move its days on together with the device clock; 0 at start.
    void setClockShift(long seconds) { clockShift_ = seconds; }
    long now() const;

private:
    // The route's failure mode; counts one use of a limited failure.
    FailMode failureFor(const std::string& path);
    // Applies the route's failure mode; true when the reply was written (normal handling stops).
    bool applyFailure(const httplib::Request& req, httplib::Response& res, FailMode mode);
    void count(const std::string& path);
    void sendBody(httplib::Response& res, std::string body, const char* type, FailMode mode);
    void installRoutes();

    Options options_;
    std::unique_ptr<httplib::Server> http_;
    std::unique_ptr<MasterData> master_;
    std::unique_ptr<TransferStore> transfers_;
    std::thread thread_;
    std::thread warm_;  // builds the served files while the game starts
    int port_ = -1;
    std::string error_;
    std::atomic<bool> stopping_{false};
    std::atomic<long> clockShift_{0};
    mutable std::mutex mutex_;
    std::map<std::string, FailMode> failures_;
    std::map<std::string, int> failuresLeft_;  // limited failures: uses left
    std::map<std::string, int> hits_;
};

}  // namespace standin
