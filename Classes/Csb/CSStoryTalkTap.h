#pragma once

#include <functional>

#include "Base/BaseCsb.h"

// The tap icon in the corner of the story's talk window ("csb/main_ui/talk_icon_tap_01.csb"),
// also the tutorial's pointing finger. The state is set when an animation is asked for, not
// when it ends. Main thread only.
class CSStoryTalkTap : public BaseCsb {
public:
    enum kState : int {
        kStateIn = 0,    // "in" was started; also the initial state
        kStateLoop = 1,  // "loop" runs
        kStateOut = 2,   // "out" was started
    };

    static constexpr const char* kCsbName = "csb/main_ui/talk_icon_tap_01.csb";

    // Null when the scene file cannot be loaded.
    static CSStoryTalkTap* create();

    CSStoryTalkTap();
    bool init() override;

    virtual kState getState() const { return state_; }
    virtual void setState(kState state) { state_ = state; }

    void playIn(std::function<void()> onEnd);
    void playLoop();
    void playOut(std::function<void()> onEnd);
    // "tutorial_swipe", looped; the state stays as it was.
    void playTutorialSwipe();

private:
    kState state_ = kStateIn;
};
