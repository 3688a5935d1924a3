/*
 * Draws one of three pictures with an optional centred title over it. shown() makes the choice
 * from bright_ and highlighted_, and both draw() and getDisplayedFile() go through it, so the
 * reported name matches the picture drawn. Only the normal picture can adapt the widget's size.
 */
#include "engine/ui/Button.h"

#include "UiDraw.h"

namespace engine::ui {

Button::Button() = default;

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       TextureResType type) {
    Button* b = create();
    if (b) b->loadTextures(normal, pressed, disabled, type);
    return b;
}

bool Button::init() {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    return true;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType type) {
    loadTextureNormal(normal, type);
    loadTexturePressed(pressed, type);
    loadTextureDisabled(disabled, type);
}

void Button::loadTextureNormal(const std::string& file, TextureResType type) {
    // A picture that did not load leaves the size as it was.
    if (normal_.load(file, type == TextureResType::Plist) && normal_.isLoaded()) adaptSizeTo(normal_.size());
}

void Button::loadTexturePressed(const std::string& file, TextureResType type) {
    pressed_.load(file, type == TextureResType::Plist);
}

void Button::loadTextureDisabled(const std::string& file, TextureResType type) {
    disabled_.load(file, type == TextureResType::Plist);
}

const Picture& Button::shown() const {
    // Without bright_ the pressed picture is not used, even while highlighted; if no disabled name
    // is set either, the normal picture is shown.
    if (!bright_ && !disabled_.name().empty()) return disabled_;
    if (bright_ && highlighted_ && !pressed_.name().empty()) return pressed_;
    return normal_;
}

const std::string& Button::getDisplayedFile() const {
    return shown().name();
}

void Button::draw(DrawContext& context, const AffineTransform& world) {
    const Size& s = getContentSize();
    // Each picture is drawn over the full content size, so a change of state does not change the
    // button's bounds.
    shown().draw(context, world, Rect(0.f, 0.f, s.width, s.height), getDisplayedColor(),
                 getDisplayedOpacity());
    if (!title_.empty()) {
        TextStyle style{titleFont_, titleSize_, titleColor_, TextHAlignment::Center, TextVAlignment::Center};
        drawText(context, world, s, title_, style, getDisplayedOpacity());
    }
}

}  // namespace engine::ui
