#pragma once

#include <functional>

#include "Base/PopupCsb.h"

class CSClosetSuperMogTime;

// Offers a fever for a rewarded video and shows the videos left today
// ("csb/main_ui/popup_reward_01.csb"); holds the Dezod Izu Vodi panel with its two start
// buttons. Starting the video spends one of today's videos and closes the popup.
class CSPopupGivingFoodVideoOrbFever : public PopupCsb {
public:
    static constexpr float kCommentDrop = 20.f;  // points the comment sits below its place

    static CSPopupGivingFoodVideoOrbFever* create();

    CSPopupGivingFoodVideoOrbFever();
    // Position (0, 0), group, panel, buttons, texts, frame 0. False when the scene file lacks
    // its group or the panel cannot be built.
    bool init() override;

    void playAnimation(const std::string& name, bool loop, std::function<void()> onLastFrame) override;
    void addBtnEvent() override;
    virtual CSClosetSuperMogTime* getCSClosetSuperMogTime() const { return superMogTime_; }
    virtual void setCSClosetSuperMogTime(CSClosetSuperMogTime* panel) { superMogTime_ = panel; }

    void initUI();
    void updateText();
    void playIn(std::function<void()> onEnd);
    void playOut(std::function<void()> onEnd);
    void onTapClose();
    void onTapViewing();
    // Registers Dezod Izu Vodi of kind 0 (the 30 kind) or 1 (the 90 kind); the popup stays open.
    void startSuperMogTime(int kind);

private:
    CSClosetSuperMogTime* superMogTime_ = nullptr;
    engine::Node* group_ = nullptr;
};
