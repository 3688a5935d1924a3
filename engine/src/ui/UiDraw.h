#pragma once

// Drawing helpers shared by the widgets (private to the ui module).

#include <string>

#include "engine/base/Types.h"
#include "engine/render/TextAlignment.h"

namespace engine {
class DrawContext;
}

namespace engine::ui {

struct TextStyle {
    std::string font;  // TTF file or family name ("" or a name: the system font)
    float size = 20.f;
    Color3B color{255, 255, 255};
    TextHAlignment hAlign = TextHAlignment::Left;
    TextVAlignment vAlign = TextVAlignment::Top;
};

// Size of the laid-out text; `area` zero = fit the text (a zero width never wraps).
Size measureText(const std::string& text, const TextStyle& style, const Size& area);
// Draws the text into the rectangle (0, 0, box) of the node's space.
void drawText(DrawContext& context, const AffineTransform& world, const Size& box, const std::string& text,
              const TextStyle& style, uint8_t opacity);

// 0..100; NaN counts as 0.
float clampPercent(float percent);

// Number of UTF-8 characters and the prefix of at most `count` characters.
std::size_t utf8Length(const std::string& text);
std::string utf8Prefix(const std::string& text, std::size_t count);

}  // namespace engine::ui
