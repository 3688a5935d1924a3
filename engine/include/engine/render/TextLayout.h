#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Font.h"
#include "engine/render/TextAlignment.h"

namespace engine {

// A laid-out text as one coverage mask (rows top first).
struct TextBitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> coverage;
    int missingGlyphs = 0;  // glyphs drawn as boxes
    int lines = 0;
};

// Lays UTF-8 text out in lines and rasterises it with a Font.
class TextLayout {
public:
    // Invalid UTF-8 sequences become U+FFFD (drawn as a box when the font lacks it).
    static std::u32string decodeUtf8(const std::string& text);

    // boxWidth/boxHeight 0 = fit the text. With a box width the text wraps inside it (at the
    // last space of a line when there is one, else before the glyph that overflows) and lines
    // align horizontally in it; with a box height the block aligns vertically and what falls
    // outside is cut. "\n" breaks lines.
    static TextBitmap render(Font& font, const std::string& text, int boxWidth, int boxHeight,
                             TextHAlignment hAlign, TextVAlignment vAlign);
};

}  // namespace engine
