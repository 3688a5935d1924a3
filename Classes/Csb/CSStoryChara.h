#pragma once

#include <functional>
#include <string>

#include "Csb/CSCommonChara.h"

// The character of the story screen: the small character in the player's equipped costume at
// 0.6 of its size, animated and shown or hidden by the story lines. Main thread only.
class CSStoryChara : public CSCommonChara {
public:
    // Null when the scene file cannot be loaded.
    static CSStoryChara* create();

    CSStoryChara();
    // The scene file, the equipped costume, scale 0.6.
    bool init() override;

    // "get_01", "get_02", "get_03" one after another, then onEnd.
    void playEat(std::function<void()> onEnd);
    // "emo_joy", "emo_anger", "emo_sorrow", "emo_pout" (the pout), "eat", "normal" (the
    // loop); any other name, the empty one included, leaves the running animation alone.
    void playAnimationWithAnimeName(const std::string& name, std::function<void()> onEnd);
    // The line's chara_anime; onEnd is not used.
    void playAnimationWithStoryId(int storyId, std::function<void()> onEnd);
    // The line's scene_effect: "show" shows the character (true), "hide" hides it (false);
    // anything else changes nothing (true).
    bool changeShowHide(int storyId);
};
