#pragma once

#include <memory>
#include <string>

#include "engine/render/Font.h"
#include "engine/render/TextAlignment.h"
#include "engine/render/TextLayout.h"
#include "engine/scene/Node.h"

namespace engine {

// Text drawn with FreeType. A system-font label names a family (any name not ending in
// ".ttf"/".otf"/".ttc" draws with Font::defaultFontPath()) or a font file; a bitmap-font label
// is drawn with the default font at the size the .fnt file's "size=" gives (kDefaultBMFontSize
// when unreadable). Glyphs the font lacks draw as boxes. Content size is the laid-out text, or
// the dimensions when set. Anchor (0.5, 0.5).
class Label : public Node {
public:
    static constexpr float kDefaultBMFontSize = 24.f;

    ENGINE_CREATE_FUNC(Label)
    static Label* createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                       const Size& dimensions = Size::kZero,
                                       TextHAlignment hAlign = TextHAlignment::Left,
                                       TextVAlignment vAlign = TextVAlignment::Top);
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::kZero,
                                TextHAlignment hAlign = TextHAlignment::Left,
                                TextVAlignment vAlign = TextVAlignment::Top);
    static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                   TextHAlignment hAlign = TextHAlignment::Left, int maxLineWidth = 0);

    Label();
    bool init() override;

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setSystemFontName(const std::string& font);
    const std::string& getSystemFontName() const { return fontName_; }
    void setSystemFontSize(float size);
    float getSystemFontSize() const { return fontSize_; }
    void setBMFontFilePath(const std::string& fntFile);
    const std::string& getBMFontFilePath() const { return bmFontPath_; }

    // 0 in either dimension: that side fits the text.
    void setDimensions(float width, float height);
    Size getDimensions() const { return dimensions_; }
    void setWidth(float width) { setDimensions(width, dimensions_.height); }
    void setMaxLineWidth(float width) { setDimensions(width, dimensions_.height); }
    void setHorizontalAlignment(TextHAlignment align);
    TextHAlignment getHorizontalAlignment() const { return hAlign_; }
    void setVerticalAlignment(TextVAlignment align);
    TextVAlignment getVerticalAlignment() const { return vAlign_; }
    void setAlignment(TextHAlignment h, TextVAlignment v);

    // Multiplied with the node colour and opacity when drawn.
    void setTextColor(const Color4B& color) { textColor_ = color; }
    const Color4B& getTextColor() const { return textColor_; }

    // An outline `size` points wide around the glyphs, drawn under them; size <= 0 removes it.
    // The content size does not grow: the outline spills over the label's edges.
    void enableOutline(const Color4B& color, int size = 1);
    void disableEffect() { outlineSize_ = 0; }
    int getOutlineSize() const { return outlineSize_; }
    const Color4B& getOutlineColor() const { return outlineColor_; }

    int getStringNumLines() const { return bitmap_.lines; }
    // Glyphs of the current text the font lacks (drawn as boxes).
    int getMissingGlyphCount() const { return bitmap_.missingGlyphs; }
    const TextBitmap& getTextBitmap() const { return bitmap_; }

    void draw(DrawContext& context, const AffineTransform& world) override;

private:
    void relayout();

    std::string text_;
    std::string fontName_;
    float fontSize_ = 12.f;
    std::string bmFontPath_;
    Size dimensions_;
    TextHAlignment hAlign_ = TextHAlignment::Left;
    TextVAlignment vAlign_ = TextVAlignment::Top;
    Color4B textColor_ = Color4B::kWhite;
    TextBitmap bitmap_;
    int outlineSize_ = 0;
    Color4B outlineColor_ = Color4B::kBlack;
};

}  // namespace engine
