/*
 * Draws rectangles, gradients, pictures and alpha masks into an RGBA byte buffer on the CPU. Each
 * drawing method wraps its colour source in a small sampler, which rasterise calls for pixels
 * whose centres fall inside the transformed shape. The sampler gives straight, not premultiplied,
 * colour in 0..1, and blendPixel mixes that into the stored bytes. The clip rectangle limits
 * drawing but not clear or pixel, and a transform that cannot be inverted draws nothing.
 */
#include "engine/render/Canvas.h"

#include <algorithm>
#include <cmath>

namespace engine {

// The result applies f first and this transform second, so order matters. With this scaling x by 2
// and f moving x by 5, tx becomes 2 * 5 = 10, which is 2 * (x + 5).
CanvasTransform CanvasTransform::after(const CanvasTransform& f) const {
    CanvasTransform r;
    r.a = a * f.a + c * f.b;
    r.b = b * f.a + d * f.b;
    r.c = a * f.c + c * f.d;
    r.d = b * f.c + d * f.d;
    r.tx = a * f.tx + c * f.ty + tx;
    r.ty = b * f.tx + d * f.ty + ty;
    return r;
}

// Works in doubles because the two products can nearly cancel. For a = 2, d = 1, tx = 10 the
// determinant is 2, giving a = 0.5 and tx = -5. The output must be a different object, since a is
// overwritten before it is read for d.
bool CanvasTransform::inverse(CanvasTransform* out) const {
    const double det = static_cast<double>(a) * d - static_cast<double>(b) * c;
    // The finite test also catches NaN, which passes the comparison. On failure the output is left
    // untouched.
    if (std::fabs(det) < 1e-12 || !std::isfinite(det)) return false;
    const double id = 1.0 / det;
    out->a = static_cast<float>(d * id);
    out->b = static_cast<float>(-b * id);
    out->c = static_cast<float>(-c * id);
    out->d = static_cast<float>(a * id);
    out->tx = static_cast<float>((static_cast<double>(c) * ty - static_cast<double>(d) * tx) * id);
    out->ty = static_cast<float>((static_cast<double>(b) * tx - static_cast<double>(a) * ty) * id);
    return true;
}

// Negative sizes become 0. The later initialisers read width_ and height_, so these must stay
// declared ahead of the clip fields and pixels_.
Canvas::Canvas(int width, int height)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      clipX1_(width_),
      clipY1_(height_),
      pixels_(static_cast<std::size_t>(width_) * height_ * 4, 0) {}

// The clip is half-open: x1 and y1 lie outside it. The far edges are held at or above the near
// ones, so a reversed or off-canvas request gives an empty clip. At width 100, x from 120 to 150
// becomes 100 to 100.
void Canvas::setClip(int x0, int y0, int x1, int y1) {
    clipX0_ = std::max(0, std::min(x0, width_));
    clipY0_ = std::max(0, std::min(y0, height_));
    clipX1_ = std::max(clipX0_, std::min(x1, width_));
    clipY1_ = std::max(clipY0_, std::min(y1, height_));
}

void Canvas::resetClip() {
    clipX0_ = 0;
    clipY0_ = 0;
    clipX1_ = width_;
    clipY1_ = height_;
}

// Overwrites the whole buffer, alpha included, without blending and whatever the clip is.
void Canvas::clear(CanvasColor colour) {
    for (std::size_t i = 0; i < pixels_.size(); i += 4) {
        pixels_[i] = colour.r;
        pixels_[i + 1] = colour.g;
        pixels_[i + 2] = colour.b;
        pixels_[i + 3] = colour.a;
    }
}

CanvasColor Canvas::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

namespace {

// Gives the weight for one channel. For ch = 3 the colour factors read alpha, and s is the source
// after any premultiplication.
inline float factor(BlendFactor f, const float s[4], const float d[4], int ch) {
    switch (f) {
        case BlendFactor::Zero:
            return 0.f;
        case BlendFactor::One:
            return 1.f;
        case BlendFactor::SrcColor:
            return s[ch];
        case BlendFactor::OneMinusSrcColor:
            return 1.f - s[ch];
        case BlendFactor::SrcAlpha:
            return s[3];
        case BlendFactor::OneMinusSrcAlpha:
            return 1.f - s[3];
        case BlendFactor::DstColor:
            return d[ch];
        case BlendFactor::OneMinusDstColor:
            return 1.f - d[ch];
        case BlendFactor::DstAlpha:
            return d[3];
        case BlendFactor::OneMinusDstAlpha:
            return 1.f - d[3];
    }
    return 0.f;
}

inline std::uint8_t toByte(float v) {
    // Sums such as One plus One can exceed 1, and converting an out-of-range float to a byte is
    // undefined, so the clamp comes first. The added half rounds: 0.5 becomes 128.
    v = std::min(1.f, std::max(0.f, v));
    return static_cast<std::uint8_t>(v * 255.f + 0.5f);
}

constexpr float kInv255 = 1.f / 255.f;

}  // namespace

void Canvas::blendPixel(std::uint8_t* dst, const float in[4], BlendFunc blend, bool premultiply) {
    const float sa = in[3];
    // a premultiplied texel under (One, 1 - SrcAlpha) is plain "over" of its straight colour
    if (premultiply ? blend == BlendFunc::alphaPremultiplied()
                    : blend == BlendFunc::alphaNonPremultiplied()) {
        // Skipping is right only for this blend. In the general path a source of zero alpha can
        // still add colour or erase the destination.
        if (sa <= 0.f) return;
        const float ia = 1.f - sa;
        dst[0] = toByte(in[0] * sa + dst[0] * kInv255 * ia);
        dst[1] = toByte(in[1] * sa + dst[1] * kInv255 * ia);
        dst[2] = toByte(in[2] * sa + dst[2] * kInv255 * ia);
        // Alpha takes sa whole. Passing it through a SrcAlpha factor would square it, turning 0.5
        // into 0.25.
        dst[3] = toByte(sa + dst[3] * kInv255 * ia);
        return;
    }
    const float m = premultiply ? sa : 1.f;
    const float src[4] = {in[0] * m, in[1] * m, in[2] * m, sa};
    const float d[4] = {dst[0] * kInv255, dst[1] * kInv255, dst[2] * kInv255, dst[3] * kInv255};
    for (int ch = 0; ch < 4; ++ch)
        dst[ch] = toByte(src[ch] * factor(blend.src, src, d, ch) + d[ch] * factor(blend.dst, src, d, ch));
}

// Walks the clipped bounding box of the four mapped corners and carries each pixel centre back
// into shape space, so rotation and skew leave no holes.
template <typename Sampler>
void Canvas::rasterise(float w, float h, const CanvasTransform& toCanvas, BlendFunc blend, bool premultiply,
                       Sampler sample) {
    // Written as negated comparisons so that a NaN size is refused too.
    if (!(w > 0.f) || !(h > 0.f) || width_ == 0 || height_ == 0) return;
    CanvasTransform inv;
    if (!toCanvas.inverse(&inv)) return;
    float xs[4], ys[4];
    toCanvas.apply(0, 0, &xs[0], &ys[0]);
    toCanvas.apply(w, 0, &xs[1], &ys[1]);
    toCanvas.apply(0, h, &xs[2], &ys[2]);
    toCanvas.apply(w, h, &xs[3], &ys[3]);
    float minX = xs[0], maxX = xs[0], minY = ys[0], maxY = ys[0];
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, xs[i]);
        maxX = std::max(maxX, xs[i]);
        minY = std::min(minY, ys[i]);
        maxY = std::max(maxY, ys[i]);
    }
    if (!std::isfinite(minX) || !std::isfinite(maxX) || !std::isfinite(minY) || !std::isfinite(maxY)) return;
    // bounds as doubles first: huge coordinates must not overflow the int conversion
    const int x0 = static_cast<int>(std::max<double>(clipX0_, std::floor(minX)));
    // The last column is inclusive, hence the minus 1. With an empty clip it falls below x0 and
    // the loop does not run.
    const int x1 = static_cast<int>(std::min<double>(clipX1_ - 1, std::ceil(maxX)));
    const int y0 = static_cast<int>(std::max<double>(clipY0_, std::floor(minY)));
    const int y1 = static_cast<int>(std::min<double>(clipY1_ - 1, std::ceil(maxY)));
    float src[4];
    for (int y = y0; y <= y1; ++y) {
        const float cy = static_cast<float>(y) + 0.5f;
        for (int x = x0; x <= x1; ++x) {
            const float cx = static_cast<float>(x) + 0.5f;
            float u, v;
            inv.apply(cx, cy, &u, &v);
            // Half-open, so a shape of width 10 shifted by 0.5 covers pixels 0 to 9: centre 0.5
            // maps to u = 0 and is kept, centre 10.5 maps to 10 and is dropped.
            if (u < 0.f || v < 0.f || u >= w || v >= h) continue;
            if (!sample(u, v, src)) continue;
            blendPixel(&pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4], src, blend, premultiply);
        }
    }
}

