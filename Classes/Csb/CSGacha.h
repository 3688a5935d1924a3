#pragma once

#include <functional>

#include "Base/BaseCsb.h"
#include "engine/ui/Widget.h"

class CSCommonChara;
class CSPopupCostumeGet;

// The gacha show ("csb/main_ui/gacha.csb") of the costume the closet's draw has just granted
// (the costume service's saved gacha costume): an opening, a shaking loop with its sound that
// waits for a tap, then the result, where the character in the costume fades and the costume
// popup presents it. Every step waits for the last frame of the one before. Main thread only.
class CSGacha : public BaseCsb {
public:
    static constexpr const char* kCsbName = "csb/main_ui/gacha.csb";
    static constexpr float kCharaFadeDelay = 1.5f;            // seconds
    static constexpr float kCharaFadeDuration = 0.33333334f;  // seconds

    CSGacha();

    // False when the scene file cannot be loaded.
    bool init() override;

    virtual std::function<void()> getOnTapPanelCB() const { return onTapPanelCB_; }
    virtual void setOnTapPanelCB(std::function<void()> callback) { onTapPanelCB_ = std::move(callback); }
    virtual CSPopupCostumeGet* getCSPopupCostumeGet() const { return popup_; }
    virtual void setCSPopupCostumeGet(CSPopupCostumeGet* popup) { popup_ = popup; }
    virtual CSCommonChara* getCSCommonChara() const { return chara_; }
    virtual void setCSCommonChara(CSCommonChara* chara) { chara_ = chara; }

    void initUI();
    void addBtnEvent();
    // Ended only: the tap callback.
    void onTapPanel(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    // "start", then "tap_in", then the shaking loop waiting for the tap.
    void start();
    // The tap that opens the result: no second one is taken.
    void tap();
    void playStart(std::function<void()> onEnd);
    void playTapIn(std::function<void()> onEnd);
    void playTapLoop();
    void playPreparation();
    void playResult();
    void playEffectLoop();
    void playOut(std::function<void()> onEnd);

    engine::ui::Widget* getTouchPanel() const { return touchPanel_; }

private:
    int savedGachaCostumeId() const;

    std::function<void()> onTapPanelCB_;
    CSPopupCostumeGet* popup_ = nullptr;        // child of "popup_get"
    CSCommonChara* chara_ = nullptr;            // child of "sd_chara"
    engine::ui::Widget* touchPanel_ = nullptr;  // the scene file's "touch_panel"
};
