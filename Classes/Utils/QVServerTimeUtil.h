#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {
namespace network {
class HttpClient;
class HttpRequest;
class HttpResponse;
}  // namespace network
}  // namespace engine

// (ok, server seconds minus device seconds); every failure is (false, kFailureDifference).
using ServerTimeCallback = std::function<void(bool, long)>;

// The time service: asks GET "/api/st" and reports the difference of the server clock to the
// device clock in whole seconds. Main thread only.
//
// Every caller is answered once: a reply answers every callback still waiting, in the order of
// their calls, so a newer request never silences an older caller. A reply that finds nobody
// waiting (its callers were answered by an earlier reply) is dropped.
class QVServerTimeUtil : public engine::Ref {
public:
    static constexpr long kFailureDifference = 100000;
    // A real reply is some 50 bytes; the JSON reader nests without limit, so more is refused.
    static constexpr std::size_t kMaxReplyBytes = 4096;

    static QVServerTimeUtil* getInstance();
    ~QVServerTimeUtil() override;

    // Asks the time service with `connectTimeout` seconds (set on the shared client for later
    // requests too). Chinese devices ask the data-transfer host, others the time host. The
    // callback runs later on the main thread; an empty one is logged and the request still goes.
    void getDiffFromServerTime(ServerTimeCallback callback, int connectTimeout);
    // The reply handler of those requests.
    void onCompleteGetQVServerTimeUtil(engine::network::HttpClient* client,
                                       engine::network::HttpResponse* response);

    // Drops every waiting caller and every pending reply, unanswered (shutdown; tests that end
    // the HTTP client, whose dropped replies would otherwise leave callers waiting for good).
    void cancelAll();

    // Callers waiting for an answer.
    std::size_t getWaitingCount() const { return waiting_.size(); }
    // Requests sent whose reply has not come yet.
    std::size_t getPendingCount() const { return pending_.size(); }

    // The plaintext server time in seconds from a reply body {"st": "<Base64 ciphertext>"}.
    // False for anything but a JSON object whose "st" is a string that decodes, deciphers and
    // reads whole as a decimal number, and for a body over kMaxReplyBytes. Text after the first
    // JSON value is ignored.
    static bool decodeServerTime(const char* body, std::size_t size, const char* keyHex, const char* ivHex,
                                 double& serverSeconds);
    // server - device truncated toward zero; false when it does not fit a long.
    static bool differenceFrom(double serverSeconds, long deviceNow, long& difference);
    // A decimal number: optional sign, digits, optional fraction, between optional blanks and line
    // breaks, with optional NUL padding at the end; nothing else.
    static bool parseDecimal(const std::string& text, double& value);

private:
    QVServerTimeUtil() = default;

    std::vector<engine::network::HttpRequest*> pending_;  // sent, reply not yet in; held
    std::vector<ServerTimeCallback> waiting_;             // in call order
};
