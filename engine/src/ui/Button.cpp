#include "engine/ui/Button.h"

#include <new>

#include "UiDraw.h"

namespace engine::ui {

Button::Button() = default;

Button* Button::create() {
    auto* b = new (std::nothrow) Button();
    if (b && b->init()) {
        b->autorelease();
        return b;
    }
    delete b;
    return nullptr;
}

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
    normal_ = file;
    normalType_ = type;
    if (!file.empty()) adaptSizeTo(pictureSize(file, type == TextureResType::Plist));
}

void Button::loadTexturePressed(const std::string& file, TextureResType type) {
    pressed_ = file;
    pressedType_ = type;
}

void Button::loadTextureDisabled(const std::string& file, TextureResType type) {
    disabled_ = file;
    disabledType_ = type;
}

const std::string& Button::getDisplayedFile() const {
    if (!bright_ && !disabled_.empty()) return disabled_;
    if (bright_ && highlighted_ && !pressed_.empty()) return pressed_;
    return normal_;
}

void Button::draw(DrawContext& context, const AffineTransform& world) {
    const Size& s = getContentSize();
    const std::string& file = getDisplayedFile();
    TextureResType type = &file == &disabled_ ? disabledType_ : (&file == &pressed_ ? pressedType_ : normalType_);
    if (!file.empty())
        drawPicture(context, world, Rect(0.f, 0.f, s.width, s.height), file, type == TextureResType::Plist,
                    getDisplayedColor(), getDisplayedOpacity());
    if (!title_.empty()) {
        TextStyle style{titleFont_, titleSize_, titleColor_, TextHAlignment::Center, TextVAlignment::Center};
        drawText(context, world, s, title_, style, getDisplayedOpacity());
    }
}

}  // namespace engine::ui