void Canvas::fillRect(float w, float h, const CanvasTransform& toCanvas, CanvasColor colour,
                      BlendFunc blend) {
    const float c[4] = {colour.r * kInv255, colour.g * kInv255, colour.b * kInv255, colour.a * kInv255};
    rasterise(w, h, toCanvas, blend, false, [&](float, float, float* out) {
        std::copy(c, c + 4, out);
        return true;
    });
}

void Canvas::fillGradient(float w, float h, const CanvasTransform& toCanvas, CanvasColor start,
                          CanvasColor end, float dirX, float dirY, BlendFunc blend) {
    float len = std::sqrt(dirX * dirX + dirY * dirY);
    // A zero or NaN direction falls back to a gradient running down the shape.
    if (!(len > 0.f)) {
        dirX = 0.f;
        dirY = 1.f;
        len = 1.f;
    }
    dirX /= len;
    dirY /= len;
    // projections of the four corners give the span the gradient covers
    const float p[4] = {0.f, w * dirX, h * dirY, w * dirX + h * dirY};
    const float lo = *std::min_element(p, p + 4);
    const float hi = *std::max_element(p, p + 4);
    // Keeps the division below defined when all corners project to one value.
    const float span = hi - lo > 0.f ? hi - lo : 1.f;
    const float s[4] = {start.r * kInv255, start.g * kInv255, start.b * kInv255, start.a * kInv255};
    const float e[4] = {end.r * kInv255, end.g * kInv255, end.b * kInv255, end.a * kInv255};
    rasterise(w, h, toCanvas, blend, false, [&](float u, float v, float* out) {
        const float t = std::min(1.f, std::max(0.f, (u * dirX + v * dirY - lo) / span));
        for (int i = 0; i < 4; ++i) out[i] = s[i] + (e[i] - s[i]) * t;
        return true;
    });
}

