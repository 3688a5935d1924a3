/*
 * Turns UTF-8 text into a coverage bitmap in three stages: decode to code points, break them into
 * lines that fit the box, then lay the glyphs out line by line. Breaking and drawing both measure
 * with the same glyph advances, so the width used for wrapping is also the one used for alignment.
 * Nothing is kept between calls except what the font itself holds. A box side of zero or less
 * means that side is sized from the text.
 */
#include "engine/render/TextLayout.h"

#include <algorithm>

namespace engine {

// Takes its length from the lead byte, then shifts in six bits per continuation byte. E2 82 AC
// starts with 2, becomes 0x82 after the second byte and 0x20AC after the third. The result never
// has more entries than the input has bytes, so the reserve is enough.
std::u32string TextLayout::decodeUtf8(const std::string& text) {
    std::u32string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        int len = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            len = 1;
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        }
        // A stray continuation byte leaves len at 0 and fails here. The bound check comes before
        // the loop below so that a sequence cut off at the end of the string is not read past its
        // last byte.
        bool ok = len > 0 && i + static_cast<std::size_t>(len) <= n;
        for (int k = 1; ok && k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // refuse overlong forms, surrogates and out-of-range values
        static const char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (ok && (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (!ok) {
            out.push_back(0xFFFD);
            // Only one byte is skipped, so decoding picks up again at the next possible lead byte:
            // E2 41 gives one U+FFFD and then 'A', while the overlong pair C0 80 gives two U+FFFD.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(len);
    }
    return out;
}

namespace {

struct Line {
    std::u32string chars;
    int width = 0;
};

int advanceOf(Font& font, const std::u32string& s) {
    int w = 0;
    for (char32_t c : s) w += font.glyph(c).advance;
    return w;
}

// Greedy wrapping; a boxWidth of 0 turns it off. The result has at least one line, even for empty
// text, and a trailing newline adds an empty last line.
std::vector<Line> breakLines(Font& font, const std::u32string& text, int boxWidth) {
    std::vector<Line> lines(1);
    for (char32_t c : text) {
        if (c == U'\r') continue;
        if (c == U'\n') {
            lines.emplace_back();
            continue;
        }
        Line& line = lines.back();
        const int adv = font.glyph(c).advance;
        // A space never starts a new line; it may hang over the edge instead. The empty check lets
        // a glyph wider than the box sit alone on a line rather than wrap forever onto empty ones.
        if (boxWidth > 0 && line.width + adv > boxWidth && !line.chars.empty() && c != U' ') {
            Line next;
            const auto space = line.chars.find_last_of(U' ');
            // The unfinished word moves down and the space before it is dropped. With advances of
            // 10 and a box of 50, "ab cde" overflows at 'e': the line becomes "ab" with width 20,
            // and "cd" moves on to be joined by 'e' at width 30. With no space to break at, the
            // word is split where it stands.
            if (space != std::u32string::npos && space + 1 < line.chars.size()) {
                next.chars = line.chars.substr(space + 1);
                line.chars.erase(space);
                line.width = advanceOf(font, line.chars);
                next.width = advanceOf(font, next.chars);
            }
            lines.push_back(std::move(next));
        }
        // The push above may reallocate the vector and leave the reference "line" dangling, so the
        // last line is looked up again.
        lines.back().chars.push_back(c);
        lines.back().width += adv;
    }
    return lines;
}

}  // namespace

TextBitmap TextLayout::render(Font& font, const std::string& text, int boxWidth, int boxHeight,
                              TextHAlignment hAlign, TextVAlignment vAlign) {
    TextBitmap out;
    const std::vector<Line> lines = breakLines(font, decodeUtf8(text), std::max(0, boxWidth));
    out.lines = static_cast<int>(lines.size());
    int textWidth = 0;
    for (const Line& l : lines) textWidth = std::max(textWidth, l.width);
    const int lineH = font.lineHeight();
    const int textHeight = lineH * static_cast<int>(lines.size());
    out.width = boxWidth > 0 ? boxWidth : textWidth;
    out.height = boxHeight > 0 ? boxHeight : textHeight;
    // With no area there is nothing to draw. The line count is already set, but coverage stays
    // empty and missing glyphs are not counted.
    if (out.width <= 0 || out.height <= 0) {
        out.width = std::max(0, out.width);
        out.height = std::max(0, out.height);
        return out;
    }
    out.coverage.assign(static_cast<std::size_t>(out.width) * out.height, 0);

    // The offset goes negative when the text is taller than the box: 30 rows centred in 20 start
    // at -5, and the overhang is clipped at both ends.
    int top = 0;
    if (vAlign == TextVAlignment::Center)
        top = (out.height - textHeight) / 2;
    else if (vAlign == TextVAlignment::Bottom)
        top = out.height - textHeight;

    for (std::size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        int pen = 0;
        if (hAlign == TextHAlignment::Center)
            pen = (out.width - line.width) / 2;
        else if (hAlign == TextHAlignment::Right)
            pen = out.width - line.width;
        // With top 0, line height 20 and ascender 15, the second line has its baseline at 35; a
        // glyph with bearingY 12 then starts at row 23.
        const int baseline = top + static_cast<int>(li) * lineH + font.ascender();
        for (char32_t c : line.chars) {
            const Font::Glyph& g = font.glyph(c);
            if (g.missing) ++out.missingGlyphs;
            const int gx = pen + g.bearingX;
            const int gy = baseline - g.bearingY;
            for (int y = 0; y < g.height; ++y) {
                const int dy = gy + y;
                if (dy < 0 || dy >= out.height) continue;
                for (int x = 0; x < g.width; ++x) {
                    const int dx = gx + x;
                    if (dx < 0 || dx >= out.width) continue;
                    std::uint8_t& d = out.coverage[static_cast<std::size_t>(dy) * out.width + dx];
                    // Taking the maximum keeps the stronger coverage where neighbouring glyphs
                    // overlap, so the empty corner of one cannot erase the other.
                    d = std::max(d, g.coverage[static_cast<std::size_t>(y) * g.width + x]);
                }
            }
            pen += g.advance;
        }
    }
    return out;
}

}  // namespace engine
