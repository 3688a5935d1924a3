#pragma once

#include <functional>

#include "Base/PopupCsb.h"

// Announces the running ranking event: its event block, costume character and guest. Yes
// runs its callback and stays open (the owner leaves the screen); no runs its callback and
// closes. Owner's order: create, add at z-order 7, show(), set the callbacks.
class CSPopupRankingStart : public PopupCsb {
public:
    static constexpr const char* kCsbName = "csb/main_ui/popup_ranking_start.csb";

    static CSPopupRankingStart* create();
    CSPopupRankingStart();
    // False when the scene file cannot be loaded.
    bool init() override;

    virtual std::function<void()> getOnTapYesBtnCB() const { return onTapYesBtnCB_; }
    virtual void setOnTapYesBtnCB(std::function<void()> callback) { onTapYesBtnCB_ = std::move(callback); }
    virtual std::function<void()> getOnTapNoBtnCB() const { return onTapNoBtnCB_; }
    virtual void setOnTapNoBtnCB(std::function<void()> callback) { onTapNoBtnCB_ = std::move(callback); }

    void playAnimation(const std::string& name, bool loop, std::function<void()> onLastFrame) override;
    // Key 0 on "//btn_yes", key 1 on "//btn_no", below the group node.
    void addBtnEvent() override;

    void playIn(std::function<void()> cb);
    void playOut(std::function<void()> cb);
    void show();
    // "out", then the popup removes itself.
    void hide();
    void onTapYes(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void onTapClose(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

private:
    std::function<void()> onTapYesBtnCB_;
    std::function<void()> onTapNoBtnCB_;
    engine::Node* group_ = nullptr;
};
