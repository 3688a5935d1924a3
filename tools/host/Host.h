#pragma once

#include <memory>
#include <string>
#include <vector>

#include "HostOptions.h"
#include "HostScript.h"
#include "Monkey.h"
#include "ScreenWatch.h"
#include "engine/base/WeakRef.h"

class OrbFood;

namespace standin {
class Server;
}

namespace host {

// One line of the run's output (standard output, flushed).
void say(const std::string& line);

// Exit codes of the host.
enum ExitCode { kExitOk = 0, kExitExpectationFailed = 1, kExitUsage = 2, kExitStartFailed = 3 };

// One run of the game: stand-in, Java VM, the game's launch, then the tick loop with the
// script's actions between ticks.
class Host {
public:
    explicit Host(HostOptions options);
    ~Host();

    // Everything up to the game's launch; false (message printed) when a part cannot start.
    bool start(const std::vector<ScriptCommand>& script);
    // The tick loop; returns the exit code.
    int run();
    // Ends the run after the current tick; safe from a signal handler.
    static void requestStop();

private:
    bool startJava();
    bool launchGame();
    void pointHostsAtStandin();
    // Runs script commands until one has to wait; false when the run must end (a failed
    // expectation or the script's end without a run length).
    bool runScript(double gameTime, double wallTime);
    void pollScreens();
    void touch(int phase, double x, double y);
    // A tap, press or drag on a named node; false when the run must end.
    bool touchNode(const ScriptCommand& c, double gameTime, double wallTime, bool& waiting);
    // An expect-node or expect-text line; false when the run must end.
    bool expectNode(const ScriptCommand& c, double wallTime, bool& waiting);
    // A save-text line; false when the run must end.
    bool saveText(const ScriptCommand& c, double wallTime, bool& waiting);
    // While the time-out has not passed: waiting, true. Then the line fails with `why`: false.
    bool waitOrFail(const ScriptCommand& c, const std::string& what, const std::string& why, double wallTime,
                    double timeout, bool& waiting);
    // The line fails at once with `why`: false.
    bool failLine(const ScriptCommand& c, const std::string& what, const std::string& why);
    void tilt(double x);
    // A monkey line; true while its time runs.
    bool monkey(const ScriptCommand& c, double gameTime);
    // A chain or play line (HostPlay.cpp); false when the run must end.
    bool chain(const ScriptCommand& c, double gameTime, double wallTime, bool& waiting);
    bool play(const ScriptCommand& c, double gameTime, double wallTime, bool& waiting);
    // Starts the drag of one planned chain in the digestion bowl; false when the bowl has none.
    bool startChain();
    // One step of the chain's drag under way; true once the finger is up.
    bool stepChain();
    // The phone tilted the other way from the last time, for the bowl's orbs to roll.
    void shakeBowl(double gameTime);
    // One touch of the gesture under way (a flick); true once it is over.
    bool stepGesture();
    // Ends what a chain or play line left: the finger up, the phone level, the counts cleared.
    void endPlay();
    void background();
    void foreground();
    bool screenshot(const std::string& file);
    void finish();
    // The saved database opens with the key and passes integrity_check; false (said) otherwise.
    bool checkDatabase();

    HostOptions options_;
    std::vector<ScriptCommand> script_;
    std::size_t pc_ = 0;
    double waitUntil_ = -1;    // game time the running wait ends at
    double expectUntil_ = -1;  // wall time the running expectation gives up at
    double dragStart_ = -1;    // game time the running drag went down at
    double dragFromX_ = 0, dragFromY_ = 0;
    bool fingerDown_ = false;
    double fingerX_ = 0, fingerY_ = 0;  // where the finger last was
    long clockShift_ = 0;               // seconds the script moved the device and server clocks
    bool backgrounded_ = false;
    std::vector<MonkeyEvent> monkey_;  // the running monkey line's inputs
    std::size_t monkeyNext_ = 0;
    double monkeyStart_ = -1;  // game time the running monkey line began at
    double monkeyReport_ = 0;  // seconds into it of the next report
    std::size_t monkeyNodesMax_ = 0;
    long monkeyRssMax_ = 0;
    MonkeyScreens monkeyScreens_;                      // per screen class, for the end summary
    std::size_t monkeyEntries_ = 0;                    // the screen entries seen so far
    bool monkeyCounted_ = false;                       // the screen entered last has had its nodes counted
    double monkeyTapX_ = 0, monkeyTapY_ = 0;           // where the running button tap went down
    std::vector<engine::WeakRef<OrbFood>> chainOrbs_;  // the chain's drag under way, in order
    std::size_t chainStep_ = 0;
    struct GesturePoint {
        int phase;  // 0 down, 1 move, 2 up
        double x, y;
    };
    std::vector<GesturePoint> gesture_;  // one touch a tick
    std::size_t gestureStep_ = 0;
    double playRestUntil_ = -1;      // game time the player waits until (the bowl settling, a tilt)
    double playFoodWaitUntil_ = -1;  // game time the player gives up waiting for a food
    int chainShakes_ = 0;            // tilts since the last chain, when the bowl had none
    int chainsDone_ = 0;             // chains and flicks of the running play line
    int flicksDone_ = 0;
    int exitCode_ = kExitOk;
    std::unique_ptr<standin::Server> server_;
    ScreenWatch screens_;
    bool gameLaunched_ = false;
    std::vector<std::string> temporary_;  // folders made for this run, removed at its end
};

}  // namespace host
