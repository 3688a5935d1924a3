#pragma once

#include <functional>
#include <string>

#include "Base/BaseCsb.h"

namespace engine::ui {
class Text;
}

// The character's talk balloon ("csb/main_ui/chara_balloon_01.csb").
class CSGivingFoodCharaBalloon : public BaseCsb {
public:
    enum kAnimeState : int { kAnimeStateShown = 0, kAnimeStateHidden = 1 };
    static constexpr float kTalkHold = 3.0f;  // seconds between a talk's "in" and "out"

    static CSGivingFoodCharaBalloon* create();

    CSGivingFoodCharaBalloon();
    // Hidden, timeline paused on frame 0. False when the scene file cannot be loaded.
    bool init() override;

    virtual int getAnimeState() const { return animeState_; }
    virtual void setAnimeState(int state) { animeState_ = state; }
    virtual engine::ui::Text* getText() const { return text_; }
    virtual void setText(engine::ui::Text* text) { text_ = text; }

    // The state changes at once; the timeline starts at the next tick.
    void playIn(std::function<void()> onEnd);
    void playOut(std::function<void()> onEnd);
    void updateBalloonText(const std::string& text);
    // Stops an earlier talk, shows the text: "in", 3 s, "out".
    void popupCharaBalloon(const std::string& text);

private:
    int animeState_ = kAnimeStateHidden;
    engine::ui::Text* text_ = nullptr;
};
