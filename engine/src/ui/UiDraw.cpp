/*
 * Measures and draws text for the widgets, and counts and cuts UTF-8 strings. measureText and
 * drawText share the same font lookup, pixel rounding and TextLayout::render call, so that a
 * measured box suits the text drawn into it.
 */
#include "UiDraw.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/Font.h"
#include "engine/render/TextLayout.h"
#include "engine/scene/DrawContext.h"

namespace engine::ui {

namespace {

// Fonts are asked for in whole pixels from 1 to 512: 20.5 becomes 21 and 0 becomes 1.
int pixelSizeOf(float size) {
    int px = static_cast<int>(std::lround(size));
    return std::clamp(px, 1, 512);
}

}  // namespace

Size measureText(const std::string& text, const TextStyle& style, const Size& area) {
    if (area.width > 0.f && area.height > 0.f) return area;
    auto font = Font::get(style.font, pixelSizeOf(style.size));
    if (!font) return Size();
    int boxW = static_cast<int>(std::lround(area.width));
    int lines = 1;
    for (char c : text)
        if (c == '\n') ++lines;
    // Empty text takes no room of its own; only a side given by the area remains.
    if (text.empty()) return Size(area.width, area.height > 0.f ? area.height : 0.f);
    TextBitmap bmp = TextLayout::render(*font, text, boxW, 0, style.hAlign, style.vAlign);
    // Each line, counted by its newlines, gets at least the font's line height, so a lower bitmap
    // cannot shrink the box.
    float h = area.height > 0.f ? area.height
                                : static_cast<float>(std::max(bmp.height, font->lineHeight() * lines));
    float w = area.width > 0.f ? area.width : static_cast<float>(bmp.width);
    return Size(w, h);
}

void drawText(DrawContext& context, const AffineTransform& world, const Size& box, const std::string& text,
              const TextStyle& style, uint8_t opacity) {
    if (text.empty() || opacity == 0) return;
    auto font = Font::get(style.font, pixelSizeOf(style.size));
    if (!font) return;
    int boxW = static_cast<int>(std::lround(box.width));
    int boxH = static_cast<int>(std::lround(box.height));
    TextBitmap bmp = TextLayout::render(*font, text, boxW, boxH, style.hAlign, style.vAlign);
    if (bmp.width <= 0 || bmp.height <= 0) return;
    // drawMask receives a bare pointer, so a buffer shorter than width times height would be read
    // past its end.
    if (bmp.coverage.size() < static_cast<std::size_t>(bmp.width) * bmp.height) return;
    float w = static_cast<float>(bmp.width);
    float h = static_cast<float>(bmp.height);
    // Node space runs upward, so the bitmap hangs from the top edge: a box 50 high and a bitmap 30
    // high give y = 20.
    Rect dst(0.f, box.height > 0.f ? box.height - h : 0.f, w, h);
    context.drawMask(world, dst, bmp.coverage.data(), bmp.width, bmp.height, Color4B(style.color, opacity));
}

float clampPercent(float percent) {
    // NaN compares false with both bounds, so std::clamp would hand it through unchanged.
    if (std::isnan(percent)) return 0.f;
    return std::clamp(percent, 0.f, 100.f);
}

std::size_t utf8Length(const std::string& text) {
    std::size_t n = 0;
    // Continuation bytes have the form 10xxxxxx and are skipped, so the two bytes of "é" count
    // once.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

std::string utf8Prefix(const std::string& text, std::size_t count) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            // The cut falls where the next character starts, so a multi-byte sequence is not
            // split; a count of 0 stops at the first character.
            if (chars == count) return text.substr(0, i);
            ++chars;
        }
    }
    return text;
}

}  // namespace engine::ui
