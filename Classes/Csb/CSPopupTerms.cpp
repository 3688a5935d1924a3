/*
 * Fills the terms popup's texts and wires its two buttons, which end differently: one runs its
 * callback and leaves the popup up, the other plays "out", runs its callback and then detaches the
 * popup. init resolves group_ before anything else, because the button and text steps look
 * everything up below it.
 */
#include "Csb/CSPopupTerms.h"

#include "Csb/CsbNodes.h"
#include "Manager/GameManager.h"
#include "engine/ui/Text.h"

CSPopupTerms::CSPopupTerms() {
    csbName_ = kCsbName;
}

bool CSPopupTerms::init() {
    if (!PopupCsb::init() || !root_) return false;
    group_ = CsbNodes::at(root_, {"window", "group"});
    if (!group_) return false;
    setPosition(0.f, 0.f);
    addBtnEvent();
    initText();
    gotoFrameAndPause(0);
    return true;
}

void CSPopupTerms::playAnimation(const std::string& name, bool loop, std::function<void()> onLastFrame) {
    PopupCsb::playAnimation(name, loop, std::move(onLastFrame));
}

void CSPopupTerms::addBtnEvent() {
    PopupCsb::addBtnEvent();
    using Type = engine::ui::Widget::TouchEventType;
    addBtnDefaultInfo(0, group_, "//btn_terms");
    addBtnDefaultInfo(1, group_, "//btn_start");
    registerBtnFuncEnded(0, [this](engine::Ref* sender, Type type) { onTapTerm(sender, type); });
    registerBtnFuncEnded(1, [this](engine::Ref* sender, Type type) { onTapStart(sender, type); });
}

void CSPopupTerms::initText() {
    const SystemWordEntity words = gameManager_->getSystemWordEntity();
    CsbNodes::setText(group_, {"Text_01"}, words.terms_thanks_word);
    CsbNodes::setText(group_, {"comment", "Text_01"}, words.terms_description);
    // Anchor (0, 1) is the top-left corner, so a longer description grows right and down from its
    // position.
    if (engine::Node* description = CsbNodes::at(group_, {"comment", "Text_01"}))
        description->setAnchorPoint(engine::Vec2(0.f, 1.f));
    // The whole description sits in "Text_01"; the other lines are hidden so their own content
    // does not show beside it.
    for (const char* name : {"Text_02", "Text_03", "Text_04", "Text_05"})
        CsbNodes::hide(group_, {"comment", name});
    CsbNodes::setText(group_, {"btn_terms", "Text"}, words.setting_popup_policy_text);
    CsbNodes::setText(group_, {"btn_start", "Text"}, words.terms_agree_btn_text);
}

void CSPopupTerms::show() {
    playIn(nullptr);
}

void CSPopupTerms::playIn(std::function<void()> cb) {
    playAnimation("in", false, std::move(cb));
}

void CSPopupTerms::playOut(std::function<void()> cb) {
    // The lambda owns the callback until the animation ends. Removal comes last, since it may
    // destroy the popup and the lambda still needs this.
    playAnimation("out", false, [this, cb = std::move(cb)] {
        if (cb) cb();
        removeFromParent();
    });
}

void CSPopupTerms::onTapTerm(engine::Ref*, engine::ui::Widget::TouchEventType) {
    // Runs a copy, so the callback may replace termCB_ without destroying the function being
    // executed.
    const std::function<void()> callback = termCB_;
    if (callback) callback();
}

void CSPopupTerms::onTapStart(engine::Ref*, engine::ui::Widget::TouchEventType) {
    // startCB_ is copied here, so setting another one while "out" plays does not change what runs.
    playOut(startCB_);
}
