#pragma once

#include <functional>

#include "Base/PopupCsb.h"
#include "Base/create_func.h"
#include "DataModel/Entity/SystemWordEntity.h"

// The settings popup of the feeding screen ("csb/main_ui/popup_setting_01.csb"): music and
// effect volume sliders, the notification check box, the terms and licence links, the
// data-transfer button and a close button. Each change applies at once and goes into the game
// manager's player record in memory; the next save writes it. Main thread only.
//
// Owner's order: create, add to the screen (z 7 on the feeding screen), show(),
// setDataMigrationCB(...).
class CSPopupSetting : public PopupCsb {
public:
    static constexpr const char* kCsbName = "csb/main_ui/popup_setting_01.csb";

    CSPopupSetting();

    // The scene file, position (0, 0), texts, sliders and check box, buttons, frame 0. False
    // when the scene file cannot be loaded or has no "setting_bg".
    bool init() override;

    virtual std::function<void()> getDataMigrationCB() const { return dataMigrationCB_; }
    virtual void setDataMigrationCB(std::function<void()> callback) {
        dataMigrationCB_ = std::move(callback);
    }
    virtual std::function<void()> getHideCB() const { return hideCB_; }
    virtual void setHideCB(std::function<void()> callback) { hideCB_ = std::move(callback); }

    void playAnimation(const std::string& name, bool loop, std::function<void()> onLastFrame) override;
    // Keys 0..3 on "//btn_terms", "//btn_license", "//btn_takeover", "//btn_close" below
    // "setting_bg".
    void addBtnEvent() override;

    void initText();
    // Sliders and check box from the player record, with their change handlers.
    void initParameter();
    void show();
    void playIn(std::function<void()> cb);
    // "out"; at its end the callback (when set), then the popup leaves its parent.
    void playOut(std::function<void()> cb);
    void onTapPolicy(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void onTapLicense(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void onTapDataMigration(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void onTapClose(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

private:
    engine::Node* findInGroup(const std::string& name) const;

    std::function<void()> dataMigrationCB_;
    std::function<void()> hideCB_;
    engine::Node* group_ = nullptr;
    SystemWordEntity words_;
};
