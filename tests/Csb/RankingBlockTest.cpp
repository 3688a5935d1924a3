// The shared parts of the ranking hosts: period text, costume scan and words, place text,
// guest paths and food pictures.
#include "Csb/RankingBlock.h"

#include "Csb/CSRankingChara.h"
#include "Csb/RankingTestSupport.h"

namespace {

using rankingtest::RankingWorld;

class RankingBlockTest : public RankingWorld {};

// The text drops the year and the seconds, writes the month without a leading zero and the day
// with two digits: 2017-03-05 14:00:00 becomes 3月05日14:00. A date that cannot be read counts as
// time value 0, so it shows as 1月01日09:00 instead of failing.
TEST_F(RankingBlockTest, PeriodTextInDeviceLocalTime) {
    struct Case {
        const char* start;
        const char* end;
        const char* expected;
    };
    // the world pins TZ to JST-9: time value 0 reads 1970-01-01 09:00
    const Case cases[] = {
        {"2017-03-05 14:00:00", "2017-03-12 23:59:00", "期間 3月05日14:00~3月12日23:59"},
        {"2017-12-31 00:05:09 +0900", "2018-01-01 09:00:00", "期間 12月31日00:05~1月01日09:00"},
        {"not a date", "2017-03-12 23:59:00", "期間 1月01日09:00~3月12日23:59"},
        {"", "", "期間 1月01日09:00~1月01日09:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(RankingBlock::periodText(c.start, c.end), c.expected) << c.start;
}

// Each costume row overwrites the costume and the limit found so far, and the limit is that row's
// end. With the rows 5, 6 and 7, the last one gives costume 7 and limit 10. Rows for other prizes
// are passed over, so gold for places 11 to 100 does not raise the limit.
TEST_F(RankingBlockTest, LastCostumeRowDecidesCostumeAndLimit) {
    auto row = [](int start, int end, const char* present, int value) {
        RewardEntity r;
        r.start = start;
        r.end = end;
        r.present = present;
        r.value = value;
        return r;
    };
    struct Case {
        const char* name;
        std::vector<RewardEntity> rows;
        // Comes back unchanged as the limit when no costume row is found; the costume is then 1.
        int startLimit;
        int costume;
        int limit;
    };
    const Case cases[] = {
        {"three costume rows",
         {row(1, 1, "costume", 5), row(2, 3, "costume", 6), row(4, 10, "costume", 7)},
         1,
         7,
         10},
        {"costume then other prizes", {row(1, 10, "costume", 13), row(11, 100, "gold", 3)}, 0, 13, 10},
        {"no costume row, result popup", {row(1, 100, "gold", 3)}, 0, 1, 0},
        {"no rows, ranking screen", {}, 1, 1, 1},
    };
    for (const Case& c : cases) {
        const RankingBlock::CostumePrize prize = RankingBlock::scanCostume(c.rows, c.startLimit);
        EXPECT_EQ(prize.costumeId, c.costume) << c.name;
        EXPECT_EQ(prize.limit, c.limit) << c.name;
    }
}

// A place wins from 1 up to and including the limit: 10 of 10 wins and 11 does not. Zero and
// negative places lose whatever the limit is.
TEST_F(RankingBlockTest, CostumeIsWonOnlyByARealPlaceWithinTheLimit) {
    struct Case {
        int place;
        int limit;
        bool won;
    };
    const Case cases[] = {
        {0, 0, false},  // no place on the board is not a win, even with limit 0
        {0, 10, false}, {-1, 10, false}, {1, 10, true}, {10, 10, true}, {11, 10, false}, {1, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RankingBlock::isCostumeWon(c.place, c.limit), c.won) << c.place << "/" << c.limit;
}

// The second argument decides first: with a count of 0 the text is "0000e" even for place 5.
// Otherwise the place is written without padding, so 12 gives "12e".
TEST_F(RankingBlockTest, PlaceTextFollowsTheCount) {
    EXPECT_EQ(RankingBlock::rankText(0, 0), "0000e");
    EXPECT_EQ(RankingBlock::rankText(5, 0), "0000e");
    EXPECT_EQ(RankingBlock::rankText(12, 150), "12e");
}

TEST_F(RankingBlockTest, GuestPathsMustStayInsideThePackage) {
    struct Case {
        const char* path;
        bool usable;
    };
    // A usable path is relative, ends in .csb with a name before it, and has no "..", no empty
    // part between slashes and no backslash. The right ending is not enough:
    // "csb/../../gorble.db.csb" is refused for its "..".
    const Case cases[] = {
        {"csb/sd_chara/guest_01.csb", true}, {"guest.csb", true},
        {"csb/../../gorble.db.csb", false},  {"../guest.csb", false},
        {"/data/guest.csb", false},          {"csb//guest.csb", false},
        {"csb\\guest.csb", false},           {"csb/sd_chara/guest_01.png", false},
        {"csb/sd_chara/.csb", false},        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(CSRankingChara::isUsableGuestPath(c.path), c.usable) << c.path;
}

// A bare file name gets material/food/ put in front. A slash anywhere gives an empty result, even
// in "food/x.png", which does not climb out of the folder.
TEST_F(RankingBlockTest, FoodPictureOnlyForABareName) {
    struct Case {
        const char* titleImage;
        const char* picture;
    };
    const Case cases[] = {
        {"event_food_13.png", "material/food/event_food_13.png"},
        {"../splash.png", ""},
        {"food/x.png", ""},
        {"/etc/x.png", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(RankingBlock::foodPicture(c.titleImage), c.picture) << c.titleImage;
}

TEST_F(RankingBlockTest, GuestOfTheSampleLoadsOthersLeaveNoGuest) {
    struct Case {
        const char* guest;
        bool built;
    };
    // The second path has a usable form but still gives no guest. The last two are already refused
    // by their form.
    const Case cases[] = {
        {"csb/sd_chara/guest_01.csb", true},
        {"csb/sd_chara/missing.csb", false},
        {"../csb/sd_chara/guest_01.csb", false},
        {"", false},
    };
    int id = 1;
    std::vector<rankingtest::Event> events;
    for (const Case& c : cases) {
        // Ids run from 1 in case order, so create(i + 1) below reads the event of case i. The
        // times place kNow inside the event, leaving the guest path as the only thing that
        // differs.
        rankingtest::Event e{id++, "b", 13, kNow - 100, kNow + 100, kNow + 200};
        e.guest = c.guest;
        events.push_back(e);
    }
    // Written before the game manager starts, so that anything it reads at its start already
    // includes these events.
    writeEvents(events);
    startAt();
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        CSRankingChara* guest = CSRankingChara::create(i + 1);
        EXPECT_EQ(guest != nullptr, cases[i].built) << cases[i].guest;
    }
}

}  // namespace
