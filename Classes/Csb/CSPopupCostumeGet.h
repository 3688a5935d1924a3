#pragma once

#include <functional>

#include "Base/PopupCsb.h"
#include "Base/create_func.h"

class CSClosetCostumePanel;

// Shows one costume won ("csb/main_ui/popup_get_01.csb"): the closet's costume cell, its
// description and abilities, a put-on button and a close button. It only reports taps; the
// owner decides both and calls playOut.
class CSPopupCostumeGet : public PopupCsb, public create_func<CSPopupCostumeGet> {
public:
    static constexpr float kShowDelay = 1.3f;       // seconds from the jingle to "in"
    static constexpr float kPanelGlobalZ = 1000.f;  // the cell draws above the popup's window

    // create(costumeId) builds the popup of the feeding and story screens.
    using create_func<CSPopupCostumeGet>::create;

    explicit CSPopupCostumeGet(int costumeId, bool showRealityIcon = false, bool closetTitle = false);
    // Position (0, 0), group, buttons, cell, texts, frame 0. False when the scene file lacks
    // its group or the cell cannot be built.
    bool init() override;

    void playAnimation(const std::string& name, bool loop, std::function<void()> onLastFrame) override;
    void addBtnEvent() override;
    virtual std::function<void()> getOnTapCostumeChangeCB() const { return onTapCostumeChangeCB_; }
    virtual void setOnTapCostumeChangeCB(std::function<void()> cb) { onTapCostumeChangeCB_ = std::move(cb); }
    virtual std::function<void()> getOnTapCloseCB() const { return onTapCloseCB_; }
    virtual void setOnTapCloseCB(std::function<void()> cb) { onTapCloseCB_ = std::move(cb); }
    virtual CSClosetCostumePanel* getCSClosetCostumePanel() const { return panel_; }
    virtual void setCSClosetCostumePanel(CSClosetCostumePanel* panel) { panel_ = panel; }

    void initUI();
    void initText();
    // With the jingle: "se_new_release.mp3" at once, "in" kShowDelay later; without: "in" at once.
    void show(bool withJingle);
    void playIn();
    // "out", then the popup leaves its parent.
    void playOut();
    void onTapCostumeChange();
    void onTapClose();

    int getCostumeId() const { return costumeId_; }

private:
    std::function<void()> onTapCostumeChangeCB_;
    std::function<void()> onTapCloseCB_;
    CSClosetCostumePanel* panel_ = nullptr;
    engine::Node* group_ = nullptr;
    int costumeId_ = 0;
    bool showRealityIcon_ = false;
    bool closetTitle_ = false;
};
