#pragma once

#include <functional>
#include <string>

#include "Base/PopupCsb.h"

// The prize table of a ranking event: up to four rows of place ranges, the costume character
// beside the first row and an icon for each of rows 2 to 4. Owner's order: create, add,
// initUI(event id), show().
class CSPopupRewards : public PopupCsb {
public:
    static constexpr const char* kCsbName = "csb/main_ui/popup_remuneration_01.csb";
    static constexpr int kShownRows = 4;

    static CSPopupRewards* create();
    CSPopupRewards();
    // False when the scene file cannot be loaded.
    bool init() override;

    virtual std::function<void()> getOnTapCloseBtnCB() const { return onTapCloseBtnCB_; }
    virtual void setOnTapCloseBtnCB(std::function<void()> callback) {
        onTapCloseBtnCB_ = std::move(callback);
    }

    void playAnimation(const std::string& name, bool loop, std::function<void()> onLastFrame) override;
    // Key 0 on "//btn_close" below the root.
    void addBtnEvent() override;

    void initUI(int rankingId);
    // "1位" for one place, "4 - 10位" for a range.
    static std::string getTerm(int start, int end);
    // The icon of a prize kind: gold, silver, anything else bronze.
    static std::string iconOf(const std::string& present);

    void playIn(std::function<void()> cb);
    void playOut(std::function<void()> cb);
    void show();
    void onTapClose(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

private:
    std::function<void()> onTapCloseBtnCB_;
    engine::Node* rootNode_ = nullptr;
};
