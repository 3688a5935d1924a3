/*
 * Checks how UTF-8 text turns into a bitmap of coverage bytes: decoding, choosing a font,
 * measuring, breaking lines and placing the ink in a box. A Font supplies glyphs and their
 * advances, TextLayout::render combines it with a string, and the tests read the bitmap's size,
 * line count, missing-glyph count and bytes. The default font path is shared by the whole process,
 * so the test that changes it puts it back.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Font.h"
#include "engine/render/TextLayout.h"

namespace {

using engine::Font;
using engine::TextBitmap;
using engine::TextHAlignment;
using engine::TextLayout;
using engine::TextVAlignment;

// Returns how many columns hold any ink and stores the first and last of them, or -1 in both for a
// blank bitmap. Gaps between letters are not counted, so the result can be less than last - first
// + 1.
int inkColumns(const TextBitmap& b, int* first, int* last) {
    *first = -1;
    *last = -1;
    int n = 0;
    for (int x = 0; x < b.width; ++x) {
        bool ink = false;
        // Coverage is stored row by row, one byte per pixel; the scan of a column stops at its
        // first inked pixel.
        for (int y = 0; y < b.height && !ink; ++y) ink = b.coverage[y * b.width + x] > 0;
        if (ink) {
            if (*first < 0) *first = x;
            *last = x;
            ++n;
        }
    }
    return n;
}

TEST(TextLayout, DecodesUtf8AndReplacesBrokenSequences) {
    struct Case {
        std::string in;
        std::u32string out;
    };
    // Each broken byte becomes its own U+FFFD: two for the truncated sequence, three for the
    // surrogate. Decoding then goes on, so the b survives. It stands in a separate literal because
    // b is a hex digit and would be read into the escape.
    const Case cases[] = {
        {"abc", U"abc"},
        {"データ", U"データ"},
        {"\xE3\x83", U"\xFFFD\xFFFD"},  // truncated 3-byte sequence
        {"a\xC0\xAF"
         "b",
         U"a\xFFFD\xFFFD"
         "b"},                                    // overlong '/'
        {"\xED\xA0\x80", U"\xFFFD\xFFFD\xFFFD"},  // surrogate
        {"\xF0\x9F\x98\x80", U"\x1F600"},
    };
    for (const Case& c : cases) EXPECT_EQ(TextLayout::decodeUtf8(c.in), c.out) << c.in;
}

TEST(TextLayout, RendersJapaneseWithTheDefaultFont) {
    auto font = Font::get("Arial", 24);
    ASSERT_NE(font, nullptr);
    if (!font->hasFace()) GTEST_SKIP() << "no system font installed";
    const TextBitmap b =
        TextLayout::render(*font, "データの読み込み", 0, 0, TextHAlignment::Left, TextVAlignment::Top);
    EXPECT_EQ(b.lines, 1);
    EXPECT_EQ(b.missingGlyphs, 0) << "default font " << Font::defaultFontPath();
    // A loose lower bound of 16 pixels for each glyph at size 24.
    EXPECT_GT(b.width, 8 * 16);  // eight wide glyphs
    EXPECT_EQ(b.height, font->lineHeight());
    int first, last;
    EXPECT_GT(inkColumns(b, &first, &last), b.width / 2);
}

TEST(TextLayout, MetricsAreTheBuildsOneFontsOnEveryMachine) {
    // the build's font is fixed-pitch: a wide glyph advances one em, a narrow one half
    for (int px : {16, 20, 36}) {
        auto font = Font::get("Arial", px);  // any family name means the one font
        ASSERT_TRUE(font && font->hasFace()) << Font::defaultFontPath() << " (run scripts/setup)";
        EXPECT_EQ(font->glyph(U'あ').advance, px);
        EXPECT_EQ(font->glyph(U'漢').advance, px);
        EXPECT_EQ(font->glyph(U'a').advance, px / 2);
        EXPECT_EQ(font->glyph(U'W').advance, px / 2);
        const TextBitmap b =
            TextLayout::render(*font, "ごはんabc", 0, 0, TextHAlignment::Left, TextVAlignment::Top);
        // At 20 pixels this is 3 * 20 + 3 * 10 = 90. The sizes tried are even, so halving loses
        // nothing.
        EXPECT_EQ(b.width, 3 * px + 3 * (px / 2));
    }
}

TEST(TextLayout, MissingGlyphDrawsABoxAndNeverFails) {
    auto font = Font::get("Arial", 20);
    ASSERT_NE(font, nullptr);
    // U+E000 is private use: no system font draws it
    const TextBitmap b =
        TextLayout::render(*font, "\xEE\x80\x80", 0, 0, TextHAlignment::Left, TextVAlignment::Top);
    EXPECT_EQ(b.missingGlyphs, 1);
    const Font::Glyph& g = font->glyph(0xE000);
    ASSERT_TRUE(g.missing);
    // a hollow box: the outline is inked, the middle is not
    ASSERT_GT(g.width, 2);
    // At least three pixels each way are needed for the outline to leave a middle to look at.
    ASSERT_GT(g.height, 2);
    // Index 0 is the top left corner, and the next index is the pixel at half height and half
    // width.
    EXPECT_EQ(g.coverage[0], 255);
    EXPECT_EQ(g.coverage[(g.height / 2) * g.width + g.width / 2], 0);
    int first, last;
    EXPECT_GT(inkColumns(b, &first, &last), 0);
}

TEST(TextLayout, AFontThatCannotLoadDrawsBoxesForEveryGlyph) {
    // Bytes that are not a font still give a usable Font object, only one without a face.
    auto font = Font::fromMemory({'n', 'o', 't', 'a', 'f', 'o', 'n', 't'}, 16);
    ASSERT_NE(font, nullptr);
    EXPECT_FALSE(font->hasFace());
    const TextBitmap b = TextLayout::render(*font, "ab 漢", 0, 0, TextHAlignment::Left, TextVAlignment::Top);
    EXPECT_EQ(b.missingGlyphs, 3);  // the space is not a glyph
    EXPECT_GT(b.width, 0);
    // A size of 0 gives null, while a bad path with a valid size gives a font without a face.
    EXPECT_EQ(Font::fromFile("/nonexistent.ttf", 0), nullptr);  // size out of range
    EXPECT_FALSE(Font::fromFile("/nonexistent.ttf", 12)->hasFace());
}

TEST(TextLayout, AMissingDefaultFontFallsBackToBoxes) {
    // Kept so that the second half of this test, and the tests after it, get the real default
    // back.
    const std::string saved = Font::defaultFontPath();
    Font::setDefaultFontPath("/nonexistent/font.ttf");
    auto font = Font::get("Arial", 18);
    ASSERT_NE(font, nullptr);
    EXPECT_FALSE(font->hasFace());
    const TextBitmap b = TextLayout::render(*font, "エラー", 0, 0, TextHAlignment::Left, TextVAlignment::Top);
    EXPECT_EQ(b.missingGlyphs, 3);
    // a font file that cannot be read falls back to the default font as well
    Font::setDefaultFontPath(saved);
    auto fallback = Font::get("fonts/missing.ttf", 18);
    ASSERT_NE(fallback, nullptr);
    // Compared with the default font instead of expecting a face, so the check also holds where no
    // font is installed.
    EXPECT_EQ(fallback->hasFace(), Font::get("", 18)->hasFace());
}

TEST(TextLayout, LinesBreakAtNewlinesAndWrapInsideABox) {
    auto font = Font::get("", 16);
    ASSERT_NE(font, nullptr);
    const TextBitmap two =
        TextLayout::render(*font, "ab\ncd", 0, 0, TextHAlignment::Left, TextVAlignment::Top);
    EXPECT_EQ(two.lines, 2);
    EXPECT_EQ(two.height, 2 * font->lineHeight());
    const int wordWidth =
        TextLayout::render(*font, "word", 0, 0, TextHAlignment::Left, TextVAlignment::Top).width;
    // The box fits one word and four pixels more, too little for a second, so each word takes its
    // own line.
    const TextBitmap wrapped = TextLayout::render(*font, "word word word", wordWidth + 4, 0,
                                                  TextHAlignment::Left, TextVAlignment::Top);
    EXPECT_EQ(wrapped.lines, 3);
    // The bitmap is as wide as the box asked for, not as the longest line.
    EXPECT_EQ(wrapped.width, wordWidth + 4);
    // no spaces (Japanese): breaks between characters
    const TextBitmap jp = TextLayout::render(*font, "あいうえおかきくけこ", font->pixelSize() * 3, 0,
                                             TextHAlignment::Left, TextVAlignment::Top);
    // Ten characters at three to a line would need four lines; the check asks for only three.
    EXPECT_GE(jp.lines, 3);
}

TEST(TextLayout, HorizontalAlignmentPlacesInkInTheBox) {
    auto font = Font::get("", 16);
    ASSERT_NE(font, nullptr);
    struct Case {
        TextHAlignment align;
        int minFirst;
        int maxLast;
    };
    const int box = 200;
    int leftFirst, leftLast, centerFirst, centerLast, rightFirst, rightLast;
    inkColumns(TextLayout::render(*font, "ab", box, 40, TextHAlignment::Left, TextVAlignment::Center),
               &leftFirst, &leftLast);
    inkColumns(TextLayout::render(*font, "ab", box, 40, TextHAlignment::Center, TextVAlignment::Center),
               &centerFirst, &centerLast);
    inkColumns(TextLayout::render(*font, "ab", box, 40, TextHAlignment::Right, TextVAlignment::Center),
               &rightFirst, &rightLast);
    EXPECT_LT(leftFirst, 5);
    // With letters half an em wide, "ab" takes 16 of the 200 pixels and starts near 92 when
    // centred, well inside 60 to 140.
    EXPECT_GT(centerFirst, 60);
    EXPECT_LT(centerLast, 140);
    EXPECT_GT(rightLast, box - 6);
}

}  // namespace
