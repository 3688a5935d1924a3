#pragma once

#include <functional>

#include "Base/PopupCsb.h"

// Asks whether the game may send local notifications. Yes switches them on through the Java
// side and in the player record (saved with the next save); no only closes. Owner's order:
// create, add to the running screen, optionally set the close callback, show().
class CSPopupLocalNotification : public PopupCsb {
public:
    static constexpr const char* kCsbName = "csb/main_ui/popup_reward_03.csb";

    static CSPopupLocalNotification* create();
    CSPopupLocalNotification();
    // False when the scene file cannot be loaded.
    bool init() override;

    virtual std::function<void()> getOnTapCloseCB() const { return onTapCloseCB_; }
    virtual void setOnTapCloseCB(std::function<void()> callback) { onTapCloseCB_ = std::move(callback); }

    void playAnimation(const std::string& name, bool loop, std::function<void()> onLastFrame) override;
    // Key 0 on "//btn_yes", key 1 on "//btn_no", below the group node.
    void addBtnEvent() override;

    void updateText();
    void playIn(std::function<void()> cb);
    void playOut(std::function<void()> cb);
    void show();
    void onTapYes(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void onTapClose(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

private:
    std::function<void()> onTapCloseCB_;
    engine::Node* group_ = nullptr;
};
