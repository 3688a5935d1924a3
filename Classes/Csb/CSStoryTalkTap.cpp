/*
 * Plays the tap icon's named animations and records which phase was asked for last. Nothing here
 * moves from "in" to "loop" by itself; the caller chains them through onEnd.
 */
#include "Csb/CSStoryTalkTap.h"

#include "Base/create_func.h"

CSStoryTalkTap* CSStoryTalkTap::create() {
    return create_func<CSStoryTalkTap>::create();
}

CSStoryTalkTap::CSStoryTalkTap() {
    csbName_ = kCsbName;
}

bool CSStoryTalkTap::init() {
    return BaseCsb::init() && root_ != nullptr;
}

void CSStoryTalkTap::playIn(std::function<void()> onEnd) {
    // Set before the animation starts, so a callback that reads the state already finds the new
    // one.
    state_ = kStateIn;
    playAnimation("in", false, std::move(onEnd));
}

void CSStoryTalkTap::playLoop() {
    state_ = kStateLoop;
    playAnimation("loop", true, nullptr);
}

void CSStoryTalkTap::playOut(std::function<void()> onEnd) {
    state_ = kStateOut;
    playAnimation("out", false, std::move(onEnd));
}

void CSStoryTalkTap::playTutorialSwipe() {
    playAnimation("tutorial_swipe", true, nullptr);
}
