#pragma once

#include <functional>

#include "Base/PopupCsb.h"
#include "Base/create_func.h"

// The terms popup of the first start ("csb/main_ui/popup_terms.csb"): a thank-you line, a
// description, a button that opens the terms of use (the popup stays) and the start button,
// which closes the popup and runs the start callback when "out" has ended. Main thread only.
class CSPopupTerms : public PopupCsb {
public:
    static constexpr const char* kCsbName = "csb/main_ui/popup_terms.csb";

    CSPopupTerms();

    // The scene file, position (0, 0), buttons, texts, frame 0. False when the scene file
    // cannot be loaded or has no "window" > "group".
    bool init() override;

    virtual std::function<void()> getTermCB() const { return termCB_; }
    virtual void setTermCB(std::function<void()> callback) { termCB_ = std::move(callback); }
    virtual std::function<void()> getStartCB() const { return startCB_; }
    virtual void setStartCB(std::function<void()> callback) { startCB_ = std::move(callback); }

    void playAnimation(const std::string& name, bool loop, std::function<void()> onLastFrame) override;
    // Key 0 on "//btn_terms", key 1 on "//btn_start", below the group.
    void addBtnEvent() override;

    void initText();
    void show();
    void playIn(std::function<void()> cb);
    // "out"; at its end the callback (when set), then the popup leaves its parent.
    void playOut(std::function<void()> cb);
    void onTapTerm(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void onTapStart(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

private:
    std::function<void()> termCB_;
    std::function<void()> startCB_;
    engine::Node* group_ = nullptr;
};
