#include <cmath>
#include <cstring>
#include <random>
#include <vector>
#include <limits>

#include <gtest/gtest.h>

#include "DataModel/DAO/CellText.h"
#include "DataModel/Entity/PlayerEatFoodEntity.h"
#include "DataModel/Entity/PlayerGivingFoodEntity.h"
#include "DataModel/Entity/PlayerRankingEntity.h"
#include "DataModel/Entity/RankingEatCount.h"

namespace {

TEST(RecordConversion, TypedRowsOfTheListRecords) {
    EXPECT_EQ(PlayerGivingFoodEntity({3, 12, 100.25f, 480.0f}).convertToMap(),
              (TypedRow{{kColumnInteger, "3"},
                        {kColumnInteger, "12"},
                        {kColumnReal, "100.250000"},
                        {kColumnReal, "480.000000"}}));
    EXPECT_EQ(PlayerEatFoodEntity({-2, 18446744073709551615ull}).convertToMap(),
              (TypedRow{{kColumnInteger, "-2"}, {kColumnInteger, "18446744073709551615"}}));
    PlayerRankingEntity ranking;
    ranking.id = 4;
    ranking.ranking_eat_count = RankingEatCount::masked(7);
    ranking.has_seen = true;
    ranking.rank = 12;
    EXPECT_EQ(ranking.convertToMap(), (TypedRow{{kColumnInteger, "4"},
                                                {kColumnInteger, "7"},
                                                {kColumnReal, "1"},
                                                {kColumnReal, "0"},
                                                {kColumnReal, "12"}}));
}

struct IntCase {
    const char* text;
    bool ok;
    std::int64_t value;
};

TEST(RecordConversion, NumberTextsParseFromTheirStartWithoutThrowing) {
    const IntCase ints[] = {
        {"3.000000", true, 3},
        {"-12", true, -12},
        {"+7x", true, 7},
        {"  42", true, 42},
        {"", false, 0},
        {"abc", false, 0},
        {"-", false, 0},
        {"99999999999999999999", true, INT64_MAX},
        {"-99999999999999999999", true, INT64_MIN},
    };
    for (const auto& c : ints) {
        SCOPED_TRACE(c.text);
        std::int64_t v = -1;
        EXPECT_EQ(CellText::parseInt64(c.text, v), c.ok);
        if (c.ok) {
            EXPECT_EQ(v, c.value);
        }
    }
    std::uint64_t u = 0;
    EXPECT_TRUE(CellText::parseUInt64("5000000000", u));
    EXPECT_EQ(u, 5000000000ull);
    EXPECT_FALSE(CellText::parseUInt64("-1", u));
    double d = 0;
    EXPECT_TRUE(CellText::parseDouble("320.5abc", d));
    EXPECT_EQ(d, 320.5);
    EXPECT_TRUE(CellText::parseDouble("nan", d));
    EXPECT_TRUE(std::isnan(d));
    EXPECT_FALSE(CellText::parseDouble("x1", d));
    EXPECT_TRUE(CellText::parseDouble("1e999", d));
    EXPECT_TRUE(std::isinf(d));
    EXPECT_EQ(CellText::toInt64OrZero("junk"), 0);
    EXPECT_EQ(CellText::fixed6(12.5), "12.500000");
    EXPECT_EQ(CellText::streamForm(1200000.0), "1.2e+06");
    EXPECT_EQ(CellText::streamForm(320.5), "320.5");
}

// The save binds places as numbers; they must be the numbers the six-decimal text gives.
TEST(RecordConversion, SixDecimalsIsTheTextFormsNumber) {
    auto textForm = [](float v) { return CellText::toDoubleOrZero(CellText::fixed6(v)); };
    auto same = [](double a, double b) {
        return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
    };
    std::vector<float> values = {0.0f,          -0.0f,         1.0f / 128.0f, -1.0f / 128.0f, 0.0000005f,
                                 1e-7f,         -1e-7f,        100.25f,       639.999f,       1136.0f * 1.5f,
                                 123456.789f,   9.0e9f,        1.0e12f,       -3.4e38f,       3.4e38f,
                                 1e-40f,        0.1f,          2.5e-6f,       4.5e-6f,        std::nextafter(0.5f, 1.0f),
                                 std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
    std::mt19937 random(7);
    std::uniform_real_distribution<float> place(-2000.0f, 2000.0f);
    std::uniform_int_distribution<std::uint32_t> bits;
    for (int i = 0; i < 200000; ++i) values.push_back(place(random));
    for (int i = 0; i < 200000; ++i) {
        const std::uint32_t b = bits(random);
        float f;
        std::memcpy(&f, &b, sizeof f);
        values.push_back(f);
    }
    // every float of the form k / 2^n with an exact tie at six decimals
    for (int k = 1; k < 2000; k += 2) values.push_back(static_cast<float>(k) / 128.0f);
    int wrong = 0;
    for (float v : values)
        if (!same(CellText::sixDecimals(v), textForm(v)) && ++wrong < 5) ADD_FAILURE() << v;
    EXPECT_EQ(wrong, 0);
}

TEST(RecordConversion, ReadingARowKeepsMembersItCannotRead) {
    PlayerRankingEntity r;
    SqliteDAOTmpl<PlayerRankingEntity>::convertToEntity(
        {{"id", "x"}, {"ranking_eat_count", ""}, {"has_seen", "1"}, {"has_awarded", "2"}, {"rank", "5"}}, r);
    EXPECT_EQ(r.id, 1);
    EXPECT_EQ(RankingEatCount::plain(r.ranking_eat_count), 0);
    EXPECT_TRUE(r.has_seen);
    EXPECT_FALSE(r.has_awarded);  // only "1" is true here
    EXPECT_EQ(r.rank, 5);

    PlayerGivingFoodEntity g;
    g.position_x = 3.0f;
    SqliteDAOTmpl<PlayerGivingFoodEntity>::convertToEntity({{"id", "99999999999"}, {"food_id", "4.9"}}, g);
    EXPECT_EQ(g.id, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(g.food_id, 4);
    EXPECT_EQ(g.position_x, 3.0f);
}

}  // namespace
