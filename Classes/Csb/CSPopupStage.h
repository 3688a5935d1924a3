#pragma once

#include <functional>
#include <string>

#include "Base/PopupCsb.h"

// Announces the new stage after a grade-up ("csb/main_ui/popup_stage.csb"): its picture, grade
// word, name and description, a share button and a close button; the owner decides both.
class CSPopupStage : public PopupCsb {
public:
    static constexpr float kShowDelay = 1.3f;  // seconds from the jingle to "in"

    static CSPopupStage* create();

    CSPopupStage();
    // Group, position (0, 0), buttons, texts, frame 0. False when the scene file lacks its group.
    bool init() override;

    void playAnimation(const std::string& name, bool loop, std::function<void()> onLastFrame) override;
    void addBtnEvent() override;
    virtual std::function<void()> getShareCB() const { return shareCB_; }
    virtual void setShareCB(std::function<void()> cb) { shareCB_ = std::move(cb); }
    virtual std::function<void()> getHideCB() const { return hideCB_; }
    virtual void setHideCB(std::function<void()> cb) { hideCB_ = std::move(cb); }

    void initText();
    // The jingle, then "in" after kShowDelay.
    void show();
    void playIn(std::function<void()> onEnd);
    // "out"; at its end onEnd, then the popup leaves its parent.
    void playOut(std::function<void()> onEnd);
    void onTapShare();
    void onTapClose();

    // "background/bg_stage/bg_stage_%02d.jpg" for the grade.
    static std::string stagePicture(int grade);

private:
    std::function<void()> shareCB_;
    std::function<void()> hideCB_;
    engine::Node* group_ = nullptr;
};
