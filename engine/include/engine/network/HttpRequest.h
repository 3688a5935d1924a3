#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {
namespace network {

class HttpClient;
class HttpResponse;

// Reply callback; runs on the main thread. An empty one means the reply is not wanted.
using HttpResponseCallback = std::function<void(HttpClient* client, HttpResponse* response)>;

// One HTTP request. Starts with one reference, its creator's; HttpClient::send takes a
// reference of its own until the reply has been handed back. The client copies URL, method,
// headers and body when the request is sent, so changing them afterwards affects nothing;
// the callback is read when the reply is delivered, so emptying it cancels the reply.
class HttpRequest : public Ref {
public:
    enum class Type { Get, Post, Put, Delete };

    HttpRequest() = default;
    // Autoreleased new request, or nullptr.
    static HttpRequest* create();

    void setUrl(const std::string& url) { url_ = url; }
    const std::string& getUrl() const { return url_; }

    void setRequestType(Type type) { type_ = type; }
    Type getRequestType() const { return type_; }

    // Whole header lines, "Name: value"; replaces the previous list.
    void setHeaders(std::vector<std::string> headers) { headers_ = std::move(headers); }
    const std::vector<std::string>& getHeaders() const { return headers_; }

    // Copies `size` bytes (NULs included); nullptr or 0 clears the body.
    void setRequestData(const char* data, std::size_t size);
    const char* getRequestData() const { return data_.empty() ? nullptr : data_.data(); }
    std::size_t getRequestDataSize() const { return data_.size(); }

    void setResponseCallback(HttpResponseCallback callback) { callback_ = std::move(callback); }
    const HttpResponseCallback& getResponseCallback() const { return callback_; }

    // This request's own time-outs (whole seconds, 0 or less: no limit), read when it is sent;
    // unset, the client's settings at the time the transfer starts hold. They change no other
    // request.
    void setTimeoutForConnect(int seconds) { connectTimeout_ = seconds; }
    void setTimeoutForRead(int seconds) { readTimeout_ = seconds; }
    bool hasTimeoutForConnect() const { return connectTimeout_ != kUnset; }
    bool hasTimeoutForRead() const { return readTimeout_ != kUnset; }
    int getTimeoutForConnect() const { return connectTimeout_; }
    int getTimeoutForRead() const { return readTimeout_; }
    // Back to the client's settings.
    void clearTimeouts() { connectTimeout_ = readTimeout_ = kUnset; }

    // Free text for the owner's bookkeeping; the client ignores it.
    void setTag(const std::string& tag) { tag_ = tag; }
    const std::string& getTag() const { return tag_; }

private:
    std::string url_;
    Type type_ = Type::Get;
    std::vector<std::string> headers_;
    std::vector<char> data_;
    HttpResponseCallback callback_;
    std::string tag_;
    static constexpr int kUnset = -2147483647 - 1;
    int connectTimeout_ = kUnset;
    int readTimeout_ = kUnset;
};

}  // namespace network
}  // namespace engine
