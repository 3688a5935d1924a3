#include "Utils/QVServerTimeUtil.h"

#include <charconv>
#include <cmath>
#include <vector>

#include <picojson.h>

#include "Base/CryptoVane.h"

bool QVServerTimeUtil::parseDecimal(const std::string& text, double& value) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::size_t digits = 0;
    bool point = false;
    for (std::size_t k = i; k < text.size(); ++k) {
        const char c = text[k];
        if (c >= '0' && c <= '9') {
            ++digits;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    if (digits == 0) return false;
    double parsed = 0;
    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    const auto result = std::from_chars(first, last, parsed, std::chars_format::fixed);
    if (result.ec != std::errc() || result.ptr != last || !std::isfinite(parsed)) return false;
    value = negative ? -parsed : parsed;
    return true;
}

bool QVServerTimeUtil::decodeServerTime(const char* body, std::size_t size, const char* keyHex, const char* ivHex,
                                        double& serverSeconds) {
    if (body == nullptr || size == 0 || size > kMaxReplyBytes) return false;
    picojson::value root;
    std::string error;
    picojson::parse(root, body, body + size, &error);
    if (!error.empty() || !root.is<picojson::object>()) return false;
    const auto& object = root.get<picojson::object>();
    const auto st = object.find("st");
    if (st == object.end() || !st->second.is<std::string>()) return false;

    std::vector<unsigned char> cipher;
    if (!CryptoVane::base64Decode(st->second.get<std::string>(), cipher)) return false;
    std::vector<unsigned char> plain;
    if (!CryptoVane::decryptAES_256_CBC(cipher.data(), cipher.size(), keyHex, ivHex, plain)) return false;
    // parsed from a text of exactly the deciphered length: the buffer has no terminator
    return parseDecimal(std::string(plain.begin(), plain.end()), serverSeconds);
}

bool QVServerTimeUtil::differenceFrom(double serverSeconds, long deviceNow, long& difference) {
    const double diff = std::trunc(serverSeconds - static_cast<double>(deviceNow));
    // a long holds about +-9.2e18
    if (!std::isfinite(diff) || std::fabs(diff) > 9.0e18) return false;
    difference = static_cast<long>(diff);
    return true;
}
