#pragma once

#include <string>

#include "engine/render/TextAlignment.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

// A text in a TTF or system font. Its content size is the laid-out text's; a text area, when
// set, is the content size instead (the text wraps inside its width); so is a size given with
// setContentSize.
class Text : public Widget {
public:
    ENGINE_CREATE_FUNC(Text)
    static Text* create(const std::string& text, const std::string& fontName, float fontSize);

    // Line breaks are kept.
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    std::size_t getStringLength() const;
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return font_; }
    void setFontSize(float size);
    float getFontSize() const { return size_; }
    void setTextColor(const Color4B& color) { color_ = color; }
    const Color4B& getTextColor() const { return color_; }
    // Zero width and height: fit the text.
    void setTextAreaSize(const Size& size);
    const Size& getTextAreaSize() const { return area_; }
    void setTextHorizontalAlignment(TextHAlignment a) { hAlign_ = a; }
    TextHAlignment getTextHorizontalAlignment() const { return hAlign_; }
    void setTextVerticalAlignment(TextVAlignment a) { vAlign_ = a; }
    TextVAlignment getTextVerticalAlignment() const { return vAlign_; }

    void draw(DrawContext& context, const AffineTransform& world) override;

protected:
    void relayout();
    // What the content size follows.
    virtual const std::string& measuredString() const { return text_; }

    std::string text_;
    std::string font_;
    float size_ = 20.f;
    Color4B color_{255, 255, 255, 255};
    Size area_;
    TextHAlignment hAlign_ = TextHAlignment::Left;
    TextVAlignment vAlign_ = TextVAlignment::Top;
};

}  // namespace engine::ui
