// The chain planner of the host's chain and play lines: the drag a player makes through
// neighbouring like orbs, under the bowl's reach rule.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "ChainPlan.h"

namespace {

using host::ChainOrb;
using host::planChain;

// Every step of the path stays in one kind and within reach of the orb before it.
void expectDraggable(const std::vector<ChainOrb>& orbs, const std::vector<std::size_t>& path, double rate) {
    std::set<std::size_t> seen(path.begin(), path.end());
    EXPECT_EQ(seen.size(), path.size()) << "an orb taken twice";
    for (std::size_t i = 1; i < path.size(); ++i) {
        const ChainOrb& a = orbs[path[i - 1]];
        const ChainOrb& b = orbs[path[i]];
        EXPECT_EQ(a.kind, b.kind) << i;
        EXPECT_LE(std::hypot(a.x - b.x, a.y - b.y), b.width * 1.1 * rate) << i;
    }
}

TEST(ChainPlanTest, PathsKeepToOneKindAndTheReachRule) {
    struct Case {
        const char* what;
        std::vector<ChainOrb> orbs;
        std::size_t minimum;
        std::size_t length;  // 0: no chain
    };
    const Case cases[] = {
        {"a row of five touching", {{0, 0, 80, 1}, {80, 0, 80, 1}, {160, 0, 80, 1}, {240, 0, 80, 1}, {320, 0, 80, 1}},
         5, 5},
        {"a row one short of the minimum", {{0, 0, 80, 1}, {80, 0, 80, 1}, {160, 0, 80, 1}, {240, 0, 80, 1}}, 5, 0},
        {"a gap past the reach (88) splits the row",
         {{0, 0, 80, 1}, {80, 0, 80, 1}, {160, 0, 80, 1}, {250, 0, 80, 1}, {330, 0, 80, 1}}, 3, 3},
        {"another kind in the row is stepped around, never taken",
         {{0, 0, 80, 1}, {80, 0, 80, 2}, {40, 75, 80, 1}, {120, 75, 80, 1}, {160, 0, 80, 1}, {240, 0, 80, 1}},
         1, 5},
        {"a wider next orb reaches farther: 100 wide at 105, 80 wide back is out of reach",
         {{0, 0, 80, 7}, {105, 0, 100, 7}}, 2, 2},
        {"nothing at all", {}, 1, 0},
    };
    for (const Case& c : cases) {
        const std::vector<std::size_t> path = planChain(c.orbs, 1.0, c.minimum);
        EXPECT_EQ(path.size(), c.length) << c.what;
        expectDraggable(c.orbs, path, 1.0);
    }
}

TEST(ChainPlanTest, AForkIsWalkedAlongItsLongestArm) {
    // a spine of six with a spur of two at its second orb: from the spur's tip along the spine
    // is 7; a walk from the spine's end into the spur would stop at 4
    std::vector<ChainOrb> orbs;
    for (int i = 0; i < 6; ++i) orbs.push_back({80.0 * i, 0, 80, 3});
    orbs.push_back({80, 80, 80, 3});
    orbs.push_back({80, 160, 80, 3});
    const std::vector<std::size_t> path = planChain(orbs, 1.0, 1);
    EXPECT_EQ(path.size(), 7u);
    expectDraggable(orbs, path, 1.0);
}

TEST(ChainPlanTest, AFullBowlGivesAChainThroughEveryLikeOrbWithoutRunningAway) {
    // a bowl of 60: a 6 x 10 grid of two kinds in halves, each half one connected block
    std::vector<ChainOrb> orbs;
    for (int row = 0; row < 10; ++row)
        for (int col = 0; col < 6; ++col) orbs.push_back({80.0 * col, 80.0 * row, 80, row < 5 ? 1 : 2});
    const std::vector<std::size_t> path = planChain(orbs, 1.0, 5);
    EXPECT_EQ(path.size(), 30u);
    expectDraggable(orbs, path, 1.0);
    // a tighter rate: no two centres are in reach
    EXPECT_TRUE(planChain(orbs, 0.5, 2).empty());
}

}  // namespace
