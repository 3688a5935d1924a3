/*
 * Draws on small canvases and reads single pixels back to check fills, blending, image sampling,
 * clipping and gradients. Each test makes its own canvases, so no state passes between tests,
 * though draws within one test build on each other. Colours are compared exactly where the result
 * is a plain copy, and within a small tolerance where blending or interpolation rounds.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Canvas.h"

namespace {

using engine::BlendFunc;
using engine::Canvas;
using engine::CanvasColor;
using engine::CanvasTransform;

TEST(Canvas, FillsTransformedRectanglesOnly) {
    Canvas c(20, 20);
    c.clear({0, 0, 0, 255});
    // Covers x 5 to 8 and y 2 to 7. The far edges, 5 + 4 = 9 and 2 + 6 = 8, are excluded, which
    // the checks on both sides of each edge confirm.
    c.fillRect(4, 6, CanvasTransform::translation(5, 2), {255, 0, 0, 255});
    EXPECT_EQ(c.pixel(5, 2), (CanvasColor{255, 0, 0, 255}));
    EXPECT_EQ(c.pixel(8, 7), (CanvasColor{255, 0, 0, 255}));
    EXPECT_EQ(c.pixel(9, 7), (CanvasColor{0, 0, 0, 255}));
    EXPECT_EQ(c.pixel(5, 8), (CanvasColor{0, 0, 0, 255}));
    EXPECT_EQ(c.pixel(4, 2), (CanvasColor{0, 0, 0, 255}));
    // 90 degree rotation about the origin, then moved: (x, y) -> (-y + 10, x)
    CanvasTransform rot{0.f, 1.f, -1.f, 0.f, 10.f, 10.f};
    // The turned 2 x 3 rectangle lands on x 7 to 9 and y 10 to 11. Pixel (8, 10) has its centre at
    // (8.5, 10.5), which maps back to local (0.5, 1.5).
    c.fillRect(2, 3, rot, {0, 255, 0, 255});
    EXPECT_EQ(c.pixel(8, 10), (CanvasColor{0, 255, 0, 255}));  // local (0.5, 1.5)
    EXPECT_EQ(c.pixel(9, 11), (CanvasColor{0, 255, 0, 255}));
    EXPECT_EQ(c.pixel(10, 10), (CanvasColor{0, 0, 0, 255}));
    // degenerate and out of canvas: nothing, no crash
    c.fillRect(4, 4, CanvasTransform::scaling(0, 0), {1, 2, 3, 255});
    c.fillRect(4, 4, CanvasTransform::translation(-100, 500), {1, 2, 3, 255});
    // Reading outside the canvas gives transparent black, not the cleared colour, and needs no
    // bounds check by the caller.
    EXPECT_EQ(c.pixel(-1, 0), (CanvasColor{0, 0, 0, 0}));
}

TEST(Canvas, BlendFunctions) {
    struct Case {
        BlendFunc blend;
        CanvasColor src;
        CanvasColor dst;
        CanvasColor out;
    };
    // In the first case alpha 128 is about 0.502, so red becomes 128 and blue keeps 255 x 0.498 =
    // 127. In the additive case 200 + 100 stops at 255 instead of wrapping. With blending disabled
    // the source replaces everything, its alpha of 40 included.
    const Case cases[] = {
        {BlendFunc::alphaBlend(), {255, 0, 0, 128}, {0, 0, 255, 255}, {128, 0, 127, 255}},
        {BlendFunc::alphaBlend(), {255, 0, 0, 0}, {0, 0, 255, 255}, {0, 0, 255, 255}},
        {BlendFunc::additive(), {100, 100, 100, 255}, {200, 10, 0, 255}, {255, 110, 100, 255}},
        {BlendFunc::disable(), {10, 20, 30, 40}, {200, 200, 200, 255}, {10, 20, 30, 40}},
    };
    for (const Case& k : cases) {
        Canvas c(2, 2);
        c.clear(k.dst);
        c.fillRect(2, 2, CanvasTransform(), k.src, k.blend);
        const CanvasColor p = c.pixel(1, 1);
        // One unit of slack allows for rounding either way when factors are applied to 8-bit
        // channels.
        EXPECT_NEAR(p.r, k.out.r, 1);
        EXPECT_NEAR(p.g, k.out.g, 1);
        EXPECT_NEAR(p.b, k.out.b, 1);
        EXPECT_NEAR(p.a, k.out.a, 1);
    }
}

TEST(Canvas, DrawsImageRegionsScaledAndTinted) {
    // 2 x 2 texture: red, green / blue, white
    const std::vector<std::uint8_t> tex = {255, 0, 0,   255, 0,   255, 0,   255,
                                           0,   0, 255, 255, 255, 255, 255, 255};
    Canvas c(8, 8);
    c.clear({0, 0, 0, 255});
    // Each texel becomes a 4 x 4 block, and the pixels read lie inside the blocks, off the seams
    // at 4.
    c.drawImage(tex.data(), 2, 2, 0, 0, 2, 2, CanvasTransform::scaling(4, 4), {255, 255, 255, 255});
    EXPECT_EQ(c.pixel(1, 1), (CanvasColor{255, 0, 0, 255}));
    EXPECT_EQ(c.pixel(6, 1), (CanvasColor{0, 255, 0, 255}));
    EXPECT_EQ(c.pixel(1, 6), (CanvasColor{0, 0, 255, 255}));
    EXPECT_EQ(c.pixel(6, 6), (CanvasColor{255, 255, 255, 255}));
    // only the bottom-right texel, tinted half red
    Canvas d(4, 4);
    d.clear({0, 0, 0, 255});
    // The source region starts at texel (1, 1) and is one texel in size, so white fills the whole
    // canvas and white times the tint is the tint itself.
    d.drawImage(tex.data(), 2, 2, 1, 1, 1, 1, CanvasTransform::scaling(4, 4), {255, 128, 128, 255});
    EXPECT_EQ(d.pixel(2, 2), (CanvasColor{255, 128, 128, 255}));
    // a region outside the texture draws nothing
    d.drawImage(tex.data(), 2, 2, 5, 5, 2, 2, CanvasTransform(), {255, 255, 255, 255});
    // The pixel still holds the colour of the previous draw.
    EXPECT_EQ(d.pixel(0, 0), (CanvasColor{255, 128, 128, 255}));
}

TEST(Canvas, TexelsBlendPremultipliedLikeAGpuEngine) {
    // one white texel at half alpha over grey 100
    const std::vector<std::uint8_t> tex = {255, 255, 255, 128};
    struct Case {
        BlendFunc blend;
        int out;
    };
    // The texel's colour is multiplied by its alpha before blending, so white at 128 enters as
    // 128. The blend factors then apply to that: One and One give 128 + 100 = 228, while a source
    // alpha factor halves it again to 64, as in 64 + 100 = 164 and 64 + 50 = 114.
    const Case cases[] = {
        {BlendFunc::alphaPremultiplied(), 178},     // plain over: 128 + 100 x 0.5
        {BlendFunc::additive(), 164},               // 255 x 0.5 x 0.5 + 100
        {BlendFunc::alphaNonPremultiplied(), 114},  // colour scaled by alpha twice
        {BlendFunc{engine::BlendFactor::One, engine::BlendFactor::One}, 228},
    };
    for (const Case& k : cases) {
        Canvas c(1, 1);
        c.clear({100, 100, 100, 255});
        c.drawImage(tex.data(), 1, 1, 0, 0, 1, 1, CanvasTransform(), {255, 255, 255, 255}, k.blend);
        EXPECT_NEAR(c.pixel(0, 0).r, k.out, 1);
    }
}

TEST(Canvas, ClipLimitsDrawing) {
    Canvas c(10, 10);
    c.clear({0, 0, 0, 255});
    // The last two values are the excluded far corner, not a size: pixels 2 to 4 are drawn and
    // pixel 5 is not.
    c.setClip(2, 2, 5, 5);
    c.fillRect(10, 10, CanvasTransform(), {255, 255, 255, 255});
    EXPECT_EQ(c.pixel(1, 1).r, 0);
    EXPECT_EQ(c.pixel(2, 2).r, 255);
    EXPECT_EQ(c.pixel(4, 4).r, 255);
    EXPECT_EQ(c.pixel(5, 5).r, 0);
    c.resetClip();
    // Pixel (9, 9) lay outside the old clip, so it changes only if the whole canvas is open again.
    c.fillRect(10, 10, CanvasTransform(), {7, 7, 7, 255});
    EXPECT_EQ(c.pixel(9, 9).r, 7);
}

TEST(Canvas, GradientRunsFromStartToEnd) {
    Canvas c(1, 100);
    // The direction (0, 1) runs down the canvas, from black at the top to white at the bottom. Row
    // 50 is halfway, about 128. Blending is off, so the canvas needs no clear() first.
    c.fillGradient(1, 100, CanvasTransform(), {0, 0, 0, 255}, {255, 255, 255, 255}, 0, 1,
                   BlendFunc::disable());
    EXPECT_LT(c.pixel(0, 0).r, 5);
    EXPECT_NEAR(c.pixel(0, 50).r, 128, 3);
    EXPECT_GT(c.pixel(0, 99).r, 250);
}

}  // namespace
