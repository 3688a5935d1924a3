/*
 * Adds editing to Text: a touch that ends on the field attaches it, and insertText and
 * deleteBackward change the string only while it is attached. State is updated before fire runs,
 * so the callback sees the new text and the new attached_ value. draw shows the text, a row of
 * asterisks or, for an empty string, the placeholder.
 */
#include "engine/ui/TextField.h"

#include "UiDraw.h"

namespace engine::ui {

TextField* TextField::create(const std::string& placeholder, const std::string& fontName, float fontSize) {
    TextField* t = create();
    if (!t) return nullptr;
    t->setPlaceHolder(placeholder);
    t->setFontName(fontName);
    t->setFontSize(fontSize);
    return t;
}

bool TextField::init() {
    if (!Text::init()) return false;
    setTouchEnabled(true);
    return true;
}

void TextField::fire(EventType type) {
    if (!fieldCallback_) return;
    auto cb = fieldCallback_;
    // Keeps the field alive if the callback releases it.
    retain();
    cb(this, type);
    release();
}

void TextField::onTouchPhase(TouchEventType type, Touch*) {
    // Widget passes Ended only for a release inside the field; a release elsewhere arrives as
    // Canceled and does not attach.
    if (type == TouchEventType::Ended) attachWithIME();
}

void TextField::attachWithIME() {
    if (attached_) return;
    attached_ = true;
    fire(EventType::AttachWithIme);
}

void TextField::detachWithIME() {
    if (!attached_) return;
    attached_ = false;
    fire(EventType::DetachWithIme);
}

bool TextField::insertText(const std::string& text) {
    if (!attached_) return false;
    std::string next = text_ + text;
    // The limit counts characters, not bytes, and cuts the joined text: with a limit of 5, "abcd"
    // plus "xyz" becomes "abcdx". A limit of zero or less cuts nothing. InsertText is fired even
    // when nothing more fitted.
    if (maxLengthEnabled_ && maxLength_ > 0) next = utf8Prefix(next, static_cast<std::size_t>(maxLength_));
    setString(next);
    fire(EventType::InsertText);
    return true;
}

bool TextField::deleteBackward() {
    if (!attached_ || text_.empty()) return false;
    std::size_t n = utf8Length(text_);
    // Removes a whole character, not a byte: "aé" is three bytes but two characters, so a prefix
    // of one leaves "a".
    setString(utf8Prefix(text_, n - 1));
    fire(EventType::DeleteBackward);
    return true;
}

void TextField::draw(DrawContext& context, const AffineTransform& world) {
    if (!text_.empty()) {
        if (!password_) {
            Text::draw(context, world);
            return;
        }
        TextStyle style{font_, size_, Color3B(color_), hAlign_, vAlign_};
        drawText(context, world, getContentSize(), std::string(utf8Length(text_), '*'), style,
                 getDisplayedOpacity());
        return;
    }
    TextStyle style{font_, size_, Color3B(placeholderColor_), hAlign_, vAlign_};
    drawText(context, world, getContentSize(), placeholder_, style,
             static_cast<uint8_t>(getDisplayedOpacity() * placeholderColor_.a / 255));
}

}  // namespace engine::ui
