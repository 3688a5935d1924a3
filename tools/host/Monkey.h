#pragma once

#include <cstdint>
#include <vector>

namespace host {

// One input of a monkey run, at a game time counted from the run's start.
struct MonkeyEvent {
    enum class Kind { Down, Move, Up, Tilt, Background, Foreground };
    Kind kind = Kind::Down;
    double at = 0;        // seconds of game time after the start
    double x = 0, y = 0;  // touches: design points; tilt: x is the sideways value (-1..1)
};

// The design area the monkey touches (640 x 1136 points, origin bottom left).
inline constexpr double kMonkeyWidth = 640.0;
inline constexpr double kMonkeyHeight = 1136.0;
// The shortest game time between two inputs, so each arrives on a tick of its own at the
// game's frame rate.
inline constexpr double kMonkeyMinGap = 0.04;

// The inputs of a monkey run of `seconds` game seconds: taps, long presses, drags, tilts and
// trips to the background and back, one gesture after another. The same seed gives the same
// inputs on every machine (the generator and the arithmetic on its output are fixed, no
// library distributions). Every gesture ends within the run: the finger is up and the app in
// the foreground at the end.
std::vector<MonkeyEvent> planMonkey(double seconds, std::uint32_t seed);

}  // namespace host
