// The monkey's inputs: fixed by the seed, well formed as a player's (every touch that goes down
// comes up, every trip away comes back, all inside the run and the screen).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Monkey.h"

namespace {

using host::MonkeyEvent;
using Kind = MonkeyEvent::Kind;

bool same(const std::vector<MonkeyEvent>& a, const std::vector<MonkeyEvent>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].kind != b[i].kind || a[i].at != b[i].at || a[i].x != b[i].x || a[i].y != b[i].y)
            return false;
    return true;
}

TEST(MonkeyTest, TheSeedFixesTheInputs) {
    const auto first = host::planMonkey(120, 7);
    EXPECT_TRUE(same(first, host::planMonkey(120, 7)));
    EXPECT_FALSE(same(first, host::planMonkey(120, 8)));
    // a longer run starts with the same inputs
    const auto longer = host::planMonkey(240, 7);
    ASSERT_GT(longer.size(), first.size());
    EXPECT_TRUE(same(first, std::vector<MonkeyEvent>(longer.begin(), longer.begin() + first.size())));
}

TEST(MonkeyTest, EveryRunIsAPlayersSequence) {
    struct Case {
        double seconds;
        std::uint32_t seed;
    };
    const Case cases[] = {{1, 1}, {3, 2}, {60, 0}, {180, 11}, {180, 4294967295u}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << " s, seed " << c.seed);
        const auto events = host::planMonkey(c.seconds, c.seed);
        bool down = false, away = false;
        double last = 0;
        std::size_t kinds[6] = {};
        for (const auto& e : events) {
            ++kinds[static_cast<int>(e.kind)];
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

}  // namespace
