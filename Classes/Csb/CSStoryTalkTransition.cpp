/*
 * Turns a kind of cut into its scene file and plays that file's "in" and "out" animations. The
 * kind is needed only at construction, where it fixes the file to load.
 */
#include "Csb/CSStoryTalkTransition.h"

#include "Base/create_func.h"

std::string CSStoryTalkTransition::csbNameOf(const std::string& kind) {
    if (kind == "white") return "csb/cut/cut_white.csb";
    if (kind == "black") return "csb/cut/cut_black.csb";
    return "";
}

CSStoryTalkTransition* CSStoryTalkTransition::create(const std::string& kind) {
    // Checked before building, so no object is made for a kind that has no file.
    if (csbNameOf(kind).empty()) return nullptr;
    return create_func<CSStoryTalkTransition>::create(kind);
}

CSStoryTalkTransition::CSStoryTalkTransition(const std::string& kind) {
    csbName_ = csbNameOf(kind);
}

bool CSStoryTalkTransition::init() {
    return BaseCsb::init() && root_ != nullptr;
}

void CSStoryTalkTransition::playAnimation(const std::string& name, bool loop,
                                          std::function<void()> onLastFrame) {
    // The qualified call reaches the base version; an unqualified one would call this override
    // again without end.
    BaseCsb::playAnimation(name, loop, std::move(onLastFrame));
}

void CSStoryTalkTransition::playIn(std::function<void()> onEnd) {
    playAnimation("in", false, std::move(onEnd));
}

void CSStoryTalkTransition::playOut(std::function<void()> onEnd) {
    playAnimation("out", false, std::move(onEnd));
}
