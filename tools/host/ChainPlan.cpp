/*
 * Turns the orbs into a directed graph, with an edge wherever a drag may go on to another orb of
 * the same kind, and looks for a long path that visits no orb twice. planChain builds the
 * neighbour lists and starts one PathSearch from every orb in turn. The search keeps its best path
 * across the starts.
 */
#include "ChainPlan.h"

#include <algorithm>
#include <cmath>

namespace host {

namespace {

// Expansions of the depth-first search from each start orb; a bowl holds at most 60 orbs.
constexpr long kSearchBudget = 4000;

// The width of the target decides, so reach is not mutual: at rate 1 with centres 100 apart, an
// orb 100 wide is in reach (110), one 50 wide is not (55).
bool reaches(const ChainOrb& from, const ChainOrb& to, double rate) {
    return std::hypot(from.x - to.x, from.y - to.y) <= to.width * 1.1 * rate;
}

class PathSearch {
public:
    // Keeps a reference, so the lists must outlive the search.
    explicit PathSearch(const std::vector<std::vector<std::size_t>>& next) : next_(next), used_(next.size()) {}

    void from(std::size_t start) {
        path_.assign(1, start);
        used_.assign(next_.size(), false);
        used_[start] = true;
        budget_ = kSearchBudget;
        walk();
    }
    const std::vector<std::size_t>& best() const { return best_; }

private:
    void walk() {
        // Only a longer path replaces the best, so the first of equal length wins.
        if (path_.size() > best_.size()) best_ = path_;
        if (--budget_ <= 0) return;
        // fewest free neighbours first: the path takes the dead ends before it closes them off
        std::vector<std::size_t> order;
        for (std::size_t n : next_[path_.back()])
            if (!used_[n]) order.push_back(n);
        std::sort(order.begin(), order.end(),
                  [this](std::size_t a, std::size_t b) { return freeDegree(a) < freeDegree(b); });
        for (std::size_t n : order) {
            if (budget_ <= 0) return;
            used_[n] = true;
            path_.push_back(n);
            walk();
            // Undone in step with used_, so siblings start from the same state.
            path_.pop_back();
            used_[n] = false;
        }
    }
    std::size_t freeDegree(std::size_t i) const {
        std::size_t d = 0;
        for (std::size_t n : next_[i]) d += used_[n] ? 0 : 1;
        return d;
    }

    const std::vector<std::vector<std::size_t>>& next_;
    std::vector<bool> used_;
    std::vector<std::size_t> path_, best_;
    long budget_ = 0;
};

}  // namespace

std::vector<std::size_t> planChain(const std::vector<ChainOrb>& orbs, double rate, std::size_t minimum) {
    const std::size_t n = orbs.size();
    std::vector<std::vector<std::size_t>> next(n);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j)
            if (i != j && orbs[i].kind == orbs[j].kind && reaches(orbs[i], orbs[j], rate)) next[i].push_back(j);
    PathSearch search(next);
    for (std::size_t i = 0; i < n; ++i) search.from(i);
    std::vector<std::size_t> best = search.best();
    if (best.size() < std::max<std::size_t>(minimum, 1)) best.clear();
    return best;
}

}  // namespace host
