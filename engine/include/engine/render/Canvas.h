#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/BlendFunc.h"
#include "engine/render/Image.h"

namespace engine {

// x' = a x + c y + tx, y' = b x + d y + ty. Canvas space is pixels, y growing downwards.
struct CanvasTransform {
    float a = 1.f, b = 0.f, c = 0.f, d = 1.f, tx = 0.f, ty = 0.f;

    void apply(float x, float y, float* ox, float* oy) const {
        *ox = a * x + c * y + tx;
        *oy = b * x + d * y + ty;
    }
    // this after `first`: (this * first)(p) = this(first(p))
    CanvasTransform after(const CanvasTransform& first) const;
    // False when the transform is degenerate (zero scale): nothing to draw then.
    bool inverse(CanvasTransform* out) const;

    static CanvasTransform translation(float x, float y) { return {1.f, 0.f, 0.f, 1.f, x, y}; }
    static CanvasTransform scaling(float sx, float sy) { return {sx, 0.f, 0.f, sy, 0.f, 0.f}; }
};

struct CanvasColor {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    bool operator==(const CanvasColor& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// A software RGBA8 target. Every draw maps a local rectangle [0, w) x [0, h) through a
// transform into the canvas, samples it at pixel centres (nearest texel) and blends.
class Canvas {
public:
    Canvas(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    void clear(CanvasColor colour);
    // Out-of-range coordinates read transparent black.
    CanvasColor pixel(int x, int y) const;
    const std::vector<std::uint8_t>& data() const { return pixels_; }

    void fillRect(float w, float h, const CanvasTransform& toCanvas, CanvasColor colour,
                  BlendFunc blend = BlendFunc::alphaBlend());
    // Linear gradient along (dirX, dirY) in local space (normalised inside), from `start`
    // at the rectangle's start side to `end` at the opposite side.
    void fillGradient(float w, float h, const CanvasTransform& toCanvas, CanvasColor start, CanvasColor end,
                      float dirX, float dirY, BlendFunc blend = BlendFunc::alphaBlend());
    // Draws texels [srcX, srcX + srcW) x [srcY, srcY + srcH) of an RGBA picture (rows top
    // first, straight alpha) as the local rectangle [0, srcW) x [0, srcH), each texel multiplied
    // by `tint` and then premultiplied by its alpha before the blend.
    void drawImage(const std::uint8_t* rgba, int texW, int texH, int srcX, int srcY, int srcW, int srcH,
                   const CanvasTransform& toCanvas, CanvasColor tint,
                   BlendFunc blend = BlendFunc::alphaBlend());
    // Coverage mask (one byte per pixel, rows top first) painted in `colour`.
    void drawMask(const std::uint8_t* alpha, int w, int h, const CanvasTransform& toCanvas,
                  CanvasColor colour, BlendFunc blend = BlendFunc::alphaBlend());

    // Draws only touch pixels in [x0, x1) x [y0, y1) (clamped to the canvas).
    void setClip(int x0, int y0, int x1, int y1);
    void resetClip();

    // Copies the pixels into `out`; false when the canvas is empty.
    bool copyTo(Image& out) const;

private:
    template <typename Sampler>
    void rasterise(float w, float h, const CanvasTransform& toCanvas, BlendFunc blend, bool premultiply,
                   Sampler sample);
    void blendPixel(std::uint8_t* dst, const float src[4], BlendFunc blend, bool premultiply);

    int width_;
    int height_;
    int clipX0_ = 0, clipY0_ = 0, clipX1_ = 0, clipY1_ = 0;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace engine
