/*
 * Builds and sends HTTP requests through one private function, send, to which the public overloads
 * pass their arguments with defaults for what they lack. send fills in the request, gives it to
 * the shared client and then settles who holds the reference. Without a client it queues a failed
 * reply itself, so callers need no separate path for that case.
 */
#include "Base/ApiCenter.h"

#include <new>

#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"

using engine::network::HttpClient;
using engine::network::HttpRequest;
using engine::network::HttpResponse;

ApiCenter* ApiCenter::getInstance() {
    static ApiCenter* instance = new ApiCenter();  // lives for the whole run
    return instance;
}

HttpRequest* ApiCenter::getData(const char* url, HttpReplyCallback callback, bool releaseNow) {
    return getData(url, std::move(callback), 0, releaseNow);
}

HttpRequest* ApiCenter::getData(const char* url, HttpReplyCallback callback, int connectTimeout,
                                bool releaseNow) {
    // A null address becomes an empty one, because a std::string must not be built from a null
    // pointer.
    return send(url ? url : "", HttpRequest::Type::Get, {}, "", std::move(callback), connectTimeout,
                releaseNow);
}

HttpRequest* ApiCenter::getData(const char* url, HttpReplyCallback callback, std::vector<std::string> headers,
                                int connectTimeout, bool releaseNow) {
    return send(url ? url : "", HttpRequest::Type::Get, std::move(headers), "", std::move(callback),
                connectTimeout, releaseNow);
}

HttpRequest* ApiCenter::getData(const std::string& url, HttpReplyCallback callback, int connectTimeout,
                                bool releaseNow) {
    return send(url, HttpRequest::Type::Get, {}, "", std::move(callback), connectTimeout, releaseNow);
}

HttpRequest* ApiCenter::getData(const std::string& url, const std::vector<std::string>& headers,
                                HttpReplyCallback callback, int connectTimeout, bool releaseNow) {
    return send(url, HttpRequest::Type::Get, headers, "", std::move(callback), connectTimeout, releaseNow);
}

HttpRequest* ApiCenter::postData(const std::string& url, const std::string& json, HttpReplyCallback callback,
                                 int connectTimeout, bool releaseNow) {
    std::vector<std::string> headers;
    if (!json.empty()) headers.push_back("Content-Type: application/json");
    return send(url, HttpRequest::Type::Post, std::move(headers), json, std::move(callback), connectTimeout,
                releaseNow);
}

HttpRequest* ApiCenter::send(const std::string& url, HttpRequest::Type type, std::vector<std::string> headers,
                             const std::string& body, HttpReplyCallback callback, int connectTimeout,
                             bool releaseNow) {
    auto* request = new (std::nothrow) HttpRequest();
    if (request == nullptr) return nullptr;
    request->setUrl(url);
    request->setRequestType(type);
    if (!headers.empty()) request->setHeaders(std::move(headers));
    if (!body.empty()) request->setRequestData(body.data(), body.size());
    request->setResponseCallback(std::move(callback));

    HttpClient* client = HttpClient::getInstance();
    if (client != nullptr) {
        if (connectTimeout > 0) client->setTimeoutForConnect(connectTimeout);
        client->send(request);
    } else {
        // no client to perform it: the caller still hears of the failure, on the next tick
        engine::androidLog(engine::LogPriority::Error, "ApiCenter", "no HTTP client; request failed");
        // The queued task runs after this function has returned, and the release below may give up
        // the creating reference before then. This extra one keeps the request alive until the
        // task releases it.
        request->retain();
        // Queued rather than called directly, so the callback does not run while the caller is
        // still inside getData or postData.
        engine::MainThreadQueue::instance().post([request] {
            auto* response = new (std::nothrow) HttpResponse(request);
            if (response != nullptr) {
                response->setSucceed(false);
                response->setResponseCode(-1);
                response->setErrorBuffer("connect failed");
                // Read when the task runs, so a caller that emptied the callback in the meantime
                // gets no reply. The copy keeps the function alive even if the callback replaces
                // the one in the request.
                const HttpReplyCallback reply = request->getResponseCallback();
                if (reply) reply(nullptr, response);
                response->release();
            }
            request->release();
        });
    }
    // Gives up the creating reference, so from here the request lives only through references held
    // elsewhere. The null result keeps the caller from using or releasing it again.
    if (releaseNow) {
        request->release();
        return nullptr;
    }
    return request;
}
