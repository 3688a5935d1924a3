/*
 * Converts cell texts to numbers and back, and moves the cells of a result row into record
 * members. The parsers skip blanks, read the number at the start and write their output only on
 * success, so the read functions can test lookup and parse together before they touch the member.
 * Values beyond the integer range saturate instead of failing.
 */
#include "DataModel/DAO/CellText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <locale>
#include <sstream>

namespace CellText {

namespace {

const char* skipBlanks(const char* p, const char* end) {
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')) ++p;
    return p;
}

}  // namespace

bool parseInt64(const std::string& text, std::int64_t& out) {
    const char* p = skipBlanks(text.data(), text.data() + text.size());
    const char* end = text.data() + text.size();
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = (*p++ == '-');
    if (p == end || *p < '0' || *p > '9') return false;
    std::uint64_t magnitude = 0;
    // The negative side reaches one further: 9223372036854775808 is in range after a minus sign
    // but not without one.
    const std::uint64_t limit = negative ? std::uint64_t(std::numeric_limits<std::int64_t>::max()) + 1
                                         : std::uint64_t(std::numeric_limits<std::int64_t>::max());
    bool saturated = false;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        const std::uint64_t digit = std::uint64_t(*p - '0');
        // Tested before multiplying, so magnitude * 10 + digit cannot pass limit: for a positive
        // text at magnitude 922337203685477580, digit 7 still fits while 8 saturates.
        if (saturated || magnitude > (limit - digit) / 10) {
            saturated = true;
            continue;
        }
        magnitude = magnitude * 10 + digit;
    }
    if (saturated) magnitude = limit;
    if (negative) {
        // The lowest value is set directly because its magnitude, 2^63, has no positive
        // std::int64_t to negate.
        out = magnitude == limit ? std::numeric_limits<std::int64_t>::min() : -std::int64_t(magnitude);
    } else {
        out = std::int64_t(magnitude);
    }
    return true;
}

bool parseUInt64(const std::string& text, std::uint64_t& out) {
    const char* p = skipBlanks(text.data(), text.data() + text.size());
    const char* end = text.data() + text.size();
    // std::from_chars rejects a leading plus sign, so it is consumed here.
    if (p < end && *p == '+') ++p;
    if (p == end || *p < '0' || *p > '9') return false;  // a negative text holds no count
    std::uint64_t value = 0;
    const auto result = std::from_chars(p, end, value);
    if (result.ec == std::errc::result_out_of_range) value = std::numeric_limits<std::uint64_t>::max();
    out = value;
    return true;
}

bool parseDouble(const std::string& text, double& out) {
    const char* p = skipBlanks(text.data(), text.data() + text.size());
    const char* end = text.data() + text.size();
    if (p < end && *p == '+') ++p;
    double value = 0;
    const auto result = std::from_chars(p, end, value, std::chars_format::general);
    if (result.ptr == p) return false;
    if (result.ec == std::errc::result_out_of_range) {
        // saturate like strtod: huge -> inf, tiny -> 0
        const bool negative = (*p == '-');
        std::string digits(p, result.ptr);
        const auto e = digits.find_first_of("eE");
        // A minus sign after the exponent letter tells the cases apart: 1e-400 becomes 0, 1e400
        // infinity.
        const bool tiny = e != std::string::npos && digits.find('-', e) != std::string::npos;
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
        if (negative) value = -value;
    }
    out = value;
    return true;
}

std::int64_t toInt64OrZero(const std::string& text) {
    std::int64_t v = 0;
    return parseInt64(text, v) ? v : 0;
}

double toDoubleOrZero(const std::string& text) {
    double v = 0;
    return parseDouble(text, v) ? v : 0.0;
}

std::string fixed6(double value) {
    // The largest double has 309 digits before the point; with sign, point and six decimals that
    // makes 317 characters.
    char buffer[400];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    if (result.ec != std::errc()) return "0.000000";
    return std::string(buffer, result.ptr);
}

double sixDecimals(float value) {
    const double scaled = static_cast<double>(value) * 1e6;
    // whole numbers up to 2^52 are exact; an exact tie is left to the text's own rounding
    if (std::fabs(scaled) < 4503599627370496.0) {
        const double whole = std::nearbyint(scaled);
        // Both operands are exact, so this one division gives the double nearest to the decimal,
        // as parsing its text would: 0.1f scales to about 100000.0015, rounds to 100000 and gives
        // 0.1. A tie such as 0.0078125f (7812.5), NaN and very large values take the text path.
        if (std::fabs(scaled - whole) != 0.5) return whole / 1e6;
    }
    return toDoubleOrZero(fixed6(value));
}

std::string streamForm(double value) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

bool readInt(const RowMap& row, const char* column, std::int32_t& member) {
    const auto it = row.find(column);
    std::int64_t v = 0;
    if (it == row.end() || !parseInt64(it->second, v)) return false;
    // Clamped before narrowing, since the cast alone would not keep the value: 3000000000 is
    // stored as 2147483647.
    if (v > std::numeric_limits<std::int32_t>::max()) v = std::numeric_limits<std::int32_t>::max();
    if (v < std::numeric_limits<std::int32_t>::min()) v = std::numeric_limits<std::int32_t>::min();
    member = static_cast<std::int32_t>(v);
    return true;
}

bool readUInt64(const RowMap& row, const char* column, std::uint64_t& member) {
    const auto it = row.find(column);
    std::uint64_t v = 0;
    if (it == row.end() || !parseUInt64(it->second, v)) return false;
    member = v;
    return true;
}

bool readFloat(const RowMap& row, const char* column, float& member) {
    const auto it = row.find(column);
    double v = 0;
    if (it == row.end() || !parseDouble(it->second, v)) return false;
    member = static_cast<float>(v);
    return true;
}

// A NULL cell is present as an empty text and so clears the member; only an absent column keeps
// it.
bool readText(const RowMap& row, const char* column, std::string& member) {
    const auto it = row.find(column);
    if (it == row.end()) return false;
    member = it->second;
    return true;
}

bool readFlag(const RowMap& row, const char* column, bool& member) {
    const auto it = row.find(column);
    std::int64_t v = 0;
    if (it == row.end() || !parseInt64(it->second, v)) return false;
    member = (v != 0);
    return true;
}

// Compares the whole text, so 01, 2 or an empty cell sets false, whereas readFlag takes 2 as true.
bool readFlagOne(const RowMap& row, const char* column, bool& member) {
    const auto it = row.find(column);
    if (it == row.end()) return false;
    member = (it->second == "1");
    return true;
}

}  // namespace CellText
