#pragma once

#include <cstddef>
#include <vector>

namespace host {

// One orb of the digestion bowl as the chain planner sees it: its centre, its width and its
// kind (the node tag a chain keeps to).
struct ChainOrb {
    double x = 0, y = 0;
    double width = 0;
    int kind = 0;
};

// The order in which a player drags through orbs: the longest path found of orbs of one kind
// where each next orb is within reach of the one before (centres at most the next orb's width
// x 1.1 x rate apart, the bowl's own rule), as indexes into `orbs`. Empty when no path reaches
// `minimum` orbs. The search is bounded, so a large bowl gives a long path, not always the
// longest.
std::vector<std::size_t> planChain(const std::vector<ChainOrb>& orbs, double rate, std::size_t minimum);

}  // namespace host
