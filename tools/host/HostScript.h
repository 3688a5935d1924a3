#pragma once

#include <string>
#include <vector>

namespace host {

// One player action of a host script. Points are design points (640 x 1136, origin at the
// bottom left, y up), the engine's own coordinates.
struct ScriptCommand {
    enum class Kind {
        Wait,
        TouchDown,
        TouchMove,
        TouchUp,
        Tilt,
        Background,
        Foreground,
        Screenshot,
        ExpectScene,
        ExpectLog,
        Lobi,
        Clock
    };
    Kind kind = Kind::Wait;
    int line = 0;
    double a = 0, b = 0, c = 0;  // wait: seconds; touch: x y; tilt: x y z; expect-*: time-out (wall seconds);
                                 // clock: seconds added to the device and server clocks
    std::string text;            // screenshot: file; expect-scene: screen class name; expect-log: text;
                                 // lobi: the leaderboard command
};

// Default time-out of expect-scene and expect-log, seconds of wall time.
inline constexpr double kDefaultExpectTimeout = 30.0;

// Parses a script: one command a line, '#' starts a comment, blank lines are skipped.
//   wait S | touch down|move|up X Y | tilt X Y Z | background | foreground
//   screenshot FILE.png | expect-scene NAME [TIMEOUT] | expect-log TEXT (the rest of the line)
//   lobi COMMAND (the rest of the line, for the Java stand-in's leaderboard) | clock +S|-S
// False with `error` ("<line>: message") on the first bad line.
bool parseScript(const std::string& text, std::vector<ScriptCommand>& out, std::string& error);

}  // namespace host
