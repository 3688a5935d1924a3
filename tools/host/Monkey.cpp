#include "Monkey.h"

#include <algorithm>
#include <cstdio>
#include <random>

namespace host {

namespace {

// Uniform in [0, 1) from the top 24 bits: the same value on every standard library.
class Dice {
public:
    explicit Dice(std::uint32_t seed) : gen_(seed) {}
    double unit() { return static_cast<double>(gen_() >> 8) * (1.0 / 16777216.0); }
    double between(double lo, double hi) { return lo + (hi - lo) * unit(); }
    int count(int lo, int hi) { return lo + static_cast<int>(unit() * (hi - lo + 1)); }

private:
    std::mt19937 gen_;
};

// The longest gesture below (a background trip or a long drag), so the last one still fits.
constexpr double kLongestGesture = 2.5;
// The share of taps that go to a button rather than a random point: enough for the monkey to
// move between screens, few enough that most of its touches still land anywhere.
constexpr double kButtonTapShare = 0.25;

}  // namespace

std::vector<MonkeyEvent> planMonkey(double seconds, std::uint32_t seed) {
    using Kind = MonkeyEvent::Kind;
    std::vector<MonkeyEvent> out;
    Dice dice(seed);
    double t = dice.between(kMonkeyMinGap, 0.5);
    auto add = [&](Kind kind, double x, double y) { out.push_back(MonkeyEvent{kind, t, x, y}); };
    auto point = [&](double& x, double& y) {
        x = dice.between(0, kMonkeyWidth);
        y = dice.between(0, kMonkeyHeight);
    };
    while (t + kLongestGesture < seconds) {
        const double pick = dice.unit();
        double x, y;
        point(x, y);
        if (pick < 0.55) {  // a tap, on a button or anywhere
            const double button = dice.unit() < kButtonTapShare ? dice.unit() : -1;
            add(Kind::Down, x, y);
            out.back().pick = button;
            t += dice.between(kMonkeyMinGap, 0.2);
            add(Kind::Up, x, y);
            out.back().pick = button;
        } else if (pick < 0.60) {  // a long press
            add(Kind::Down, x, y);
            t += dice.between(0.5, 1.5);
            add(Kind::Up, x, y);
        } else if (pick < 0.85) {  // a drag: a flick or a slow pull
            double toX, toY;
            point(toX, toY);
            const int moves = dice.count(2, 12);
            const double step = dice.between(kMonkeyMinGap, 0.1);
            add(Kind::Down, x, y);
            for (int i = 1; i <= moves; ++i) {
                t += step;
                const double f = static_cast<double>(i) / moves;
                add(Kind::Move, x + (toX - x) * f, y + (toY - y) * f);
            }
            t += kMonkeyMinGap;
            add(Kind::Up, toX, toY);
        } else if (pick < 0.97) {  // the device tilted
            add(Kind::Tilt, dice.between(-1, 1), 0);
        } else {  // away and back
            add(Kind::Background, 0, 0);
            t += dice.between(0.1, 2.0);
            add(Kind::Foreground, 0, 0);
        }
        t += dice.between(kMonkeyMinGap, 0.6);
    }
    return out;
}

std::size_t monkeyPick(double pick, std::size_t count) {
    const auto i = static_cast<std::size_t>(std::max(0.0, pick) * static_cast<double>(count));
    return std::min(i, count - 1);
}

void MonkeyScreens::enter(const std::string& name, long rssKb, long heapKb) {
    auto it = std::find_if(screens_.begin(), screens_.end(), [&](const Screen& s) { return s.name == name; });
    if (it == screens_.end()) {
        screens_.push_back(Screen{name, 0, 0, rssKb, rssKb, heapKb, heapKb});
        it = screens_.end() - 1;
    }
    ++it->visits;
    it->rssLast = rssKb;
    it->heapLast = heapKb;
    current_ = static_cast<std::size_t>(it - screens_.begin());
}

void MonkeyScreens::sample(std::size_t nodes) {
    if (current_ < screens_.size())
        screens_[current_].nodesMax = std::max(screens_[current_].nodesMax, nodes);
}

std::vector<std::string> MonkeyScreens::summary() const {
    std::vector<std::string> lines;
    char buf[256];
    for (const Screen& s : screens_) {
        std::snprintf(buf, sizeof buf,
                      "monkey: screen %s: visits %d, nodes max %zu, rss first/last entry %ld/%ld kB, heap "
                      "first/last entry %ld/%ld kB",
                      s.name.c_str(), s.visits, s.nodesMax, s.rssFirst, s.rssLast, s.heapFirst, s.heapLast);
        lines.emplace_back(buf);
    }
    return lines;
}

}  // namespace host
