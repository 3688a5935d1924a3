#pragma once

#include <functional>
#include <string>

#include "Base/BaseCsb.h"

// The full-screen cut before a story line: "white" plays "csb/cut/cut_white.csb", "black"
// "csb/cut/cut_black.csb". Main thread only.
class CSStoryTalkTransition : public BaseCsb {
public:
    // The cut's file for a kind; "" for any other kind (there is no cut for it).
    static std::string csbNameOf(const std::string& kind);
    // Null for a kind without a file or when the file cannot be loaded.
    static CSStoryTalkTransition* create(const std::string& kind);

    explicit CSStoryTalkTransition(const std::string& kind);
    bool init() override;

    void playAnimation(const std::string& name, bool loop, std::function<void()> onLastFrame) override;
    void playIn(std::function<void()> onEnd);
    void playOut(std::function<void()> onEnd);
};
