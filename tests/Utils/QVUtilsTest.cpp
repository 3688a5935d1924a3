/*
 * Checks the time, text, version, schedule, random and UUID helpers of QVUtils, often as tables of
 * input and expected result run through one loop. The time helpers read state shared by the whole
 * process: the TZ variable, a replaceable device clock and a server offset added to it. The
 * fixture sets zone and offset before each case and restores clock and offset after it, so a case
 * may change them. Many times are built from one instant, 10:00 in Tokyo on a Thursday, plus or
 * minus some seconds.
 */
#include "Utils/QVUtils.h"

#include <cstdlib>
#include <ctime>
#include <set>

#include <gtest/gtest.h>

using namespace QVUtils;

namespace {

// tzset makes the C library read TZ again; without it conversions could keep using the zone loaded
// before.
void useZone(const char* zone) {
    setenv("TZ", zone, 1);
    tzset();
}

// Fixed zone, fixed device clock, no server offset; restored after each case.
class UtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        useZone("Asia/Tokyo");
        TimeUtil::_diffTimeFromServer = 0;
    }
    void TearDown() override {
        TimeUtil::setDeviceClock(nullptr);
        TimeUtil::_diffTimeFromServer = 0;
    }
    void fixDeviceClock(long now) {
        TimeUtil::setDeviceClock([now] { return now; });
    }
};

constexpr long k20161201_1000 = 1480554000;  // 2016-12-01 10:00:00 +0900 (a Thursday)

}  // namespace

TEST_F(UtilsTest, GameClockFollowsDeviceClockAndOffset) {
    fixDeviceClock(k20161201_1000);
    EXPECT_EQ(TimeUtil::getNow(), k20161201_1000);
    TimeUtil::_diffTimeFromServer = 30;
    EXPECT_EQ(TimeUtil::getNow(), k20161201_1000 + 30);
    EXPECT_EQ(TimeUtil::getAfterSec(0), TimeUtil::getNow());
    EXPECT_EQ(TimeUtil::getAfterSec(90000), TimeUtil::getNow() + 90000);

    TimeUtil::setDeviceClock(nullptr);
    TimeUtil::_diffTimeFromServer = 0;
    // With the clock hook removed the real time is read; two seconds of slack cover a tick between
    // the two samples.
    const long before = static_cast<long>(std::time(nullptr));
    const long now = TimeUtil::getNow();
    EXPECT_GE(now, before);
    EXPECT_LE(now, before + 2);
}

