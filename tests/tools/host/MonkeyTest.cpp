// The monkey's inputs: fixed by the seed, well formed as a player's (every touch that goes down
// comes up, every trip away comes back, all inside the run and the screen).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Monkey.h"

namespace {

using host::MonkeyEvent;
using Kind = MonkeyEvent::Kind;

// Sizes are compared first, so that one index is valid in both lists; then times, points and picks
// are compared without a tolerance, because one seed has to give the identical plan, not a similar
// one.
bool same(const std::vector<MonkeyEvent>& a, const std::vector<MonkeyEvent>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].kind != b[i].kind || a[i].at != b[i].at || a[i].x != b[i].x || a[i].y != b[i].y ||
            a[i].pick != b[i].pick)
            return false;
    return true;
}

TEST(MonkeyTest, TheSeedFixesTheInputs) {
    const auto first = host::planMonkey(120, 7);
    EXPECT_TRUE(same(first, host::planMonkey(120, 7)));
    EXPECT_FALSE(same(first, host::planMonkey(120, 8)));
    // a longer run starts with the same inputs
    const auto longer = host::planMonkey(240, 7);
    // ASSERT, not EXPECT: the next line copies the first first.size() elements of the longer plan,
    // and with a shorter one that range would run past its end.
    ASSERT_GT(longer.size(), first.size());
    EXPECT_TRUE(same(first, std::vector<MonkeyEvent>(longer.begin(), longer.begin() + first.size())));
}

TEST(MonkeyTest, EveryRunIsAPlayersSequence) {
    struct Case {
        double seconds;
        std::uint32_t seed;
    };
    // Seeds 0 and 4294967295 are the two ends of the 32-bit range. The runs of 1 and 3 seconds are
    // under the 60-second threshold below, so they are held to the order and range checks but not
    // to the variety of inputs.
    const Case cases[] = {{1, 1}, {3, 2}, {60, 0}, {180, 11}, {180, 4294967295u}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << " s, seed " << c.seed);
        const auto events = host::planMonkey(c.seconds, c.seed);
        // The two flags replay the plan as a small state machine: Down needs both clear, Move and
        // Up need down set, and a tilt or a trip away needs both clear, so no gesture spans a
        // trip.
        bool down = false, away = false;
        double last = 0;
        // Indexed by the enum value, so the values of Kind have to stay within 0 to 5; a seventh
        // kind needs a larger array here.
        std::size_t kinds[6] = {};
        for (const auto& e : events) {
            ++kinds[static_cast<int>(e.kind)];
            // With last starting at 0, the first input too has to wait one gap after the start.
            // The 1e-9 absorbs rounding in the subtraction of two times.
            EXPECT_GE(e.at - last, host::kMonkeyMinGap - 1e-9) << "two inputs on one tick";
            last = e.at;
            switch (e.kind) {
                case Kind::Down:
                    EXPECT_FALSE(down || away);
                    down = true;
                    break;
                case Kind::Move:
                case Kind::Up:
                    EXPECT_TRUE(down);
                    down = e.kind == Kind::Move;
                    break;
                case Kind::Tilt:
                    EXPECT_FALSE(down || away);
                    EXPECT_GE(e.x, -1);
                    EXPECT_LE(e.x, 1);
                    break;
                case Kind::Background:
                    EXPECT_FALSE(down || away);
                    away = true;
                    break;
                case Kind::Foreground:
                    EXPECT_TRUE(away);
                    away = false;
                    break;
            }
            // A tilt uses x on a scale of -1 to 1, so the screen bounds apply to the touch kinds
            // alone; points on the edges are allowed.
            if (e.kind == Kind::Down || e.kind == Kind::Move || e.kind == Kind::Up) {
                EXPECT_GE(e.x, 0);
                EXPECT_LE(e.x, host::kMonkeyWidth);
                EXPECT_GE(e.y, 0);
                EXPECT_LE(e.y, host::kMonkeyHeight);
            }
        }
        EXPECT_FALSE(down) << "the finger is still down at the end";
        EXPECT_FALSE(away) << "the app is still away at the end";
        EXPECT_LE(last, c.seconds);
        if (c.seconds >= 60) {
            // a long run has every kind of input, taps the most
            for (std::size_t k = 0; k < 6; ++k) EXPECT_GT(kinds[k], 0u) << "kind " << k;
            EXPECT_GT(kinds[static_cast<int>(Kind::Down)], kinds[static_cast<int>(Kind::Tilt)]);
        }
    }
}

