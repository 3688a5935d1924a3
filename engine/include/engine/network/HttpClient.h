#pragma once

#include <memory>

#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"

namespace engine {
namespace network {

// The process's one HTTP client. Requests are performed one after another on a worker thread
// in the order they were sent; each reply is handed back through the main-thread queue and its
// callback runs there, never inside send(). Redirects are not followed; TLS certificates and
// host names are verified; only http and https URLs are performed.
class HttpClient {
public:
    // Created on first use; nullptr only when its worker thread cannot be started. Main thread.
    static HttpClient* getInstance();
    // Ends the client: queued requests are dropped, a running one is aborted, the worker joins,
    // and no reply is delivered afterwards, not even one already waiting on the main-thread
    // queue. The next getInstance() makes a fresh client. Main thread.
    static void destroyInstance();

    // Queues the request and retains it until its reply has been delivered or dropped. URL,
    // method, headers and body are copied now. nullptr is ignored. Main thread.
    // A request that cannot be queued (out of memory) is dropped without a reply.
    void send(HttpRequest* request);

    // Whole seconds, read when a request without its own starts; 0 or less means no limit of our
    // own.
    void setTimeoutForConnect(int seconds);
    int getTimeoutForConnect() const;
    // Longest stretch without data from the server once connected (checked about once a second).
    void setTimeoutForRead(int seconds);
    int getTimeoutForRead() const;

    static constexpr int kDefaultConnectTimeout = 30;  // seconds
    static constexpr int kDefaultReadTimeout = 60;     // seconds

    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

private:
    struct Impl;

    HttpClient();
    ~HttpClient();

    std::unique_ptr<Impl> impl_;
};

}  // namespace network
}  // namespace engine
