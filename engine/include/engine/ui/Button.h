#pragma once

#include <string>

#include "engine/ui/Picture.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

// A button: normal, pressed and disabled pictures and a title. Shows the pressed picture
// while highlighted, the disabled one while not bright (each falls back to the normal one).
// Touch enabled from creation.
class Button : public Widget {
public:
    ENGINE_CREATE_FUNC(Button)
    static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "", TextureResType type = TextureResType::Local);
    Button();
    bool init() override;

    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureResType type = TextureResType::Local);
    // The normal picture sets the content size while the size follows pictures.
    void loadTextureNormal(const std::string& file, TextureResType type = TextureResType::Local);
    void loadTexturePressed(const std::string& file, TextureResType type = TextureResType::Local);
    void loadTextureDisabled(const std::string& file, TextureResType type = TextureResType::Local);
    const std::string& getNormalFile() const { return normal_.name(); }
    const std::string& getPressedFile() const { return pressed_.name(); }
    const std::string& getDisabledFile() const { return disabled_.name(); }
    // The picture the button shows now.
    const std::string& getDisplayedFile() const;

    void setTitleText(const std::string& text) { title_ = text; }
    const std::string& getTitleText() const { return title_; }
    void setTitleFontName(const std::string& font) { titleFont_ = font; }
    const std::string& getTitleFontName() const { return titleFont_; }
    void setTitleFontSize(float size) { titleSize_ = size; }
    float getTitleFontSize() const { return titleSize_; }
    void setTitleColor(const Color3B& color) { titleColor_ = color; }
    const Color3B& getTitleColor() const { return titleColor_; }

    void draw(DrawContext& context, const AffineTransform& world) override;

private:
    const Picture& shown() const;

    Picture normal_, pressed_, disabled_;
    std::string title_;
    std::string titleFont_;
    float titleSize_ = 20.f;
    Color3B titleColor_{255, 255, 255};
};

}  // namespace engine::ui
