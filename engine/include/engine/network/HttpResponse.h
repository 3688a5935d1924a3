#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {
namespace network {

class HttpRequest;

// The reply to one HttpRequest, handed to its callback on the main thread. Holds a reference
// to its request for its own lifetime.
class HttpResponse : public Ref {
public:
    explicit HttpResponse(HttpRequest* request);
    ~HttpResponse() override;
    HttpResponse(const HttpResponse&) = delete;
    HttpResponse& operator=(const HttpResponse&) = delete;

    HttpRequest* getHttpRequest() const { return request_; }

    // False only when no connection was made or no complete reply arrived; any HTTP status,
    // 404 and 500 included, is a success.
    bool isSucceed() const { return succeed_; }
    // HTTP status; -1 when none was received (kept when the reply broke off after it).
    long getResponseCode() const { return responseCode_; }
    // The body exactly as received (NULs kept, no terminating zero).
    const std::vector<char>& getResponseData() const { return data_; }
    // Raw header block of the reply, status line first, CRLF line ends.
    const std::string& getResponseHeader() const { return header_; }
    // Empty on success; "connect failed" when no status arrived; the cause (a read time-out,
    // a broken connection) when a status came but the reply broke off.
    const std::string& getErrorBuffer() const { return error_; }

    // Filled by the client (or by a test standing in for it).
    void setSucceed(bool succeed) { succeed_ = succeed; }
    void setResponseCode(long code) { responseCode_ = code; }
    void setResponseData(std::vector<char> data) { data_ = std::move(data); }
    void setResponseHeader(std::string header) { header_ = std::move(header); }
    void setErrorBuffer(std::string error) { error_ = std::move(error); }

private:
    HttpRequest* request_;
    bool succeed_ = false;
    long responseCode_ = -1;
    std::vector<char> data_;
    std::string header_;
    std::string error_;
};

}  // namespace network
}  // namespace engine
