/*
 * Connects a popup's two buttons to its stored callbacks and adds steps to the end of its "show"
 * and "hide" animations. The last frame of "show" runs addBtnEvent, which lets the subclass hooks
 * supply names and callbacks before keys 0 and 1 are bound. A tap looks its callback up when it
 * happens, so one set after binding still takes effect.
 */
#include "Base/PopupCsb.h"

#include "Manager/GameManager.h"
#include "Service/CommonService.h"
#include "engine/ui/Text.h"

PopupCsb::PopupCsb() {
    csbName_ = "csb/common_header.csb";
}

void PopupCsb::playAnimation(const std::string& name, bool loop, std::function<void()> onLastFrame) {
    if (name == "show") {
        BaseCsb::playAnimation(name, loop, [this, onLastFrame] {
            // Before the caller's callback, so that the callback finds the buttons already bound.
            addBtnEvent();
            if (onLastFrame) onLastFrame();
        });
    } else if (name == "hide") {
        BaseCsb::playAnimation(name, loop, [onLastFrame] {
            GameManager* manager = GameManager::getInstance();
            // Without a manager or common service the flag is skipped, but the caller's callback
            // still runs.
            if (CommonService* common = manager ? manager->getCommonSvc() : nullptr)
                common->setEnableToInterruptFlg(true);
            if (onLastFrame) onLastFrame();
        });
    } else {
        BaseCsb::playAnimation(name, loop, std::move(onLastFrame));
    }
}

void PopupCsb::addBtnEvent() {
    initBtn();
    // Must come before the two addBtnDefaultInfo calls, which read the button names this hook may
    // set.
    initPreparedBtnName();
    addBtnEventListener();
    addBtnDefaultInfo(0, root_, "//" + getMainActionBtnName());
    addBtnDefaultInfo(1, root_, "//" + getCloseBtnName());
    registerBtnFuncEnded(0, [this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
        onTapMainAction(sender, type);
    });
    registerBtnFuncEnded(1, [this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
        onTapClose(sender, type);
    });
}

void PopupCsb::onTapMainAction(engine::Ref*, engine::ui::Widget::TouchEventType) {
    // a copy: the callback may replace itself or close the popup
    const std::function<void()> callback = mainActionCB_;
    if (callback) callback();
}

void PopupCsb::onTapClose(engine::Ref*, engine::ui::Widget::TouchEventType) {
    initBtn();
    // The local copy keeps the function alive while it runs, even if it destroys the popup that
    // holds closeCB_.
    const std::function<void()> callback = closeCB_;
    if (callback) callback();
}

engine::Node* PopupCsb::windowGroup() const {
    engine::Node* window = root_ ? root_->getChildByName("window") : nullptr;
    return window ? window->getChildByName("group") : nullptr;
}

void PopupCsb::setOneComment(engine::Node* group, const std::string& text) {
    if (!group) return;
    if (engine::Node* first = group->getChildByName("Text_comment_01")) first->setVisible(false);
    if (engine::Node* third = group->getChildByName("Text_comment_03")) third->setVisible(false);
    // A missing node, or one that is not a Text, is left alone, though the other two comments are
    // hidden by then.
    if (auto* comment = dynamic_cast<engine::ui::Text*>(group->getChildByName("Text_comment_02")))
        comment->setString(text);
}
