#pragma once

#include <functional>

#include "Base/PopupCsb.h"

// Offers a special food for a rewarded video ("csb/main_ui/popup_reward_02.csb"). Starting the
// video closes it; the reward arrives later as a video event to the screen that opened it.
class CSPopupGivingFoodVideoSpecial : public PopupCsb {
public:
    static CSPopupGivingFoodVideoSpecial* create();

    CSPopupGivingFoodVideoSpecial();
    // Position (0, 0), buttons, texts, frame 0. False when the scene file lacks its group.
    bool init() override;

    void playAnimation(const std::string& name, bool loop, std::function<void()> onLastFrame) override;
    void addBtnEvent() override;
    void updateText();
    void playIn(std::function<void()> onEnd);
    void playOut(std::function<void()> onEnd);
    // "out", then the popup leaves its parent.
    void onTapClose();
    // Starts the video, or tells that none can be shown; either way the popup closes.
    void onTapViewing();

    // The video start shared by the offer popups: the failure box and one reload when the last
    // load failed; otherwise the video starts and the music pauses. True when a video started.
    static bool startVideo();

private:
    engine::Node* group_ = nullptr;
};
