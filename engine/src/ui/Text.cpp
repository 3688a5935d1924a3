/*
 * Keeps a string with its font settings and holds the node's size in step with them. The setters
 * store their value and then call relayout, which picks the size; draw later renders the string
 * into that size.
 */
#include "engine/ui/Text.h"

#include "UiDraw.h"

namespace engine::ui {

Text* Text::create(const std::string& text, const std::string& fontName, float fontSize) {
    Text* t = create();
    if (!t) return nullptr;
    t->font_ = fontName;
    t->size_ = fontSize;
    t->setString(text);
    return t;
}

void Text::relayout() {
    // An area with both sides positive fixes the size whatever the text. With only one side
    // positive the code goes on, and measureText fits the other side.
    if (area_.width > 0.f && area_.height > 0.f) {
        Node::setContentSize(area_);
        return;
    }
    if (!ignoreSize_) return;  // a size given from outside stays
    TextStyle style{font_, size_, Color3B(color_), hAlign_, vAlign_};
    // Node's setter is called directly because Widget's own would clear ignoreSize_, and later
    // text changes would then no longer resize the node.
    Node::setContentSize(measureText(measuredString(), style, area_));
}

void Text::setString(const std::string& text) {
    text_ = text;
    relayout();
}

std::size_t Text::getStringLength() const {
    return utf8Length(text_);
}

void Text::setFontName(const std::string& name) {
    font_ = name;
    relayout();
}

void Text::setFontSize(float size) {
    size_ = size;
    relayout();
}

void Text::setTextAreaSize(const Size& size) {
    area_ = size;
    relayout();
}

void Text::draw(DrawContext& context, const AffineTransform& world) {
    TextStyle style{font_, size_, Color3B(color_), hAlign_, vAlign_};
    Color3B tint = getDisplayedColor();
    // Each channel is scaled by the tint: 200 under a tint of 128 gives 200 * 128 / 255 = 100.
    style.color =
        Color3B(static_cast<uint8_t>(color_.r * tint.r / 255), static_cast<uint8_t>(color_.g * tint.g / 255),
                static_cast<uint8_t>(color_.b * tint.b / 255));
    drawText(context, world, getContentSize(), text_, style,
             static_cast<uint8_t>(getDisplayedOpacity() * color_.a / 255));
}

}  // namespace engine::ui
