#pragma once

#include <functional>

#include "Base/BaseCsb.h"
#include "engine/base/Types.h"
#include "engine/ui/Widget.h"

class CSCommonChara;

// One costume cell ("csb/main_ui/costume_panel_01.csb", 290 x 280 points centred on its
// origin): the character in the costume and the costume's name. Every touch phase on the
// cell's "costume" widget goes to the tap callback; the cell also records where each touch on
// the screen began and ended, so that its owner can tell a tap from a scroll by
// getTouchDistance. Main thread only.
class CSClosetCostumePanel : public BaseCsb {
public:
    static constexpr const char* kCsbName = "csb/main_ui/costume_panel_01.csb";
    using TapCallback = std::function<void(engine::Ref* sender, engine::ui::Widget::TouchEventType type)>;

    explicit CSClosetCostumePanel(int costumeId);

    // False when the scene file or its "costume" widget is missing.
    bool init() override;

    // Points between the start and the end of the last touch that ended.
    virtual float getTouchDistance() const { return touchDistance_; }
    virtual void setTouchDistance(float distance) { touchDistance_ = distance; }
    virtual TapCallback getOnTapPanelCB() const { return onTapPanelCB_; }
    virtual void setOnTapPanelCB(TapCallback callback) { onTapPanelCB_ = std::move(callback); }
    virtual CSCommonChara* getCSCommonChara() const { return chara_; }
    virtual void setCSCommonChara(CSCommonChara* chara) { chara_ = chara; }

    void initUI();
    void initText();
    void addBtnEvent();
    // Hands every phase on unchanged; filtering is the owner's business.
    void onTapPanel(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    int getCostumeId() const { return costumeId_; }
    engine::ui::Widget* getCostumeWidget() const { return costume_; }
    const engine::Vec2& getTouchStartPoint() const { return touchStart_; }
    const engine::Vec2& getTouchEndPoint() const { return touchEnd_; }

private:
    void recordTouchEnd(const engine::Vec2& point);

    int costumeId_ = 0;
    float touchDistance_ = 0.f;
    engine::Vec2 touchStart_;
    engine::Vec2 touchEnd_;
    TapCallback onTapPanelCB_;
    CSCommonChara* chara_ = nullptr;         // child of "costume" > "sd_chara"
    engine::ui::Widget* costume_ = nullptr;  // the scene file's "costume"
};
