#pragma once

#include <functional>
#include <string>

#include "Base/BaseCsb.h"

// Base of the popups: a main-action button (key 0) and a close button (key 1), found at any
// depth of the scene file by the names a popup sets in initPreparedBtnName, each running the
// callback a popup sets in addBtnEventListener. Popups open with "in" and close with "out",
// removing themselves at the end of "out".
class PopupCsb : public BaseCsb {
public:
    PopupCsb();

    // "show": addBtnEvent, then the callback; "hide": the common service's enable-to-interrupt
    // flag set, then the callback; any other name plays as BaseCsb's.
    void playAnimation(const std::string& name, bool loop, std::function<void()> onLastFrame) override;

    // Clears the buttons, runs the two hooks, binds keys 0 and 1. An override calls it first.
    virtual void addBtnEvent();
    virtual void initPreparedBtnName() {}
    virtual void addBtnEventListener() {}
    virtual std::string getMainActionBtnName() const { return mainActionBtnName_; }
    virtual void setMainActionBtnName(const std::string& name) { mainActionBtnName_ = name; }
    virtual std::string getCloseBtnName() const { return closeBtnName_; }
    virtual void setCloseBtnName(const std::string& name) { closeBtnName_ = name; }
    virtual std::function<void()> getMainActionCB() const { return mainActionCB_; }
    virtual void setMainActionCB(std::function<void()> callback) { mainActionCB_ = std::move(callback); }
    virtual std::function<void()> getCloseCB() const { return closeCB_; }
    virtual void setCloseCB(std::function<void()> callback) { closeCB_ = std::move(callback); }

    void onTapMainAction(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    // Clears the press lock and every callback of this popup first, so nothing in a closing
    // popup reacts to later taps.
    void onTapClose(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

protected:
    // "window" > "group" below the root, where the framed popups keep their parts; null when
    // either is missing.
    engine::Node* windowGroup() const;
    // Hides "Text_comment_01" and "Text_comment_03" below group and shows text in
    // "Text_comment_02", the one-message layout of the framed popups.
    static void setOneComment(engine::Node* group, const std::string& text);

    // Key `key` on the button found by `name` below `under`, calling `onEnded` on this popup
    // at the end of a touch.
    template <typename Popup>
    void bindBtn(int key, engine::Node* under, const std::string& name,
                 void (Popup::*onEnded)(engine::Ref*, engine::ui::Widget::TouchEventType)) {
        Popup* self = static_cast<Popup*>(this);
        addBtnDefaultInfo(key, under, name);
        registerBtnFuncEnded(key,
                             [self, onEnded](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
                                 (self->*onEnded)(sender, type);
                             });
    }
    template <typename Popup>
    void bindBtn(int key, engine::Node* under, const std::string& name, void (Popup::*onEnded)()) {
        Popup* self = static_cast<Popup*>(this);
        addBtnDefaultInfo(key, under, name);
        registerBtnFuncEnded(
            key, [self, onEnded](engine::Ref*, engine::ui::Widget::TouchEventType) { (self->*onEnded)(); });
    }

private:
    std::string mainActionBtnName_;
    std::string closeBtnName_;
    std::function<void()> mainActionCB_;
    std::function<void()> closeCB_;
};
