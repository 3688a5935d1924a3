/*
 * Keeps the text and editing state of an input field and reports changes to a delegate. A finished
 * touch calls openKeyboard(), which here only sets editing_ and tells the delegate. typeText() and
 * pressReturn() are refused unless editing is on, so openKeyboard() has to come first. Around
 * delegate calls the box retains itself, because the delegate may release it.
 */
#include "engine/ui/EditBox.h"

#include <new>

#include "UiDraw.h"
#include "engine/ui/EditBoxDelegate.h"

namespace engine::ui {

EditBox::EditBox() = default;
EditBox::~EditBox() = default;

EditBox* EditBox::create(const Size& size, const std::string& background, TextureResType type) {
    auto* e = new (std::nothrow) EditBox();
    if (!e || !e->init()) {
        delete e;
        return nullptr;
    }
    e->background_.load(background, type == TextureResType::Plist);
    e->setContentSize(size);
    e->autorelease();
    return e;
}

bool EditBox::init() {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    return true;
}

// Zero or less means no limit. A lower limit cuts the present text for good; raising it later does
// not bring the rest back.
void EditBox::setMaxLength(int length) {
    maxLength_ = length;
    if (maxLength_ > 0) text_ = utf8Prefix(text_, static_cast<std::size_t>(maxLength_));
}

// Applies the limit but does not tell the delegate; only typeText() does that.
void EditBox::setText(const std::string& text) {
    text_ = maxLength_ > 0 ? utf8Prefix(text, static_cast<std::size_t>(maxLength_)) : text;
}

void EditBox::onTouchPhase(TouchEventType type, Touch*) {
    touchDownAction(this, type);
}

void EditBox::touchDownAction(Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) openKeyboard();
}

void EditBox::openKeyboard() {
    // A second call while editing does nothing, so the delegate gets one begin for each end.
    if (editing_) return;
    editing_ = true;
    retain();
    if (delegate_) delegate_->editBoxEditingDidBegin(this);
    release();
}

void EditBox::closeKeyboard() {
    if (!editing_) return;
    editing_ = false;
    retain();
    if (delegate_) delegate_->editBoxEditingDidEnd(this);
    release();
}

// Replaces the whole text instead of appending to it. The delegate receives text_, which is the
// text after the length limit.
bool EditBox::typeText(const std::string& text) {
    if (!editing_) return false;
    setText(text);
    retain();
    if (delegate_) delegate_->editBoxTextChanged(this, text_);
    release();
    return true;
}

bool EditBox::pressReturn() {
    if (!editing_) return false;
    retain();
    // Cleared before the delegate is called, so a closeKeyboard() from inside it does not report
    // the end twice.
    editing_ = false;
    if (delegate_) delegate_->editBoxEditingDidEnd(this);
    // Tested again because the call before may have cleared the delegate.
    if (delegate_) delegate_->editBoxReturn(this);
    release();
    return true;
}

void EditBox::draw(DrawContext& context, const AffineTransform& world) {
    const Size& s = getContentSize();
    background_.drawNineSlice(context, world, Rect(0.f, 0.f, s.width, s.height), Rect(), getDisplayedColor(),
                              getDisplayedOpacity());
    if (!text_.empty()) {
        // The number of stars comes from utf8Length(), not from the size in bytes.
        std::string shown = inputFlag_ == InputFlag::Password ? std::string(utf8Length(text_), '*') : text_;
        TextStyle style{font_, static_cast<float>(fontSize_), fontColor_, TextHAlignment::Left,
                        TextVAlignment::Center};
        drawText(context, world, s, shown, style, getDisplayedOpacity());
    } else if (!placeholder_.empty()) {
        TextStyle style{placeholderFont_, static_cast<float>(placeholderSize_), placeholderColor_,
                        TextHAlignment::Left, TextVAlignment::Center};
        drawText(context, world, s, placeholder_, style, getDisplayedOpacity());
    }
}

}  // namespace engine::ui
