/*
 * Shared helpers for time, text, random numbers and the unlock rules of master data. Time readings
 * start at getDeviceNow, which a clock set through setDeviceClock can replace; getNow adds the
 * server difference, while isDuringTheTerm compares with the device time alone. Calendar work
 * passes through localFields and toTime and so follows the process's time zone. The MathUtil draws
 * share one generator, so each draw shifts the sequence for the others. The unlock checks parse
 * with split and leadingInt, which read a non-numeric field as 0 instead of reporting an error.
 */
#include "Utils/QVUtils.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/join.hpp>
#include <boost/algorithm/string/replace.hpp>
#include <boost/algorithm/string/split.hpp>
#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid_io.hpp>

#include "engine/base/Log.h"

namespace QVUtils {

namespace {

// A local static is built on first use, so it is ready even during the start-up of other globals.
// An empty function means the system clock.
std::function<long()>& deviceClock() {
    static std::function<long()> clock;
    return clock;
}

std::tm localFields(long time) {
    std::tm fields{};
    const std::time_t t = static_cast<std::time_t>(time);
    localtime_r(&t, &fields);
    return fields;
}

// mktime normalises out-of-range fields and writes the result into its argument, so the fields are
// taken by value and the caller's copy stays unchanged.
long toTime(std::tm fields) {
    return static_cast<long>(std::mktime(&fields));
}

// The leading integer of a text as atoi reads it, clamped to int; 0 without one.
int leadingInt(const std::string& text) {
    errno = 0;
    // strtoll saturates instead of wrapping, so even a 30-digit text reaches the clamps below with
    // the right sign. "12ab" gives 12 and "ab" gives 0.
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

// Inserts "," before every group of three digits that ends `tail` characters before the end,
// never in front of the first `head` characters.
std::string groupThousands(std::string text, std::size_t tail, std::size_t head) {
    // Stops the unsigned subtraction below from wrapping on a short text.
    if (text.size() <= tail) return text;
    // The position is signed because it may start or end below zero. Working from right to left
    // keeps the remaining positions valid: "1234567" with tail 0 and head 1 gets a comma at 4,
    // then at 1, giving "1,234,567".
    for (long pos = static_cast<long>(text.size() - tail) - 3; pos >= static_cast<long>(head); pos -= 3) {
        text.insert(static_cast<std::size_t>(pos), ",");
    }
    return text;
}

// Strict UTF-8 to code points: no overlong forms, no surrogates, nothing above U+10FFFF.
bool decodeUtf8(const std::string& text, std::vector<char32_t>& out) {
    // Read as unsigned bytes, since a plain char may be negative from 0x80 up and the range tests
    // would fail.
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        char32_t cp;
        std::size_t len;
        if (c < 0x80) {
            cp = c;
            len = 1;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            len = 2;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            len = 3;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            len = 4;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is refused before its missing bytes are read.
        if (i + len > n) return false;
        for (std::size_t k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: E6 9C 88 builds 0x6, then 0x19C, then 0x6708.
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Indexed by sequence length, this is the smallest code point that needs so many bytes. C0
        // 80 decodes to 0 with length 2, below 0x80, and is refused as overlong.
        static const char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        out.push_back(cp);
        i += len;
    }
    return true;
}

// Does no checking of its own; it expects code points that decodeUtf8 has accepted.
void appendUtf8(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::mt19937& source() {
    // Seeded once, on first use. setSeed and reseedFromSystem later reset this same object, so
    // references from getSource stay valid.
    static std::mt19937 mt = [] {
        std::random_device device;
        std::seed_seq seq{device(), device(), device(), device(), device(), device(), device(), device()};
        return std::mt19937(seq);
    }();
    return mt;
}

}  // namespace

// ---- TimeUtil

long TimeUtil::_diffTimeFromServer = 0;

long TimeUtil::getDeviceNow() {
    const auto& clock = deviceClock();
    if (clock) return clock();
    return static_cast<long>(std::time(nullptr));
}

void TimeUtil::setDeviceClock(std::function<long()> clock) {
    deviceClock() = std::move(clock);
}

long TimeUtil::getNow() {
    return getDeviceNow() + _diffTimeFromServer;
}

long TimeUtil::getAfterSec(int seconds) {
    std::tm fields = localFields(getNow());
    // The seconds may pass 59 because mktime carries them over: 90 seconds after 10:00:30 makes
    // second 120, which becomes 10:02:00.
    fields.tm_sec += seconds;
    return toTime(fields);
}

long TimeUtil::convertDate(std::string date, bool /*flag*/) {
    std::tm fields{};
    // Text after the seconds is ignored, as strptime only has to match the pattern. A text that
    // does not match gives 0, which callers cannot tell from the epoch itself.
    if (strptime(date.c_str(), "%Y-%m-%d %H:%M:%S", &fields) == nullptr) return 0;
    // Let the zone's rules decide daylight saving: forcing it off puts summer times an hour out.
    fields.tm_isdst = -1;
    return toTime(fields);
}

std::string TimeUtil::convertDateToMonthDay(long time) {
    const std::tm f = localFields(time);
    // The month is not padded but the day is, so the fifth of March at 9:07 reads "3月05日09:07".
    return engine::format("%d%s%02d%s%02d:%02d", f.tm_mon + 1, "月", f.tm_mday, "日", f.tm_hour, f.tm_min);
}

std::string TimeUtil::convertString(long time) {
    const std::tm f = localFields(time);
    std::string text = engine::format("%d-%02d-%02d %02d:%02d:%02d", f.tm_year + 1900, f.tm_mon + 1,
                                      f.tm_mday, f.tm_hour, f.tm_min, f.tm_sec);
    engine::log("****%s", text.c_str());
    return text;
}

// Both ends are inclusive. An unreadable date converts to 0, so with a present-day clock a bad
// start counts as already begun and a bad end as already over.
bool TimeUtil::isDuringTheTerm(std::string start, std::string end, bool flag) {
    const long now = getDeviceNow();
    if (convertDate(start, flag) > now) return false;
    return now <= convertDate(end, flag);
}

std::string TimeUtil::applyTimezone(std::string date) {
    // Appends the fixed offset "+0900" as a label; the date and time in the text are not shifted.
    return engine::format("%s %s%s", date.c_str(), "+", StringUtil::zeroPadNumber(900, 4).c_str());
}

// ---- StringUtil

std::string StringUtil::substrRankingName(std::string name) {
    constexpr std::size_t kLimit = 10;  // UTF-16 code units
    std::vector<char32_t> points;
    if (!decodeUtf8(name, points)) return "";
    std::string out;
    std::size_t units = 0;
    for (char32_t cp : points) {
        // Code points above U+FFFF need a surrogate pair in UTF-16. After nine letters such a
        // character would make 11 units, so it is left out whole and the name ends there.
        const std::size_t width = cp >= 0x10000 ? 2 : 1;
        if (units + width > kLimit) break;
        units += width;
        appendUtf8(cp, out);
    }
    return out;
}

std::string StringUtil::cleanRankingName(const std::string& name) {
    std::vector<char32_t> points;
    if (!decodeUtf8(name, points)) return "";
    std::string out;
    for (char32_t cp : points) {
        // Tabs and ordinary line breaks fall in these ranges, and U+2028 and U+2029 are the
        // Unicode line and paragraph separators, so what is kept has no line break.
        const bool control = cp < 0x20 || (cp >= 0x7F && cp <= 0x9F);
        const bool separator = cp == 0x2028 || cp == 0x2029;
        if (!control && !separator) appendUtf8(cp, out);
    }
    return out;
}

// Leftover seconds are dropped, and anything under a minute, negative values included, reads as
// zero minutes. 93784 seconds is one day with 7384 left, which gives "1日2時間3分".
std::string StringUtil::getFormatElapsedTime(long seconds) {
    if (seconds < 60) return "0分";
    if (seconds < 3600) return engine::format("%ld分", seconds / 60);
    if (seconds < 86400) return engine::format("%ld時間%ld分", seconds / 3600, (seconds % 3600) / 60);
    return engine::format("%ld日%ld時間%ld分", seconds / 86400, (seconds % 86400) / 3600,
                          (seconds % 86400 % 3600) / 60);
}

std::string StringUtil::commaFormat(unsigned long long value) {
    // %llu: the value is unsigned, %lld would print the top half negative
    return groupThousands(engine::format("%llu", value), 0, 1);
}

std::string StringUtil::commaFormatDouble(double value) {
    std::string text = engine::format("%.1lf", value);
    if (!std::isfinite(value)) return text;
    // A tail of 2 skips the point and its one decimal; a head of 2 protects the minus sign as well
    // as the first digit. -123456 becomes "-123,456.0", where a head of 1 would give
    // "-,123,456.0".
    const std::size_t head = (!text.empty() && text[0] == '-') ? 2 : 1;
    return groupThousands(std::move(text), 2, head);
}

std::string StringUtil::kanjiFormat(long long gai, long long kei, long long cho, long long oku, long long man,
                                    long long rest) {
    std::string out;
    if (gai != 0) out += engine::format("%lld垓", gai);
    if (kei != 0) out += engine::format("%lld京", kei);
    if (cho != 0) out += engine::format("%lld兆", cho);
    if (oku != 0) out += engine::format("%lld億", oku);
    if (man != 0 || rest == 0) out += engine::format("%lld万", man);
    return out;
}

std::string StringUtil::join(const std::vector<std::string>& parts, const std::string& separator) {
    return boost::algorithm::join(parts, separator);
}

std::string StringUtil::replaceWord(std::string text, const std::string& from, const std::string& to) {
    if (from.empty()) return text;
    boost::algorithm::replace_all(text, from, to);
    return text;
}

std::vector<std::string> StringUtil::split(const std::string& text, const std::string& delimiters) {
    std::vector<std::string> fields;
    // Each character of delimiters separates by itself. Compression is off so that neighbouring
    // delimiters yield an empty field and later fields keep their index, which parseTime depends
    // on. An empty text gives one empty field, which split_int turns into a single 0.
    boost::algorithm::split(fields, text, boost::algorithm::is_any_of(delimiters),
                            boost::algorithm::token_compress_off);
    return fields;
}

std::vector<int> StringUtil::split_int(const std::string& text, const std::string& delimiters) {
    std::vector<int> numbers;
    for (const auto& field : split(text, delimiters)) numbers.push_back(leadingInt(field));
    return numbers;
}

std::string StringUtil::zeroPadNumber(int value, int width) {
    if (width < 0) width = 0;
    std::string text = std::to_string(value);
    const auto w = static_cast<std::size_t>(width);
    if (text.size() < w) return std::string(w - text.size(), '0') + text;
    // A number longer than the width keeps only its last digits: 12345 at width 4 gives "2345",
    // while 900 gives "0900". Width 0 gives an empty text.
    return text.substr(text.size() - w);
}

std::string StringUtil::intToString(int value) {
    return std::to_string(value);
}

// ---- MathUtil

std::mt19937& MathUtil::getSource() {
    return source();
}

void MathUtil::setSeed(std::uint32_t seed) {
    source().seed(seed);
}

void MathUtil::reseedFromSystem() {
    std::random_device device;
    std::seed_seq seq{device(), device(), device(), device(), device(), device(), device(), device()};
    source().seed(seq);
}

std::mt19937 MathUtil::getMt() {
    // One shared draw seeds a separate generator, so the caller's further draws leave the shared
    // sequence alone, yet still repeat after the same setSeed.
    return std::mt19937(source()());
}

float MathUtil::getRandom_0_1() {
    // Two statements fix which draw comes first. As arguments of one call their order would be
    // unspecified, and the same seed could give different values.
    const std::uint32_t a = static_cast<std::uint32_t>(source()());
    const std::uint32_t b = static_cast<std::uint32_t>(source()());
    return toUnitFloat(a, b);
}

float MathUtil::toUnitFloat(std::uint32_t a, std::uint32_t b) {
    const double value =
        (static_cast<double>(a) + static_cast<double>(b) * 4294967296.0) * (1.0 / 18446744073709551616.0);
    float narrowed = static_cast<float>(value);
    // Rounding to float can reach 1.0; callers index lists with it.
    if (narrowed >= 1.0f) narrowed = std::nextafter(1.0f, 0.0f);
    return narrowed;
}

int MathUtil::getRandomInt(int min, int max) {
    // An empty or reversed range returns min without using up a draw; otherwise both ends can come
    // up.
    if (max <= min) return min;
    std::uniform_int_distribution<int> dist(min, max);
    return dist(source());
}

// ---- MasterUtil

void MasterUtil::parseVer(const std::string& version, int* major, int* minor, int* patch) {
    int* outputs[] = {major, minor, patch};
    std::string rest = version;
    for (int* out : outputs) {
        const std::size_t dot = rest.find('.');
        const int number = leadingInt(dot == std::string::npos ? rest : rest.substr(0, dot));
        if (out != nullptr) *out = number;
        // Parts the text lacks are not written, so callers must preset them: "1.2" sets major and
        // minor and leaves patch as it was. Parts after the third are ignored.
        if (dot == std::string::npos) return;
        rest = rest.substr(dot + 1);
    }
}

bool MasterUtil::isUnlockTargetAppVer(const std::string& target, const std::string& appVersion) {
    // An empty target, or one whose first number is below 1, sets no requirement, whatever the app
    // version is.
    if (target.empty() || leadingInt(target) < 1) return true;
    int t[3] = {0, 0, 0};
    int a[3] = {0, 0, 0};
    parseVer(target, &t[0], &t[1], &t[2]);
    parseVer(appVersion, &a[0], &a[1], &a[2]);
    for (int i = 0; i < 3; ++i) {
        // The first differing part decides, compared as numbers: app 1.10.0 passes target 1.9.5
        // because 10 > 9, though a text comparison would order them the other way.
        if (a[i] != t[i]) return a[i] > t[i];
    }
    return true;
}

bool MasterUtil::parceOnOffFlag(const std::string& text) {
    std::string upper = text;
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return upper == "ON" || leadingInt(text) != 0;
}

void MasterUtil::parseTime(std::tm& time, std::string date, std::string clock) {
    if (!date.empty() && date != "0") {
        const auto f = StringUtil::split(date, "/");
        if (f.size() > 0 && f[0] != "*") time.tm_year = leadingInt(f[0]) - 1900;
        if (f.size() > 1 && f[1] != "*") time.tm_mon = leadingInt(f[1]) - 1;
        if (f.size() > 2 && f[2] != "*") time.tm_mday = leadingInt(f[2]);
    }
    if (clock.empty() || clock == "0") return;
    const auto f = StringUtil::split(clock, ":");
    if (f.size() > 0 && f[0] != "*") time.tm_hour = leadingInt(f[0]);
    if (f.size() > 1 && f[1] != "*") time.tm_min = leadingInt(f[1]);
    // Seconds differ from the other fields: left out or given as "*", they become 0 instead of
    // keeping the preset. An end of "18:00" is therefore 18:00:00, even though the caller preset
    // second 59.
    time.tm_sec = (f.size() >= 3 && f[2] != "*") ? leadingInt(f[2]) : 0;
}

namespace {

// The moment date/clock name, starting from the local day of `time` at hour:minute:second;
// a "*" or missing field keeps the starting one.
long unlockBound(long time, const std::string& date, const std::string& clock, int hour, int minute,
                 int second) {
    std::tm fields = localFields(time);
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    MasterUtil::parseTime(fields, date, clock);
    // The named date may lie in another season than time, so the daylight-saving flag copied from
    // time must not be reused.
    fields.tm_isdst = -1;
    return toTime(fields);
}

}  // namespace

bool MasterUtil::isUnlockSDateTime(long time, const std::string& date, const std::string& clock) {
    // Only "0" in both fields lifts the limit. A date of "0" with a clock of "9:00" still applies,
    // on the local day of time, which makes it a daily opening hour.
    if (date == "0" && clock == "0") return true;
    return time >= unlockBound(time, date, clock, 0, 0, 0);
}

bool MasterUtil::isUnlockEDateTime(long time, const std::string& date, const std::string& clock) {
    if (date == "0" && clock == "0") return true;
    // The end is exclusive: with no clock given, 23:59:58 is the last second that passes.
    return time < unlockBound(time, date, clock, 23, 59, 59);
}

std::vector<int> MasterUtil::parseDow(const std::string& days) {
    static const char* const kDays[] = {"日", "月", "火", "水", "木", "金", "土"};
    std::vector<int> numbers;
    for (const auto& field : StringUtil::split(days, ",")) {
        for (int d = 0; d < 7; ++d) {
            // The whole field must match, so a blank beside the name makes it unknown, and unknown
            // names are skipped. The indexes follow tm_wday, with Sunday as 0: "月,水" gives 1 and
            // 3.
            if (field == kDays[d]) {
                numbers.push_back(d);
                break;
            }
        }
    }
    return numbers;
}

bool MasterUtil::isUnlockDOW(long time, const std::string& days) {
    if (days.empty() || days == "0") return true;
    const int weekday = localFields(time).tm_wday;
    // A non-empty list without a recognised day name matches no weekday, so the result is false.
    for (int d : parseDow(days)) {
        if (d == weekday) return true;
    }
    return false;
}

bool MasterUtil::isSpecialType(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// ---- Util

std::string Util::createUUID() {
    boost::uuids::random_generator generator;  // seeded from system entropy for each identifier
    return boost::uuids::to_string(generator());
}

}  // namespace QVUtils
