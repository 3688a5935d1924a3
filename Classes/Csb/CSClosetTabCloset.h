#pragma once

#include <functional>

#include "Base/BaseCsb.h"
#include "engine/ui/Widget.h"

// The tab bar of the closet's two pages ("csb/main_ui/tab_closet.csb"): the gacha tab and the
// costume tab. A tab reacts (tap sound, callback) only when its callback is set. Main thread
// only.
class CSClosetTabCloset : public BaseCsb {
public:
    static constexpr const char* kCsbName = "csb/main_ui/tab_closet.csb";

    CSClosetTabCloset();

    // False when the scene file cannot be loaded.
    bool init() override;

    virtual engine::ui::Widget* getTabGacha() const { return tabGacha_; }
    virtual engine::ui::Widget* getTabCostume() const { return tabCostume_; }
    virtual std::function<void()> getOnTapTabGachaCB() const { return onTapTabGachaCB_; }
    virtual void setOnTapTabGachaCB(std::function<void()> callback) {
        onTapTabGachaCB_ = std::move(callback);
    }
    virtual std::function<void()> getOnTapTabCostumeCB() const { return onTapTabCostumeCB_; }
    virtual void setOnTapTabCostumeCB(std::function<void()> callback) {
        onTapTabCostumeCB_ = std::move(callback);
    }

    void initText();
    void addBtnEvent();
    void onTapTabGacha(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void onTapTabCostume(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    // Once each, at the next tick: which tab is the current one.
    void playTabGacha();
    void playTabCostume();

    // A tab bar in place of the page's placeholder "tab" (hidden), added to the page; null
    // (logged) when the bar cannot be made.
    static CSClosetTabCloset* addToPage(engine::Node* page, engine::Node* pageRoot);
    // The page buttons both closet pages carry: key 0 "//btn_back" running onBack, key 1
    // "//btn_ranking" opening the ranking service's own screen; both above the scrolling list.
    static void bindPageButtons(BaseCsb* page, engine::Node* pageRoot, std::function<void()> onBack);

private:
    void onTapTab(engine::ui::Widget::TouchEventType type, const std::function<void()>& callback);

    engine::ui::Widget* tabGacha_ = nullptr;
    engine::ui::Widget* tabCostume_ = nullptr;
    std::function<void()> onTapTabGachaCB_;
    std::function<void()> onTapTabCostumeCB_;
};
