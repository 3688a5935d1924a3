/*
 * Measures how far the device clock is from the server clock by fetching an encrypted time over
 * HTTP. getDiffFromServerTime queues the callback and sends a request; the reply handler takes
 * that request out of pending_, passes the body through decodeServerTime and differenceFrom, then
 * answers whoever is in waiting_. The two lists are not paired entry by entry, so one reply, good
 * or bad, settles all callers queued at that moment.
 */
#include "Utils/QVServerTimeUtil.h"

#include <charconv>
#include <cmath>
#include <vector>

#include <picojson.h>

#include <gorble/BuildSettings.h>

#include "Base/ApiCenter.h"
#include "Base/CryptoVane.h"
#include "Utils/AppSettings.h"
#include "Utils/QVUtils.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/device/Device.h"

namespace {
constexpr const char* kSourceFile = "Classes/Utils/QVServerTimeUtil";
constexpr const char* kPath = "/api/st";
}  // namespace

QVServerTimeUtil* QVServerTimeUtil::getInstance() {
    static QVServerTimeUtil* instance = new QVServerTimeUtil();  // lives for the whole run
    return instance;
}

QVServerTimeUtil::~QVServerTimeUtil() {
    cancelAll();
}

void QVServerTimeUtil::cancelAll() {
    for (auto* request : pending_) {
        // The callback captures this, so it is detached before the reference is given up; a reply
        // arriving later then cannot reach an object that has dropped its lists or been destroyed.
        request->setResponseCallback(nullptr);
        request->release();
    }
    pending_.clear();
    waiting_.clear();
}

void QVServerTimeUtil::getDiffFromServerTime(ServerTimeCallback callback, int connectTimeout) {
    if (!callback) {
        engine::androidLog(engine::LogPriority::Error, "QVServerTimeUtil", "%s function:%s line:%d",
                           kSourceFile, "getDiffFromServerTime", __LINE__);
    } else {
        waiting_.push_back(std::move(callback));
    }
    const bool chinese = engine::Device::getCurrentLanguage() == engine::LanguageType::Chinese;
    const AppSettings* settings = AppSettings::getInstance();
    const std::string url = (chinese ? settings->getDataMigrationHost() : settings->getTimeHost()) + kPath;
    auto* request = ApiCenter::getInstance()->getData(
        url,
        [this](engine::network::HttpClient* client, engine::network::HttpResponse* response) {
            onCompleteGetQVServerTimeUtil(client, response);
        },
        connectTimeout, false);
    if (request != nullptr) pending_.push_back(request);
}

void QVServerTimeUtil::onCompleteGetQVServerTimeUtil(engine::network::HttpClient* /*client*/,
                                                     engine::network::HttpResponse* response) {
    if (response != nullptr) {
        // The reply is matched to its request by address. The loop must stop after the erase,
        // because that invalidates the iterator.
        for (auto it = pending_.begin(); it != pending_.end(); ++it) {
            if (*it == response->getHttpRequest()) {
                (*it)->release();  // the response keeps it alive while we read
                pending_.erase(it);
                break;
            }
        }
    }

    bool ok = false;
    long difference = kFailureDifference;
    double server = 0;
    if (response != nullptr && response->isSucceed() && !response->getResponseData().empty()) {
        const auto& body = response->getResponseData();
        long diff = 0;
        // The device time is read only after decoding has succeeded. It comes from getDeviceNow
        // because getNow already adds the stored server difference, which would distort the new
        // measurement.
        if (decodeServerTime(body.data(), body.size(), gorble::build::kServerTimeKeyHex,
                             gorble::build::kServerTimeIvHex, server) &&
            differenceFrom(server, QVUtils::TimeUtil::getDeviceNow(), diff)) {
            ok = true;
            difference = diff;
            engine::log("diff[%ld]", difference);
        }
    }
    if (!ok) difference = kFailureDifference;

    // callers asking again from inside their callback wait for the next reply
    std::vector<ServerTimeCallback> answering;
    // Swapping also keeps the loop off a vector that a callback could grow, which would invalidate
    // its iterators.
    answering.swap(waiting_);
    for (auto& callback : answering) callback(ok, difference);
}

bool QVServerTimeUtil::parseDecimal(const std::string& text, double& value) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::size_t end = text.size();
    // the service may pad the plaintext with NULs or end it with a line break
    while (end > 0 && (blank(text[end - 1]) || text[end - 1] == '\0')) --end;
    std::size_t i = 0;
    while (i < end && blank(text[i])) ++i;
    bool negative = false;
    // std::from_chars accepts no leading plus, so the sign is taken off here and applied at the
    // end: " -12.5" is parsed as 12.5 and stored as -12.5.
    if (i < end && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::size_t digits = 0;
    bool point = false;
    // Only digits and one point pass. This refuses a second sign, an exponent, and the words inf
    // and nan, which from_chars would accept.
    for (std::size_t k = i; k < end; ++k) {
        const char c = text[k];
        if (c >= '0' && c <= '9') {
            ++digits;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    // A lone "." or a bare sign gets this far without a digit.
    if (digits == 0) return false;
    double parsed = 0;
    const char* first = text.data() + i;
    const char* last = text.data() + end;
    const auto result = std::from_chars(first, last, parsed, std::chars_format::fixed);
    if (result.ec != std::errc() || result.ptr != last || !std::isfinite(parsed)) return false;
    // The output is written only on success, so a failed parse leaves the caller's number as it
    // was.
    value = negative ? -parsed : parsed;
    return true;
}

bool QVServerTimeUtil::decodeServerTime(const char* body, std::size_t size, const char* keyHex,
                                        const char* ivHex, double& serverSeconds) {
    // The size limit comes before the JSON reader sees the body, since it is the only bound on how
    // deep the nesting can go.
    if (body == nullptr || size == 0 || size > kMaxReplyBytes) return false;
    picojson::value root;
    std::string error;
    engine::parseJson(root, body, body + size, error);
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
    // Subtracting as doubles keeps an extreme server value from overflowing a long before the
    // range check. A server time of 1000.9 against a device time of 1003 gives -2.1, cut to -2.
    const double diff = std::trunc(serverSeconds - static_cast<double>(deviceNow));
    // a long holds about +-9.2e18
    if (!std::isfinite(diff) || std::fabs(diff) > 9.0e18) return false;
    difference = static_cast<long>(diff);
    return true;
}
