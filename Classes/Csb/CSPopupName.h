#pragma once

#include <functional>
#include <string>

#include "Base/ButtonVaneAdapter.h"
#include "engine/scene/Node.h"
#include "engine/ui/EditBoxDelegate.h"

namespace engine::ui {
class EditBox;
}

// The ranking name input: a plain node over "popup_name.csb" with an OK and a close button and
// a one-line edit box. It only hides when closed and stays a child of its screen; the box
// keeps its text between two openings. Main thread only.
class CSPopupName : public engine::Node, public ButtonVaneAdapter<int>, public engine::ui::EditBoxDelegate {
public:
    static constexpr const char* kCsbName = "popup_name.csb";
    static constexpr const char* kPlaceholder = "ここに入力してください";
    static constexpr float kButtonDelay = 0.5f;  // seconds after "in" before the buttons take taps

    static CSPopupName* create();
    CSPopupName();
    // Always true: a missing scene file leaves the popup empty (logged).
    bool init() override;

    virtual engine::Node* getCsb() const { return root_; }

    // currentName is not used: the box keeps its own text.
    void show(std::string currentName, std::function<void(std::string)> onOk);
    // "out", the box hidden at once; at the end the root is hidden and cb gets the box's text.
    void hide(std::function<void(std::string)> cb);
    void pushOk(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void pushClose(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    engine::ui::EditBox* getEditBox() const { return editBox_; }

    void editBoxEditingDidBegin(engine::ui::EditBox*) override {}
    void editBoxEditingDidEnd(engine::ui::EditBox*) override {}
    void editBoxTextChanged(engine::ui::EditBox*, const std::string&) override {}
    void editBoxReturn(engine::ui::EditBox*) override {}

private:
    void setButtonsTouchable(bool touchable);
    void playOnce(const std::string& name, std::function<void()> onLastFrame);

    engine::Node* root_ = nullptr;
    engine::ui::EditBox* editBox_ = nullptr;
    std::function<void(std::string)> onOk_;
};
