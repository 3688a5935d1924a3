#pragma once

#include <functional>

#include "Base/BaseCsb.h"

// The Dezod Izu Vodi panel ("csb/main_ui/closet_supermogtime_01.csb"): two start buttons (the
// 30 and the 90 kind) and, while one runs, the minutes left, refreshed every frame. Main
// thread only.
class CSClosetSuperMogTime : public BaseCsb {
public:
    static constexpr const char* kCsbName = "csb/main_ui/closet_supermogtime_01.csb";
    static constexpr int kStart1BtnKey = 0;
    static constexpr int kStart2BtnKey = 1;

    CSClosetSuperMogTime();

    // False when the scene file cannot be loaded.
    bool init() override;
    void update(float dt) override;

    virtual std::function<void()> getOnTapStart1BtnCB() const { return onTapStart1BtnCB_; }
    virtual void setOnTapStart1BtnCB(std::function<void()> callback) {
        onTapStart1BtnCB_ = std::move(callback);
    }
    virtual std::function<void()> getOnTapStart2BtnCB() const { return onTapStart2BtnCB_; }
    virtual void setOnTapStart2BtnCB(std::function<void()> callback) {
        onTapStart2BtnCB_ = std::move(callback);
    }

    void initUI();
    void initText();
    void addBtnEvent();
    void onTapStart1Btn();
    void onTapStart2Btn();
    // Once each, at the next tick.
    void playNormal();
    void playCount();
    // Minutes left, rounded up past each whole minute; "normal" in the last minute.
    void updateRestTime();

private:
    std::function<void()> onTapStart1BtnCB_;
    std::function<void()> onTapStart2BtnCB_;
};
