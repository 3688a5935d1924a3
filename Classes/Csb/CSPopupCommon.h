#pragma once

#include <functional>
#include <string>

#include "Base/PopupCsb.h"
#include "Base/create_func.h"

namespace engine::ui {
class Text;
}

// The general message popup: one text and one button ("btn_no", centred) or two ("btn_yes"
// and "btn_no"). The owner sets the button labels and what each button does; a tap runs the
// button's callback at once, then the popup plays "out" and removes itself from its parent.
//
// Owner's order: create_func<CSPopupCommon>::create(comment, twoButtons), add it to a node of
// the running scene, set the labels (getBtnOkText / getBtnCloseText) and callbacks, show().
class CSPopupCommon : public PopupCsb {
public:
    static constexpr const char* kCsbName = "csb/main_ui/popup_reward_03.csb";

    CSPopupCommon(const std::string& comment, bool twoButtons);

    // The scene file, position (0, 0), the buttons, the texts, the one-button layout, frame 0.
    // False when the scene file cannot be loaded.
    bool init() override;

    virtual engine::ui::Text* getBtnOkText() const { return btnOkText_; }
    virtual void setBtnOkText(engine::ui::Text* text) { btnOkText_ = text; }
    virtual engine::ui::Text* getBtnCloseText() const { return btnCloseText_; }
    virtual void setBtnCloseText(engine::ui::Text* text) { btnCloseText_ = text; }
    virtual std::function<void()> getOnTapYesBtnCB() const { return onTapYesBtnCB_; }
    virtual void setOnTapYesBtnCB(std::function<void()> callback) { onTapYesBtnCB_ = std::move(callback); }
    virtual std::function<void()> getOnTapNoBtnCB() const { return onTapNoBtnCB_; }
    virtual void setOnTapNoBtnCB(std::function<void()> callback) { onTapNoBtnCB_ = std::move(callback); }

    void playAnimation(const std::string& name, bool loop, std::function<void()> onLastFrame) override;
    // Key 0 on "//btn_yes", key 1 on "//btn_no", both below the group node.
    void addBtnEvent() override;

    void initText();
    void fixBtn();
    // "in" / "out" once; cb at the last frame. The timeline starts at the next tick.
    void playIn(std::function<void()> cb);
    void playOut(std::function<void()> cb);
    void show();
    void onTapYes(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void onTapClose(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    const std::string& getComment() const { return comment_; }
    bool isTwoButtons() const { return twoButtons_; }

private:
    engine::Node* findInGroup(const std::string& name) const;
    void closeAfter(const std::function<void()>& callback);

    std::string comment_;
    bool twoButtons_ = false;
    engine::Node* group_ = nullptr;
    engine::ui::Text* btnOkText_ = nullptr;
    engine::ui::Text* btnCloseText_ = nullptr;
    std::function<void()> onTapYesBtnCB_;
    std::function<void()> onTapNoBtnCB_;
};
