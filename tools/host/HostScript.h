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
        Tap,         // a node by name: down and up at its centre
        Press,       // a node by name: down at its centre, the finger stays
        Release,     // the finger that is down goes up where it is
        Drag,        // a node by name: down at its centre, moved by (a, b) over c seconds, up
        ExpectNode,  // a node by name is in the running scene and shown
        ExpectText,  // a node by name shows `text`
        Type,        // the edit box being edited takes `text` as typed
        Return,      // the edit box being edited gets the return key
        SaveText,    // the text a node by name shows, written to the file `text`
        Lobi,        // `text` to the Java stand-in's leaderboard
        Clock,       // the device and server clocks move by a seconds
        Monkey,      // random inputs for a seconds of game time, seeded by b
        Chain,       // one chain dragged in the digestion bowl
        Play,        // the loop played (foods flicked, chains dragged) until the screen `text` runs
        DebugMenu    // the developers' debug menu opened over the running screen
    };
    Kind kind = Kind::Wait;
    int line = 0;
    // wait: seconds; touch: x y; tilt: x y z; drag: dx dy seconds; expect-*: time-out (wall seconds);
    // clock: seconds added to the device and server clocks; monkey: seconds seed; chain, play: time-out
    double a = 0, b = 0, c = 0;
    // screenshot, save-text: file; expect-scene: screen class name; expect-log, expect-text,
    // type: text ("@FILE" stands for the first line of FILE); lobi: the leaderboard command
    std::string text;
    std::string node;  // tap, press, drag, expect-node, expect-text, type, save-text: the node's name
};

// Default time-out of the expectations, seconds of wall time; the node lines wait as long for
// their node to be shown before they fail.
inline constexpr double kDefaultExpectTimeout = 30.0;
// Default time-out of a play line, wall seconds.
inline constexpr double kDefaultPlayTimeout = 300.0;
// Default length of a drag, seconds of game time.
inline constexpr double kDefaultDragSeconds = 0.5;

// Parses a script: one command a line, '#' starts a comment, blank lines are skipped.
//   wait S | touch down|move|up X Y | tilt X Y Z | background | foreground
//   screenshot FILE.png | expect-scene NAME [TIMEOUT] | expect-log TEXT (the rest of the line)
//   tap NODE | press NODE | release | drag NODE DX DY [SECONDS]
//   expect-node NODE [TIMEOUT] | expect-text NODE TEXT (the rest of the line)
//   lobi COMMAND (the rest of the line, for the Java stand-in's leaderboard) | clock +S|-S
//   monkey SECONDS SEED (SEED a whole number, 0..4294967295)
//   chain [TIMEOUT] | play until SCREEN [TIMEOUT] | debug-menu
//   return | save-text NODE FILE
// False with `error` ("<line>: message") on the first bad line.
bool parseScript(const std::string& text, std::vector<ScriptCommand>& out, std::string& error);

}  // namespace host
