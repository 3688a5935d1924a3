#pragma once

#include <functional>

#include "Base/BaseCsb.h"

class CSClosetGacha;
class CSClosetSuperMogTime;
class CSClosetTabCloset;
namespace engine::ui {
class ListView;
}

// The closet's gacha page ("csb/main_ui/tab_gacha.csb"): the gacha panel and the Dezod Izu
// Vodi panel in one list, the tab bar, the back and ranking buttons. Main thread only.
class CSClosetTabGacha : public BaseCsb {
public:
    static constexpr const char* kCsbName = "csb/main_ui/tab_gacha.csb";
    static constexpr float kItemWidth = 640.f;           // points
    static constexpr float kGachaItemHeight = 578.f;     // points
    static constexpr float kSuperMogItemHeight = 340.f;  // points

    CSClosetTabGacha();

    // False when the scene file cannot be loaded.
    bool init() override;

    virtual CSClosetTabCloset* getCSClosetTabCloset() const { return tabCloset_; }
    virtual void setCSClosetTabCloset(CSClosetTabCloset* bar) { tabCloset_ = bar; }
    virtual CSClosetGacha* getCSClosetGacha() const { return gacha_; }
    virtual void setCSClosetGacha(CSClosetGacha* panel) { gacha_ = panel; }
    virtual CSClosetSuperMogTime* getCSClosetSuperMogTime() const { return superMogTime_; }
    virtual void setCSClosetSuperMogTime(CSClosetSuperMogTime* panel) { superMogTime_ = panel; }
    virtual std::function<void()> getOnTapBackBtnCB() const { return onTapBackBtnCB_; }
    virtual void setOnTapBackBtnCB(std::function<void()> callback) { onTapBackBtnCB_ = std::move(callback); }

    void initUI();
    void initListView();
    void addBtnEvent();
    void onTapBackBtn();
    // Null when the file has no "panel_mask" > "ListView".
    engine::ui::ListView* getListView() const { return listView_; }

private:
    // Appends a layout of that height holding the panel; false when nothing was added.
    bool addListItem(engine::Node* panel, float height);

    CSClosetTabCloset* tabCloset_ = nullptr;
    CSClosetGacha* gacha_ = nullptr;
    CSClosetSuperMogTime* superMogTime_ = nullptr;
    engine::ui::ListView* listView_ = nullptr;
    std::function<void()> onTapBackBtnCB_;
};
