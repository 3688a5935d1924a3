/*
 * Builds a message popup whose button labels and actions come from its owner. A tap goes through
 * closeAfter, which runs the matching callback, plays the closing animation and removes the popup
 * on its last frame. Labels start blank, so the owner has to set them after init and before show.
 */
#include "Csb/CSPopupCommon.h"

#include <memory>

#include "engine/scene/Director.h"
#include "engine/ui/Text.h"

CSPopupCommon::CSPopupCommon(const std::string& comment, bool twoButtons)
    : comment_(comment), twoButtons_(twoButtons) {
    csbName_ = kCsbName;
}

bool CSPopupCommon::init() {
    if (!PopupCsb::init() || !root_) return false;
    setPosition(0.f, 0.f);
    group_ = windowGroup();
    // The button bindings and texts below all search under the group, so it has to be found first.
    if (!group_) return false;
    addBtnEvent();
    initText();
    fixBtn();
    gotoFrameAndPause(0);
    return true;
}

engine::Node* CSPopupCommon::findInGroup(const std::string& name) const {
    // Finds direct children only, and gives null while the group is not set.
    return group_ ? group_->getChildByName(name) : nullptr;
}

void CSPopupCommon::playAnimation(const std::string& name, bool loop, std::function<void()> onLastFrame) {
    PopupCsb::playAnimation(name, loop, std::move(onLastFrame));
}

void CSPopupCommon::addBtnEvent() {
    PopupCsb::addBtnEvent();
    bindBtn(0, group_, "//btn_yes", &CSPopupCommon::onTapYes);
    bindBtn(1, group_, "//btn_no", &CSPopupCommon::onTapClose);
}

void CSPopupCommon::initText() {
    setOneComment(group_, comment_);
    engine::Node* yes = findInGroup("btn_yes");
    btnOkText_ = yes ? dynamic_cast<engine::ui::Text*>(yes->getChildByName("Text")) : nullptr;
    if (btnOkText_) btnOkText_->setString("");
    engine::Node* no = findInGroup("btn_no");
    btnCloseText_ = no ? dynamic_cast<engine::ui::Text*>(no->getChildByName("Text")) : nullptr;
    if (btnCloseText_) btnCloseText_->setString("");
}

void CSPopupCommon::fixBtn() {
    if (twoButtons_) return;
    if (engine::Node* yes = findInGroup("btn_yes")) yes->setVisible(false);
    // The close button is the one that stays, so a one-button popup reports through the "no"
    // callback. In a window 640 wide its x becomes 320.
    if (engine::Node* no = findInGroup("btn_no"))
        no->setPositionX(engine::Director::getInstance()->getWinSize().width * 0.5f);
}

void CSPopupCommon::playIn(std::function<void()> cb) {
    playAnimation("in", false, std::move(cb));
}

void CSPopupCommon::playOut(std::function<void()> cb) {
    playAnimation("out", false, std::move(cb));
}

void CSPopupCommon::show() {
    playIn(nullptr);
}

void CSPopupCommon::closeAfter(const std::function<void()>& callback) {
    // a copy: the callback may set new callbacks or start a move of the scene
    const std::function<void()> run = callback;
    if (run) run();
    // Closing does not depend on a callback being set. Removal waits for the last frame, because
    // taking the popup out earlier would cut the animation short.
    playOut([this] { removeFromParent(); });
}

void CSPopupCommon::onTapYes(engine::Ref*, engine::ui::Widget::TouchEventType) {
    closeAfter(onTapYesBtnCB_);
}

void CSPopupCommon::onTapClose(engine::Ref*, engine::ui::Widget::TouchEventType) {
    closeAfter(onTapNoBtnCB_);
}
