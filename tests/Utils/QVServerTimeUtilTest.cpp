#include "Utils/QVServerTimeUtil.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace {

constexpr long kDeviceNow = 1480554000;  // the clock the committed vectors were made for

std::string dataDir() {
    const char* root = std::getenv("GORBLE_SOURCE_DIR");
    return std::string(root ? root : ".") + "/tests/data/servertime/";
}

std::string readText(const std::string& name) {
    std::ifstream in(dataDir() + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string firstLine(const std::string& name) {
    std::string text = readText(name);
    return text.substr(0, text.find('\n'));
}

struct TestKeys {
    std::string key = firstLine("key.hex");
    std::string iv = firstLine("iv.hex");
};

// (ok, difference) the way the time service reports a body.
std::pair<bool, long> judge(const std::string& body, const TestKeys& keys) {
    double server = 0;
    long diff = 0;
    if (!QVServerTimeUtil::decodeServerTime(body.data(), body.size(), keys.key.c_str(), keys.iv.c_str(), server) ||
        !QVServerTimeUtil::differenceFrom(server, kDeviceNow, diff)) {
        return {false, QVServerTimeUtil::kFailureDifference};
    }
    return {true, diff};
}

}  // namespace

TEST(QVServerTimeUtilTest, CommittedVectors) {
    const TestKeys keys;
    ASSERT_EQ(keys.key.size(), 64u);
    ASSERT_EQ(keys.iv.size(), 32u);
    struct Case {
        const char* file;
        bool ok;
        long diff;
    };
    const Case cases[] = {
        {"plus7", true, 7},
        {"plus7_9", true, 7},
        {"minus3_7", true, -3},
        {"plus7_long", true, 7},
        {"trailing_text", false, 100000},
        {"not_number", false, 100000},
        {"empty_plain", false, 100000},
        {"wrong_key", false, 100000},
        {"damaged_last_block", false, 100000},  // padding rejected, though its first block reads as a time
        {"damaged_first_block", false, 100000},
        {"truncated", false, 100000},
    };
    for (const auto& c : cases) {
        const std::string body = readText(std::string(c.file) + ".json");
        ASSERT_FALSE(body.empty()) << c.file;
        const auto got = judge(body, keys);
        EXPECT_EQ(got.first, c.ok) << c.file;
        EXPECT_EQ(got.second, c.diff) << c.file;
    }
}

TEST(QVServerTimeUtilTest, BodiesThatAreNotAnEncipheredTime) {
    const TestKeys keys;
    const std::string plus7 = readText("plus7.json");
    const std::string st = plus7.substr(7, plus7.size() - 9);  // {"st":"...."}
    struct Case {
        const char* what;
        std::string body;
        bool ok;
    };
    const Case cases[] = {
        {"the vector itself", plus7, true},
        {"text after the JSON value", plus7 + " trailing", true},
        {"html error page", "<html><body>500 Internal Server Error</body></html>", false},
        {"empty", "", false},
        {"no st", "{\"time\":\"" + st + "\"}", false},
        {"numeric st", "{\"st\":1480554007}", false},
        {"top-level array", "[\"" + st + "\"]", false},
        {"bad base64", "{\"st\":\"" + st.substr(1) + "\"}", false},
        {"truncated json", plus7.substr(0, plus7.size() - 1), false},
        {"deep nesting", std::string(100000, '['), false},
    };
    for (const auto& c : cases) EXPECT_EQ(judge(c.body, keys).first, c.ok) << c.what;
}

TEST(QVServerTimeUtilTest, DecimalTexts) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    const Case cases[] = {
        {"1480554007", true, 1480554007.0}, {"1480554007.9", true, 1480554007.9}, {"-12.5", true, -12.5},
        {"+3", true, 3.0},                  {"7.", true, 7.0},                     {".5", true, 0.5},
        {"", false, 0},                     {".", false, 0},                       {"-", false, 0},
        {"1e9", false, 0},                  {"nan", false, 0},                     {"inf", false, 0},
        {"0x10", false, 0},                 {" 12", false, 0},                     {"12\n", false, 0},
        {"1.2.3", false, 0},
    };
    for (const auto& c : cases) {
        double v = -1;
        EXPECT_EQ(QVServerTimeUtil::parseDecimal(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
    double v = 0;
    EXPECT_FALSE(QVServerTimeUtil::parseDecimal(std::string("12\0", 3), v));
}

TEST(QVServerTimeUtilTest, DifferenceTruncatesTowardZero) {
    struct Case {
        double server;
        bool ok;
        long diff;
    };
    const Case cases[] = {
        {kDeviceNow + 7.0, true, 7},   {kDeviceNow + 7.9, true, 7},   {kDeviceNow - 3.7, true, -3},
        {kDeviceNow - 0.5, true, 0},   {kDeviceNow + 0.0, true, 0},   {1e30, false, 0},
        {-1e30, false, 0},
    };
    for (const auto& c : cases) {
        long diff = 12345;
        EXPECT_EQ(QVServerTimeUtil::differenceFrom(c.server, kDeviceNow, diff), c.ok) << c.server;
        if (c.ok) {
            EXPECT_EQ(diff, c.diff) << c.server;
        }
    }
}
