#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "engine/base/MainThreadQueue.h"

namespace apitest {

struct SeenRequest {
    std::string method;
    std::string path;
    std::multimap<std::string, std::string> headers;
    std::string body;

    bool hasHeader(const std::string& name) const { return headers.find(name) != headers.end(); }
    std::string header(const std::string& name) const {
        auto it = headers.find(name);
        return it == headers.end() ? "" : it->second;
    }
};

// A cpp-httplib server on 127.0.0.1 at a free port, recording every request it serves.
class LoopbackServer {
public:
    LoopbackServer() {
        port_ = server_.bind_to_any_port("127.0.0.1");
        server_.set_logger([this](const httplib::Request& req, const httplib::Response&) {
            SeenRequest seen{req.method, req.path, {}, req.body};
            for (const auto& h : req.headers) seen.headers.emplace(h.first, h.second);
            std::lock_guard<std::mutex> lock(mutex_);
            seen_.push_back(std::move(seen));
        });
    }
    ~LoopbackServer() { stop(); }

    httplib::Server& server() { return server_; }
    // Starts serving; add handlers before.
    void start() {
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // a stop() before the loop runs would be lost, and the join would wait for good
        while (port_ > 0 && !server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void stop() {
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }
    int port() const { return port_; }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    std::vector<SeenRequest> seen() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return seen_;
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = -1;
    mutable std::mutex mutex_;
    std::vector<SeenRequest> seen_;
};

// A loopback port with nothing listening on it.
inline int closedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

// Runs the main-thread queue until `done` holds; false after `seconds` without it. The HTTP
// worker is a real thread, so this is a bounded wait, not game timing.
inline bool pumpUntil(const std::function<bool()>& done, double seconds = 10.0) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        engine::MainThreadQueue::instance().runPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace apitest
