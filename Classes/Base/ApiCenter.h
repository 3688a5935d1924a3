#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"

// The reply callback of every request of the game; runs on the main thread.
using HttpReplyCallback = std::function<void(engine::network::HttpClient*, engine::network::HttpResponse*)>;

// The one door for the game's HTTP requests: builds a request of the engine's shared client,
// sends it, and lets go of it at once (releaseNow true: result null) or hands it to the caller,
// who then holds one reference and releases it. A caller that keeps a request cancels its reply
// by emptying the request's callback before releasing it.
//
// A connectTimeout above 0 sets the shared client's connect time-out (seconds) before sending;
// it stays for every later request until changed. 0 or less leaves what is in force.
// Every outcome reaches the callback, on the main thread and never inside the call: a reply with
// any HTTP status counts as success; no connection gives success false and status -1.
// Main thread only.
class ApiCenter {
public:
    static ApiCenter* getInstance();
    virtual ~ApiCenter() = default;

    // GET without touching the connect time-out.
    virtual engine::network::HttpRequest* getData(const char* url, HttpReplyCallback callback,
                                                  bool releaseNow);
    virtual engine::network::HttpRequest* getData(const char* url, HttpReplyCallback callback,
                                                  int connectTimeout, bool releaseNow);
    // Header lines are whole texts ("Name: value"); an empty list sets none.
    virtual engine::network::HttpRequest* getData(const char* url, HttpReplyCallback callback,
                                                  std::vector<std::string> headers, int connectTimeout,
                                                  bool releaseNow);
    virtual engine::network::HttpRequest* getData(const std::string& url, HttpReplyCallback callback,
                                                  int connectTimeout, bool releaseNow);
    virtual engine::network::HttpRequest* getData(const std::string& url,
                                                  const std::vector<std::string>& headers,
                                                  HttpReplyCallback callback, int connectTimeout,
                                                  bool releaseNow);
    // A non-empty body is sent with exactly one header, "Content-Type: application/json";
    // an empty one sends neither header nor body.
    virtual engine::network::HttpRequest* postData(const std::string& url, const std::string& json,
                                                   HttpReplyCallback callback, int connectTimeout,
                                                   bool releaseNow);

protected:
    ApiCenter() = default;

private:
    engine::network::HttpRequest* send(const std::string& url, engine::network::HttpRequest::Type type,
                                       std::vector<std::string> headers, const std::string& body,
                                       HttpReplyCallback callback, int connectTimeout, bool releaseNow);
};