// A share of the taps goes to a button picked when the finger goes down: the pick is fixed by
// the seed, the finger comes up on the same button, and the other gestures keep their points.
TEST(MonkeyTest, AQuarterOfTheTapsGoToAButtonPickedBySeed) {
    for (std::uint32_t seed : {1u, 2u, 3u, 99u}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        const auto events = host::planMonkey(300, seed);
        std::size_t taps = 0, buttons = 0;
        double downPick = -1;
        for (std::size_t i = 0; i < events.size(); ++i) {
            const auto& e = events[i];
            if (e.kind == Kind::Down) {
                downPick = e.pick;
                // A tap is a Down followed directly by its Up within 0.2 seconds: Down at 10.0 and
                // Up at 10.2 count, while a Move between them or a longer hold does not. The index
                // test keeps the look-ahead inside the list.
                const bool tap = i + 1 < events.size() && events[i + 1].kind == Kind::Up &&
                                 events[i + 1].at - e.at <= 0.2 + 1e-9;
                if (tap) ++taps;
                if (e.pick >= 0) {
                    EXPECT_TRUE(tap) << "only taps go to buttons";
                    EXPECT_LT(e.pick, 1.0);
                    ++buttons;
                }
            } else if (e.kind == Kind::Up) {
                EXPECT_EQ(e.pick, downPick) << "the finger comes up where it went down";
            } else {
                EXPECT_EQ(e.pick, -1);
            }
        }
        // Keeps the division below away from zero and the sample large enough for the bounds: with
        // 120 taps, 19 to 41 on buttons pass.
        ASSERT_GT(taps, 100u);
        const double share = static_cast<double>(buttons) / static_cast<double>(taps);
        EXPECT_GT(share, 0.15);
        EXPECT_LT(share, 0.35);
    }
}

TEST(MonkeyTest, APickChoosesOneOfTheTargets) {
    struct Case {
        double pick;
        std::size_t count, expected;
    };
    // The expected index is pick times count rounded down: 0.5 of 7 is 3.5 and gives 3, 0.2499 of
    // 4 is 0.9996 and gives 0. A pick of 1.0 would give 7 of 7 and has to be held at the last
    // index, 6.
    const Case cases[] = {{0.0, 1, 0},   {0.999, 1, 0}, {0.0, 7, 0},  {0.5, 7, 3},
                          {0.999, 7, 6}, {1.0, 7, 6},   {0.25, 4, 1}, {0.2499, 4, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(host::monkeyPick(c.pick, c.count), c.expected) << c.pick << " of " << c.count;
}

// Visits, node maxima and the memory at the first and last entry, per screen class.
TEST(MonkeyTest, ScreensAreTalliedPerClassInTheOrderOfTheirFirstVisit) {
    host::MonkeyScreens screens;
    screens.sample(500);  // before any screen: counted for none
    screens.enter("GivingFoodScene", 1000, 10);
    screens.sample(120);
    screens.sample(180);
    screens.enter("ClosetScene", 1100, 30);
    screens.sample(90);
    screens.enter("GivingFoodScene", 1300, 40);
    screens.sample(150);
    screens.enter("GivingFoodScene", 1250, 20);  // the same class again, straight after
    ASSERT_EQ(screens.screens().size(), 2u);
    const auto& feeding = screens.screens()[0];
    EXPECT_EQ(feeding.name, "GivingFoodScene");
    EXPECT_EQ(feeding.visits, 3);
    EXPECT_EQ(feeding.nodesMax, 180u);
    // First and last follow the order of the entries, not their size: the 1300 of the visit
    // between is in neither, while the node maximum keeps 180 from the first visit although a
    // later one reached 150.
    EXPECT_EQ(feeding.rssFirst, 1000);
    EXPECT_EQ(feeding.rssLast, 1250);
    EXPECT_EQ(feeding.heapFirst, 10);
    EXPECT_EQ(feeding.heapLast, 20);
    const auto& closet = screens.screens()[1];
    EXPECT_EQ(closet.visits, 1);
    EXPECT_EQ(closet.nodesMax, 90u);
    EXPECT_EQ(closet.rssFirst, 1100);
    EXPECT_EQ(closet.rssLast, 1100);
    const std::vector<std::string> expected = {
        "monkey: screen GivingFoodScene: visits 3, nodes max 180, rss first/last entry 1000/1250 kB, "
        "heap first/last entry 10/20 kB",
        "monkey: screen ClosetScene: visits 1, nodes max 90, rss first/last entry 1100/1100 kB, "
        "heap first/last entry 30/30 kB"};
    EXPECT_EQ(screens.summary(), expected);
    EXPECT_TRUE(host::MonkeyScreens().summary().empty());
}

}  // namespace
