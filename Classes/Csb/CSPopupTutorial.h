#pragma once

#include <functional>

#include "Base/PopupCsb.h"
#include "Base/create_func.h"

class CSCommonChara;

// One page of the first-run tutorial ("csb/main_ui/popup_tutorial.csb"): the tutorial row of
// the player's current phase (picture, text) beside the character, and one button that turns
// to the next phase's page or, on a closing page, closes the popup. Turning a page advances the
// phase; reaching phase 10 closes the popup as well. Opened only by
// TutorialService::showTutorialPopupIfEnable. Main thread only.
class CSPopupTutorial : public PopupCsb {
public:
    static constexpr const char* kCsbName = "csb/main_ui/popup_tutorial.csb";

    CSPopupTutorial();

    // The scene file, position (0, 0), the button, the page, frame 0. False when the scene
    // file cannot be loaded or has no "window" > "group".
    bool init() override;

    virtual std::function<void()> getHideCB() const { return hideCB_; }
    virtual void setHideCB(std::function<void()> callback) { hideCB_ = std::move(callback); }
    virtual CSCommonChara* getCSCommonChara() const { return chara_; }
    virtual void setCSCommonChara(CSCommonChara* chara) { chara_ = chara; }

    void playAnimation(const std::string& name, bool loop, std::function<void()> onLastFrame) override;
    // Key 0 on "//btn_no" below the group.
    void addBtnEvent() override;

    // "in" and "btn_no" touchable.
    void show();
    // The hide callback, then "out"; the popup leaves its parent when "out" ends. The argument
    // is not used.
    void playOut(std::function<void()> unused);
    // The current phase's text and picture.
    void updateText();
    void updateImage();
    void onTapNext(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

private:
    void initUI();
    engine::Node* findInGroup(const std::string& name) const;
    void setNextTouchable(bool touchable);
    static int currentPhase();

    std::function<void()> hideCB_;
    CSCommonChara* chara_ = nullptr;  // a child of "sd_chara"
    engine::Node* group_ = nullptr;
};
