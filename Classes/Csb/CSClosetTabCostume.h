#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "Base/BaseCsb.h"

class CSClosetTabCloset;
namespace engine::ui {
class Button;
class ListView;
}  // namespace engine::ui

// The closet's costume page ("csb/main_ui/tab_costume.csb"): the owned costumes two to a row,
// the tab bar, the back and ranking buttons and the own banner's button. A tap on a cell (a
// touch that ends on it within kTapDistance of where it began) reports the costume id. Main
// thread only.
class CSClosetTabCostume : public BaseCsb {
public:
    static constexpr const char* kCsbName = "csb/main_ui/tab_costume.csb";
    static constexpr float kTapDistance = 30.f;   // points; a longer touch is a scroll
    static constexpr float kRowWidth = 640.f;     // points
    static constexpr float kRowHeight = 300.f;    // points
    static constexpr float kListMaskDrop = 10.f;  // points "panel_mask" sits below its file place

    CSClosetTabCostume();

    // False when the scene file cannot be loaded.
    bool init() override;

    virtual CSClosetTabCloset* getCSClosetTabCloset() const { return tabCloset_; }
    virtual void setCSClosetTabCloset(CSClosetTabCloset* bar) { tabCloset_ = bar; }
    virtual std::function<void()> getOnTapBackBtnCB() const { return onTapBackBtnCB_; }
    virtual void setOnTapBackBtnCB(std::function<void()> callback) { onTapBackBtnCB_ = std::move(callback); }
    virtual std::function<void(int)> getOnTapCostumeBtnCB() const { return onTapCostumeBtnCB_; }
    virtual void setOnTapCostumeBtnCB(std::function<void(int)> callback) {
        onTapCostumeBtnCB_ = std::move(callback);
    }

    void initUI();
    void addBtnEvent();
    void initListView();
    void onTapBackBtn();
    // Runs the costume callback with the id when one is set.
    void changeCostume(int costumeId);
    // The own banner's button "banner_01"; null when the file has none.
    engine::ui::Button* getBannerBtn() const;
    // Null when the file has no "panel_mask" > "ListView".
    engine::ui::ListView* getListView() const { return listView_; }

    // The rows of the list: the ids ascending, two to a row; a last odd one out stands alone
    // on the left (0 marks the empty place).
    static std::vector<std::pair<int, int>> makeRows(std::vector<int> costumeIds);

private:
    CSClosetTabCloset* tabCloset_ = nullptr;  // child of the page
    engine::ui::ListView* listView_ = nullptr;
    std::function<void()> onTapBackBtnCB_;
    std::function<void(int)> onTapCostumeBtnCB_;
};
