#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace host {

// One input of a monkey run, at a game time counted from the run's start.
struct MonkeyEvent {
    enum class Kind { Down, Move, Up, Tilt, Background, Foreground };
    Kind kind = Kind::Down;
    double at = 0;        // seconds of game time after the start
    double x = 0, y = 0;  // touches: design points; tilt: x is the sideways value (-1..1)
    // A tap on a button (Down and its Up): the pick in [0, 1) among the scene's touch targets
    // when the finger goes down, resolved against the scene of that moment; (x, y) is where the
    // finger goes when there is none. -1: a tap at (x, y).
    double pick = -1;
};

// The design area the monkey touches (640 x 1136 points, origin bottom left).
inline constexpr double kMonkeyWidth = 640.0;
inline constexpr double kMonkeyHeight = 1136.0;
// The shortest game time between two inputs, so each arrives on a tick of its own at the
// game's frame rate.
inline constexpr double kMonkeyMinGap = 0.04;

// The inputs of a monkey run of `seconds` game seconds: taps (a quarter of them on a button),
// long presses, drags, tilts and trips to the background and back, one gesture after another.
// The same seed gives the same inputs on every machine (the generator and the arithmetic on its
// output are fixed, no library distributions). Every gesture ends within the run: the finger is
// up and the app in the foreground at the end.
std::vector<MonkeyEvent> planMonkey(double seconds, std::uint32_t seed);

// The target a pick in [0, 1) chooses among `count` of them (count > 0).
std::size_t monkeyPick(double pick, std::size_t count);

// What a monkey run saw of each screen class: its visits, the most nodes it had, and the
// resident memory and native heap in use at its first and last entry.
class MonkeyScreens {
public:
    struct Screen {
        std::string name;
        int visits = 0;
        std::size_t nodesMax = 0;
        long rssFirst = 0, rssLast = 0;    // kB at the first and the last entry
        long heapFirst = 0, heapLast = 0;  // kB at the first and the last entry
    };
    // A screen entered (or was there when the run began), with the memory at that moment.
    void enter(const std::string& name, long rssKb, long heapKb);
    // The running screen's node count; before any entry it counts for no screen.
    void sample(std::size_t nodes);
    // In the order of their first visits.
    const std::vector<Screen>& screens() const { return screens_; }
    // One summary line a screen: "monkey: screen X: visits N, nodes max M, rss first/last entry
    // A/B kB, heap first/last entry C/D kB".
    std::vector<std::string> summary() const;

private:
    std::vector<Screen> screens_;
    std::size_t current_ = 0;  // index into screens_ of the running one; size() before the first
};

}  // namespace host
