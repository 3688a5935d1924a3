#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <random>
#include <string>
#include <vector>

// The game's toolbox of static operations. Main thread only: the clock offset and the random
// source are plain statics.
//
// Times are seconds since the epoch held in `long` (64-bit on the supported targets, so no
// 2038 wrap). Calendar fields always use the device's local time zone.
namespace QVUtils {

class TimeUtil {
public:
    // Seconds of the server clock minus the device clock; written only by the common service.
    static long _diffTimeFromServer;

    // The game clock: device clock plus _diffTimeFromServer.
    static long getNow();
    // The game clock `seconds` later, through the local calendar fields.
    static long getAfterSec(int seconds);

    // The device clock. Tests fix it with setDeviceClock; an empty function restores the
    // system clock.
    static long getDeviceNow();
    static void setDeviceClock(std::function<long()> clock);

    // "%Y-%m-%d %H:%M:%S" read as device-local time; text after the seconds is ignored.
    // 0 when the text does not match. The flag has no effect.
    static long convertDate(std::string date, bool flag);
    // "4月05日09:07" form: month, "月", day, "日", hour:minute.
    static std::string convertDateToMonthDay(long time);
    // "YYYY-MM-DD hh:mm:ss"; also written to the debug log.
    static std::string convertString(long time);
    // Whether the device clock (not the game clock) lies within [start, end], both inclusive.
    static bool isDuringTheTerm(std::string start, std::string end, bool flag);
    // The date text with " +0900" appended.
    static std::string applyTimezone(std::string date);
};

class StringUtil {
public:
    // The first 10 UTF-16 code units of the name, back in UTF-8; "" for invalid UTF-8.
    // A surrogate pair cut in half at the limit is dropped whole.
    static std::string substrRankingName(std::string name);
    // The name without control characters (C0, DEL, C1) and line or paragraph separators;
    // "" for invalid UTF-8. Nothing else changes: no trimming, no length limit.
    static std::string cleanRankingName(const std::string& name);
    // A duration in Japanese units: "0分", "%d分", "%d時間%d分", "%d日%d時間%d分".
    static std::string getFormatElapsedTime(long seconds);
    // 1234567 -> "1,234,567".
    static std::string commaFormat(unsigned long long value);
    // One decimal, rounded: 1234567 -> "1,234,567.0"; a minus sign is never followed by ",".
    static std::string commaFormatDouble(double value);
    // Parts in the order 垓, 京, 兆, 億, 万 and one below 万 (never written).
    static std::string kanjiFormat(long long gai, long long kei, long long cho, long long oku, long long man,
                                   long long rest);
    static std::string join(const std::vector<std::string>& parts, const std::string& separator);
    // Every occurrence of `from`, left to right, not overlapping; an empty `from` changes nothing.
    static std::string replaceWord(std::string text, const std::string& from, const std::string& to);
    // Fields between any of the delimiter characters; adjacent delimiters give empty fields and
    // an empty text gives one empty field.
    static std::vector<std::string> split(const std::string& text, const std::string& delimiters);
    // split, then each field's leading integer (0 for a field that does not start with one).
    static std::vector<int> split_int(const std::string& text, const std::string& delimiters);
    // Decimal text right-aligned in `width` characters filled with '0'; a longer text keeps its
    // last `width` characters (so -5 at width 4 is "00-5" and 12345 at width 3 is "345").
    static std::string zeroPadNumber(int value, int width);
    static std::string intToString(int value);
};

// The one random source of the game. It is seeded from the system random device on first use;
// tests fix it with setSeed. Every random draw of the game goes through it.
class MathUtil {
public:
    // The source itself, for distributions and shuffles.
    static std::mt19937& getSource();
    // Reseeds the source (tests, replays).
    static void setSeed(std::uint32_t seed);
    // Reseeds the source from the system random device.
    static void reseedFromSystem();

    // A new generator seeded with one 32-bit draw of the source.
    static std::mt19937 getMt();
    // Uniform in [0, 1): two 32-bit draws a, b as (a + b * 2^32) * 2^-64, narrowed to float;
    // a value that would round up to 1.0 gives the largest float below 1.
    static float getRandom_0_1();
    // The mapping getRandom_0_1 applies to its two draws.
    static float toUnitFloat(std::uint32_t a, std::uint32_t b);
    // Uniform integer in [min, max], both inclusive; min when max < min.
    static int getRandomInt(int min, int max);
};

class MasterUtil {
public:
    // Up to three dot-separated numbers; null outputs are skipped, missing parts not written.
    static void parseVer(const std::string& version, int* major, int* minor, int* patch);
    // True when the target is empty or below 1, or when appVersion >= target (a missing minor
    // or patch counts as 0).
    static bool isUnlockTargetAppVer(const std::string& target, const std::string& appVersion);
    // "ON" in any case, or a leading integer that is not 0.
    static bool parceOnOffFlag(const std::string& text);
    // Overrides calendar fields from "Y/M/D" and "h:m[:s]", "*" keeping a field; missing fields
    // stay as they are (the second becomes 0 unless given).
    static void parseTime(std::tm& time, std::string date, std::string clock);
    // Whether `time` has reached the start (base: that day's 00:00:00).
    static bool isUnlockSDateTime(long time, const std::string& date, const std::string& clock);
    // Whether `time` is strictly before the end (base: that day's 23:59:59).
    static bool isUnlockEDateTime(long time, const std::string& date, const std::string& clock);
    // "日,月,..." -> weekday numbers 0 (Sunday) to 6, list order, duplicates kept.
    static std::vector<int> parseDow(const std::string& days);
    // True for an empty list or "0", or when the local weekday of `time` is listed.
    static bool isUnlockDOW(long time, const std::string& days);
    // Whether `part` occurs in `text`; an empty part always does.
    static bool isSpecialType(const std::string& text, const std::string& part);
};

class Util {
public:
    // Random version-4 UUID, 36-character lower-case text. Drawn from system entropy, not from
    // MathUtil's source: identifiers must differ between devices, not replay.
    static std::string createUUID();
};

}  // namespace QVUtils