void Canvas::drawImage(const std::uint8_t* rgba, int texW, int texH, int srcX, int srcY, int srcW, int srcH,
                       const CanvasTransform& toCanvas, CanvasColor tint, BlendFunc blend) {
    if (!rgba || texW <= 0 || texH <= 0) return;
    // clip the source region to the picture
    const int sx0 = std::max(0, srcX), sy0 = std::max(0, srcY);
    const int sx1 = std::min(texW, srcX + srcW), sy1 = std::min(texH, srcY + srcH);
    // Also ends the call when srcW or srcH is zero or negative.
    if (sx1 <= sx0 || sy1 <= sy0) return;
    const float t[4] = {tint.r * kInv255, tint.g * kInv255, tint.b * kInv255, tint.a * kInv255};
    // The full requested size is used, not the clipped one, so a region hanging over the picture's
    // edge keeps its scale and the overhang stays undrawn.
    rasterise(static_cast<float>(srcW), static_cast<float>(srcH), toCanvas, blend, true,
              [&](float u, float v, float* out) {
                  // Picks a single texel with no filtering. Truncation equals floor because
                  // rasterise has dropped negative u and v.
                  const int tx = srcX + static_cast<int>(u);
                  const int ty = srcY + static_cast<int>(v);
                  if (tx < sx0 || ty < sy0 || tx >= sx1 || ty >= sy1) return false;
                  const std::uint8_t* p = rgba + (static_cast<std::size_t>(ty) * texW + tx) * 4;
                  out[0] = p[0] * kInv255 * t[0];
                  out[1] = p[1] * kInv255 * t[1];
                  out[2] = p[2] * kInv255 * t[2];
                  out[3] = p[3] * kInv255 * t[3];
                  return true;
              });
}

void Canvas::drawMask(const std::uint8_t* alpha, int w, int h, const CanvasTransform& toCanvas,
                      CanvasColor colour, BlendFunc blend) {
    if (!alpha || w <= 0 || h <= 0) return;
    const float c[4] = {colour.r * kInv255, colour.g * kInv255, colour.b * kInv255, colour.a * kInv255};
    rasterise(static_cast<float>(w), static_cast<float>(h), toCanvas, blend, false,
              [&](float u, float v, float* out) {
                  // One coverage byte per pixel, rows packed without padding. rasterise keeps u
                  // below w and v below h, which bounds the index.
                  const std::uint8_t m = alpha[static_cast<std::size_t>(v) * w + static_cast<int>(u)];
                  // Uncovered pixels stay untouched whatever the blend, even one that would clear
                  // the destination.
                  if (m == 0) return false;
                  out[0] = c[0];
                  out[1] = c[1];
                  out[2] = c[2];
                  out[3] = c[3] * m * kInv255;
                  return true;
              });
}

// The image takes its own copy. A canvas with no pixels, or one above the image size limit, gives
// false and leaves the image empty.
bool Canvas::copyTo(Image& out) const {
    return out.initWithRawData(pixels_.data(), width_, height_);
}

}  // namespace engine
