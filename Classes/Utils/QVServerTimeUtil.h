#pragma once

#include <cstddef>
#include <functional>
#include <string>

// (ok, server seconds minus device seconds); every failure is (false, kFailureDifference).
using ServerTimeCallback = std::function<void(bool, long)>;

// The time service: asks GET "/api/st" and reports the difference of the server clock to the
// device clock in whole seconds. Main thread only.
class QVServerTimeUtil {
public:
    static constexpr long kFailureDifference = 100000;
    // A real reply is some 50 bytes; the JSON reader nests without limit, so more is refused.
    static constexpr std::size_t kMaxReplyBytes = 4096;

    // The plaintext server time in seconds from a reply body {"st": "<Base64 ciphertext>"}.
    // False for anything but a JSON object whose "st" is a string that decodes, deciphers and
    // reads whole as a decimal number, and for a body over kMaxReplyBytes. Text after the first
    // JSON value is ignored.
    static bool decodeServerTime(const char* body, std::size_t size, const char* keyHex, const char* ivHex,
                                 double& serverSeconds);
    // server - device truncated toward zero; false when it does not fit a long.
    static bool differenceFrom(double serverSeconds, long deviceNow, long& difference);
    // A decimal number: optional sign, digits, optional fraction; nothing else.
    static bool parseDecimal(const std::string& text, double& value);
};