TEST_F(UtilsTest, ConvertDateReadsLocalTime) {
    struct Case {
        const char* text;
        bool flag;
        long expected;
    };
    // The text with +0900 and the plain local text give the same instant in Tokyo. Text in another
    // form gives 0.
    const Case cases[] = {
        {"2016-12-01 10:00:00 +0900", true, k20161201_1000},
        {"2016-12-01 10:00:00", false, k20161201_1000},
        {"", true, 0},
        {"2016/12/01 10:00:00", true, 0},
        {"2016-12-01", true, 0},
        {"garbage", false, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(TimeUtil::convertDate(c.text, c.flag), c.expected) << c.text;
}

TEST_F(UtilsTest, ConvertDateHonoursDaylightSaving) {
    useZone("Europe/Berlin");
    // 10:00 summer time is 08:00 UTC
    EXPECT_EQ(TimeUtil::convertDate("2016-07-01 10:00:00", true), 1467360000);
    // Berlin is at +0100 in winter, so 10:00 there is 09:00 UTC. The constant is 01:00 UTC, and 9
    // hours less 1 moves it by the needed 8.
    EXPECT_EQ(TimeUtil::convertDate("2016-12-01 10:00:00", true), k20161201_1000 - 3600 + 9 * 3600);
}

TEST_F(UtilsTest, DateTexts) {
    EXPECT_EQ(TimeUtil::convertDateToMonthDay(1459814820), "4月05日09:07");  // 2016-04-05 09:07 JST
    EXPECT_EQ(TimeUtil::convertString(k20161201_1000 + 61), "2016-12-01 10:01:01");
    EXPECT_EQ(TimeUtil::applyTimezone("2016-12-01 10:00:00"), "2016-12-01 10:00:00 +0900");
}

TEST_F(UtilsTest, TermBoundsAreInclusiveOnTheDeviceClock) {
    const std::string start = TimeUtil::applyTimezone("2016-12-01 10:00:00");
    const std::string end = TimeUtil::applyTimezone("2016-12-02 10:00:00");
    struct Case {
        long now;
        bool expected;
    };
    const Case cases[] = {
        {k20161201_1000 - 1, false},
        {k20161201_1000, true},
        {k20161201_1000 + 86400, true},
        {k20161201_1000 + 86401, false},
    };
    // the game clock's offset (a failed answer, say) must not move the term
    TimeUtil::_diffTimeFromServer = 100000;
    // An offset of 100000 is longer than the 86400 second term, so if it were applied, both rows
    // inside the term would land past the end.
    for (const auto& c : cases) {
        fixDeviceClock(c.now);
        EXPECT_EQ(TimeUtil::isDuringTheTerm(start, end, true), c.expected) << c.now;
    }
    fixDeviceClock(k20161201_1000 + 10);
    EXPECT_FALSE(TimeUtil::isDuringTheTerm(end, start, true));
}

TEST_F(UtilsTest, ElapsedTimeInJapaneseUnits) {
    struct Case {
        long seconds;
        const char* expected;
    };
    // Seconds are cut off, not rounded. A larger unit brings the smaller ones with it even at
    // zero, as in 86400. The last row is 86400 + 3600 + 60 + 1, with the odd second dropped.
    const Case cases[] = {
        {-5, "0分"},
        {59, "0分"},
        {60, "1分"},
        {3599, "59分"},
        {3600, "1時間0分"},
        {86399, "23時間59分"},
        {86400, "1日0時間0分"},
        {90061, "1日1時間1分"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringUtil::getFormatElapsedTime(c.seconds), c.expected) << c.seconds;
}

TEST_F(UtilsTest, CommaFormat) {
    struct Case {
        unsigned long long value;
        const char* expected;
    };
    // Three and six digits check that no comma leads the text; the last value is the largest
    // 64-bit unsigned number.
    const Case cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {1234567, "1,234,567"},
        {100000, "100,000"},
        {18446744073709551615ull, "18,446,744,073,709,551,615"},
    };
    for (const auto& c : cases) EXPECT_EQ(StringUtil::commaFormat(c.value), c.expected) << c.value;
}

TEST_F(UtilsTest, CommaFormatDouble) {
    struct Case {
        double value;
        const char* expected;
    };
    // One decimal is kept, rounded. The sign must not count as a digit in the grouping, or -123
    // would get a comma after the minus.
    const Case cases[] = {
        {1234567, "1,234,567.0"}, {999.94, "999.9"},      {1000, "1,000.0"},
        {-123, "-123.0"},         {-1234.56, "-1,234.6"}, {0, "0.0"},
    };
    for (const auto& c : cases) EXPECT_EQ(StringUtil::commaFormatDouble(c.value), c.expected) << c.value;
}

TEST_F(UtilsTest, KanjiFormat) {
    // The arguments run from 垓 down to 万, then one below 万 that is not printed. Zero groups are
    // skipped, so a lone 7 in second place gives 7京, but all zeros give 0万.
    EXPECT_EQ(StringUtil::kanjiFormat(0, 0, 0, 0, 0, 0), "0万");
    EXPECT_EQ(StringUtil::kanjiFormat(0, 0, 0, 1, 2345, 0), "1億2345万");
    EXPECT_EQ(StringUtil::kanjiFormat(0, 0, 0, 0, 0, 5), "");
    EXPECT_EQ(StringUtil::kanjiFormat(1, 2, 3, 4, 5, 6), "1垓2京3兆4億5万");
    EXPECT_EQ(StringUtil::kanjiFormat(0, 7, 0, 0, 0, 9), "7京");
}

TEST_F(UtilsTest, JoinReplaceSplit) {
    EXPECT_EQ(StringUtil::join({"a", "b", "c"}, ", "), "a, b, c");
    EXPECT_EQ(StringUtil::join({}, ","), "");

    EXPECT_EQ(StringUtil::replaceWord("a{item}b{item}", "{item}", "X"), "aXbX");
    EXPECT_EQ(StringUtil::replaceWord("a{item}b", "", "X"), "a{item}b");
    // Inserted text is not searched again: aaaa holds two pairs, each becomes a, and the result is
    // aa rather than a.
    EXPECT_EQ(StringUtil::replaceWord("aaaa", "aa", "a"), "aa");
    EXPECT_EQ(StringUtil::replaceWord("「{item}」を獲得", "{item}", "ごはん"), "「ごはん」を獲得");

    using V = std::vector<std::string>;
    // Empty pieces are kept, so n delimiters give n + 1 pieces. Each character of the second
    // argument is a delimiter of its own.
    EXPECT_EQ(StringUtil::split("a,,b", ","), (V{"a", "", "b"}));
    EXPECT_EQ(StringUtil::split("", ","), (V{""}));
    EXPECT_EQ(StringUtil::split("a,b;c", ",;"), (V{"a", "b", "c"}));
    EXPECT_EQ(StringUtil::split(",", ","), (V{"", ""}));
    EXPECT_EQ(StringUtil::split_int("1,x,3", ","), (std::vector<int>{1, 0, 3}));
    // A piece that is no number becomes 0 and keeps its place; one past the int range stops at the
    // largest int.
    EXPECT_EQ(StringUtil::split_int("-2,99999999999", ","), (std::vector<int>{-2, 2147483647}));
}

TEST_F(UtilsTest, ZeroPadNumber) {
    struct Case {
        int value, width;
        const char* expected;
    };
    // The padded text is cut to its last width characters, so 12345 at width 3 keeps 345. The sign
    // counts as a character: -5 at width 4 becomes 00-5.
    const Case cases[] = {
        {7, 3, "007"}, {900, 4, "0900"}, {12345, 3, "345"}, {-5, 4, "00-5"},
        {42, 2, "42"}, {5, 0, ""},       {5, -3, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(StringUtil::zeroPadNumber(c.value, c.width), c.expected);
    EXPECT_EQ(StringUtil::intToString(-17), "-17");
}

TEST_F(UtilsTest, RankingNameCutsAtTenUtf16Units) {
    struct Case {
        std::string name;
        std::string expected;
    };
    // Length is counted in UTF-16 units, not bytes. Eight letters and an emoji make 8 + 2 = 10 and
    // stay; nine letters and an emoji would make 11, so the emoji goes. Malformed UTF-8 empties
    // the whole name, including its good start.
    const Case cases[] = {
        {"あいうえおかきくけこ", "あいうえおかきくけこ"},
        {"あいうえおかきくけこさし", "あいうえおかきくけこ"},
        {"abcdefghijkl", "abcdefghij"},
        {"short", "short"},
        {"", ""},
        // a character outside the BMP counts two; one cut in half is dropped
        {"abcdefgh\xF0\x9F\x98\x80z", "abcdefgh\xF0\x9F\x98\x80"},
        {"abcdefghi\xF0\x9F\x98\x80", "abcdefghi"},
        {"ab\xFF", ""},
        {"ab\xC0\xAF", ""},    // overlong '/'
        {"\xED\xA0\x80", ""},  // a lone surrogate
        {"ab\xE3\x81", ""},    // cut short
    };
    for (const auto& c : cases) EXPECT_EQ(StringUtil::substrRankingName(c.name), c.expected) << c.name;
}

TEST_F(UtilsTest, RankingNameLosesControlsAndLineBreaksOnly) {
    struct Case {
        std::string typed;
        std::string cleaned;
        std::string shown;  // the cleaned name cut for display
    };
    // One literal is split in two because a hex escape takes all hex digits that follow it, so
    // \x01 directly before c would be read as \x01c.
    const Case cases[] = {
        // 15 kana: sent whole, shown as the first 10
        {"あいうえおかきくけこさしすせそ", "あいうえおかきくけこさしすせそ", "あいうえおかきくけこ"},
        // 9 characters and an emoji: the pair would be cut, so it is dropped whole
        {"ぺるのぺるのぺるの\xF0\x9F\x8D\xA1", "ぺるのぺるのぺるの\xF0\x9F\x8D\xA1", "ぺるのぺるのぺるの"},
        {"\xF0\x9F\x8D\xA1", "\xF0\x9F\x8D\xA1", "\xF0\x9F\x8D\xA1"},
        {"ab\ncd\r\n", "abcd", "abcd"},
        {"a\tb\x01"
         "c\x7F",
         "abc", "abc"},
        {"x\xC2\x85y\xE2\x80\xA8z\xE2\x80\xA9", "xyz", "xyz"},  // NEL, line and paragraph separators
        {"  spaced  ", "  spaced  ", "  spaced  "},
        {"\n\n", "", ""},
        {"ab\xFF", "", ""},
    };
    for (const auto& c : cases) {
        const std::string cleaned = StringUtil::cleanRankingName(c.typed);
        EXPECT_EQ(cleaned, c.cleaned) << c.typed;
        EXPECT_EQ(StringUtil::substrRankingName(cleaned), c.shown) << c.typed;
    }
}

TEST_F(UtilsTest, Versions) {
    // -1 marks a part that parseVer has not written, which a parsed 0 could not be told from.
    int major = -1, minor = -1, patch = -1;
    MasterUtil::parseVer("1.10.3.9", &major, &minor, &patch);
    EXPECT_EQ(major, 1);
    EXPECT_EQ(minor, 10);
    EXPECT_EQ(patch, 3);
    major = minor = patch = -1;
    MasterUtil::parseVer("2.5", &major, nullptr, &patch);
    EXPECT_EQ(major, 2);
    EXPECT_EQ(patch, -1);  // missing part not written

    struct Case {
        const char* target;
        const char* app;
        bool expected;
    };
    // Parts are compared as numbers: 1.2.0 against 1.10.0 compares 2 with 10, where a text
    // comparison would say the opposite. A missing part counts as 0. Targets that are empty, not
    // numeric or start with 0 unlock regardless, as 0.9.9 does for app 0.0.1.
    const Case cases[] = {
        {"", "1.0.0", true},       {"0", "1.0.0", true},      {"0.9.9", "0.0.1", true},
        {"abc", "0.0.1", true},    {"1.2.0", "1.10.0", true}, {"1.2.3", "1.2.2", false},
        {"2.0.0", "1.9.9", false}, {"1.2.3", "1.2.3", true},  {"1.2", "1.2.0", true},
        {"1.2.1", "1.2", false},   {"1.0.0", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MasterUtil::isUnlockTargetAppVer(c.target, c.app), c.expected)
            << c.target << " vs " << c.app;
}

TEST_F(UtilsTest, OnOffFlag) {
    struct Case {
        const char* text;
        bool expected;
    };
    // Case is ignored for on, but the text is not trimmed, so a trailing space turns it off.
    const Case cases[] = {{"on", true}, {"On", true}, {"1", true},    {"12", true}, {"off", false},
                          {"0", false}, {"", false},  {"ON ", false}, {"x", false}};
    for (const auto& c : cases) EXPECT_EQ(MasterUtil::parceOnOffFlag(c.text), c.expected) << c.text;
    EXPECT_TRUE(MasterUtil::isSpecialType("abc", "b"));
    EXPECT_TRUE(MasterUtil::isSpecialType("abc", ""));
    EXPECT_FALSE(MasterUtil::isSpecialType("abc", "d"));
}

TEST_F(UtilsTest, Weekdays) {
    EXPECT_EQ(MasterUtil::parseDow("日,金,x,土"), (std::vector<int>{0, 5, 6}));
    // The space before 火 makes that piece unknown, so it is skipped, while the repeated day stays
    // in the list.
    EXPECT_EQ(MasterUtil::parseDow("月, 火,月"), (std::vector<int>{1, 1}));
    struct Case {
        const char* days;
        bool expected;
    };
    // k20161201_1000 is a Thursday (4)
    const Case cases[] = {{"", true},      {"0", true},      {"木", true},
                          {"月,木", true}, {"金,土", false}, {"x", false}};
    // Empty text and 0 set no limit, but a text with only unknown names matches no day.
    for (const auto& c : cases)
        EXPECT_EQ(MasterUtil::isUnlockDOW(k20161201_1000, c.days), c.expected) << c.days;
}

TEST_F(UtilsTest, DateTimeConditions) {
    const long day = k20161201_1000 - 10 * 3600;  // 2016-12-01 00:00:00 +0900
    const long at1800 = day + 18 * 3600;
    const long at1030 = day + 10 * 3600 + 30 * 60;
    struct Case {
        bool start;  // isUnlockSDateTime, else isUnlockEDateTime
        long time;
        const char* date;
        const char* clock;
        bool expected;
    };
    // A start bound passes at its own second and an end bound fails at it: 18:00 is still open at
    // 17:59:59 and closed at 18:00:00. A date of 0 or stars allows any day, and a star for the
    // hour takes the hour of the tested time.
    const Case cases[] = {
        {true, day, "0", "0", true},
        {false, day + 86399, "0", "0", true},
        {false, at1800 - 1, "0", "18:00", true},
        {false, at1800, "0", "18:00", false},
        {false, at1800 + 3600, "0", "18:00", false},
        {true, at1030 - 1, "*/*/*", "10:30", false},
        {true, at1030, "*/*/*", "10:30", true},
        {true, at1030, "2016/12/02", "0", false},
        {true, at1030, "2016/12/01", "0", true},
        {false, at1030, "2016/12/01", "0", true},  // before 23:59:59
        {false, at1030, "2016/11/30", "0", false},
        {true, at1030, "*/*/*", "10:30:01", false},
        {true, at1030, "*/*/*", "*:30", true},
    };
    for (const auto& c : cases) {
        const bool got = c.start ? MasterUtil::isUnlockSDateTime(c.time, c.date, c.clock)
                                 : MasterUtil::isUnlockEDateTime(c.time, c.date, c.clock);
        EXPECT_EQ(got, c.expected) << (c.start ? "S " : "E ") << c.time << " " << c.date << " " << c.clock;
    }

    // tm_year counts from 1900 and tm_mon from 0, so this is 2000-06-09 01:02:03.
    std::tm t{};
    t.tm_year = 100;
    t.tm_mon = 5;
    t.tm_mday = 9;
    t.tm_hour = 1;
    t.tm_min = 2;
    t.tm_sec = 3;
    MasterUtil::parseTime(t, "2020/*", "7");  // short texts change only what they give
    EXPECT_EQ(t.tm_year, 120);
    EXPECT_EQ(t.tm_mon, 5);
    EXPECT_EQ(t.tm_mday, 9);
    EXPECT_EQ(t.tm_hour, 7);
    EXPECT_EQ(t.tm_min, 2);
    // The clock text names only the hour; the minute stays, but the seconds go from 3 to 0.
    EXPECT_EQ(t.tm_sec, 0);
}

TEST_F(UtilsTest, RandomSourceIsSeedableAndInRange) {
    MathUtil::setSeed(1234);
    std::vector<float> first;
    for (int i = 0; i < 20; ++i) first.push_back(MathUtil::getRandom_0_1());
    const int firstInt = MathUtil::getRandomInt(1, 6);
    const auto firstMt = MathUtil::getMt()();
    MathUtil::setSeed(1234);
    // The calls repeat in the same order as above, because each draw moves the seeded sequence on.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(MathUtil::getRandom_0_1(), first[i]);
    EXPECT_EQ(MathUtil::getRandomInt(1, 6), firstInt);
    EXPECT_EQ(MathUtil::getMt()(), firstMt);

    MathUtil::reseedFromSystem();
    std::set<int> faces;
    // With 2000 fair rolls, missing one of the six faces by chance is practically impossible.
    for (int i = 0; i < 2000; ++i) {
        const float r = MathUtil::getRandom_0_1();
        ASSERT_GE(r, 0.0f);
        ASSERT_LT(r, 1.0f);
        const int face = MathUtil::getRandomInt(1, 6);
        ASSERT_GE(face, 1);
        ASSERT_LE(face, 6);
        faces.insert(face);
    }
    EXPECT_EQ(faces.size(), 6u);
    EXPECT_EQ(MathUtil::getRandomInt(5, 5), 5);
    EXPECT_EQ(MathUtil::getRandomInt(5, 2), 5);
}

TEST_F(UtilsTest, UnitFloatNeverReachesOne) {
    EXPECT_EQ(MathUtil::toUnitFloat(0, 0), 0.0f);
    EXPECT_FLOAT_EQ(MathUtil::toUnitFloat(0, 0x80000000u), 0.5f);
    EXPECT_LT(MathUtil::toUnitFloat(0xFFFFFFFFu, 0xFFFFFFFFu), 1.0f);
    // The second word carries the high bits. 0xFFFFFFF0 / 2^32 is 1 - 2^-28, closer to 1 than the
    // 2^-24 step of floats below 1, so plain rounding would return 1.0.
    EXPECT_LT(MathUtil::toUnitFloat(0, 0xFFFFFFF0u), 1.0f);
}

TEST_F(UtilsTest, UuidIsVersion4Text) {
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        const std::string id = Util::createUUID();
        ASSERT_EQ(id.size(), 36u);
        for (std::size_t k = 0; k < id.size(); ++k) {
            if (k == 8 || k == 13 || k == 18 || k == 23) {
                EXPECT_EQ(id[k], '-');
            } else {
                EXPECT_TRUE((id[k] >= '0' && id[k] <= '9') || (id[k] >= 'a' && id[k] <= 'f')) << id;
            }
        }
        EXPECT_EQ(id[14], '4');
        // Place 19 holds the variant, whose top bits 10 allow only 8, 9, a and b.
        EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 50u);
}
