/*
 * Draws a scene tree into a pixel canvas on the CPU. Node code works in a space with y up, while
 * canvas rows run down, so each drawing call builds a transform from its local units through the
 * world transform to the flipped canvas and passes it on. Clips form a stack whose top entry is
 * already the intersection of those below. renderScene resets that stack, clears the canvas, walks
 * the tree and copies the pixels out.
 */
#include "engine/render/SoftwareRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

CanvasColor toCanvasColor(const Color4B& c) {
    return {c.r, c.g, c.b, c.a};
}

CanvasTransform fromAffine(const AffineTransform& t) {
    return {t.a, t.b, t.c, t.d, t.tx, t.ty};
}

// Sides under 1, NaN and infinity all lead to the default size. NaN fails the >= comparisons by
// itself; infinity needs the isfinite test.
Size validSize(const Size& s) {
    if (s.width >= 1.f && s.height >= 1.f && std::isfinite(s.width) && std::isfinite(s.height)) return s;
    return Size(SoftwareRenderer::kDefaultWidth, SoftwareRenderer::kDefaultHeight);
}

}  // namespace

// canvas_ is built from size_, not from the raw argument, so size_ must stay declared before
// canvas_: members are initialised in order of declaration.
SoftwareRenderer::SoftwareRenderer(const Size& designSize)
    : size_(validSize(designSize)),
      canvas_(static_cast<int>(std::lround(size_.width)), static_cast<int>(std::lround(size_.height))) {}

void SoftwareRenderer::clear(const Color4B& color) {
    canvas_.clear(toCanvasColor(color));
}

Color4B SoftwareRenderer::pixelAt(const Vec2& p) const {
    const int x = static_cast<int>(std::floor(p.x));
    // Turns a y-up coordinate into a row: on a canvas 640 high, y = 0 reads row 639 and y = 639.5
    // reads row 0.
    const int y = canvas_.height() - 1 - static_cast<int>(std::floor(p.y));
    const CanvasColor c = canvas_.pixel(x, y);
    return Color4B(c.r, c.g, c.b, c.a);
}

CanvasTransform SoftwareRenderer::toCanvas(const AffineTransform& world) const {
    // design space is y up; canvas rows go down
    const CanvasTransform flip{1.f, 0.f, 0.f, -1.f, 0.f, static_cast<float>(canvas_.height())};
    // The world transform applies first and the flip last. On a canvas 640 high, world point (10,
    // 20) becomes canvas point (10, 620).
    return flip.after(fromAffine(world));
}

void SoftwareRenderer::fillRect(const AffineTransform& world, const Rect& rect, const Color4B& color) {
    // The canvas fills from local (0, 0), so the rectangle's origin is moved into the transform
    // and just its size is passed.
    const CanvasTransform t =
        toCanvas(world).after(CanvasTransform::translation(rect.origin.x, rect.origin.y));
    canvas_.fillRect(rect.size.width, rect.size.height, t, toCanvasColor(color));
}

void SoftwareRenderer::drawImage(const AffineTransform& world, const Rect& rect, const ImageView& image,
                                 const Rect& source, const Color4B& tint) {
    // Without an explicit blend the pixels are taken as premultiplied by alpha.
    drawImage(world, rect, image, source, tint, BlendFunc::alphaPremultiplied());
}

void SoftwareRenderer::drawImage(const AffineTransform& world, const Rect& rect, const ImageView& image,
                                 const Rect& source, const Color4B& tint, const BlendFunc& blend) {
    if (!image.pixels || image.width <= 0 || image.height <= 0) return;
    const int sx = static_cast<int>(std::lround(source.origin.x));
    const int sy = static_cast<int>(std::lround(source.origin.y));
    const int sw = static_cast<int>(std::lround(source.size.width));
    const int sh = static_cast<int>(std::lround(source.size.height));
    // A source that rounds to nothing is dropped here, before its sides are used as divisors
    // below.
    if (sw <= 0 || sh <= 0) return;
    // texel (u, v), v down, onto the node rectangle, y up
    const CanvasTransform texelToNode{
        rect.size.width / static_cast<float>(sw),   0.f,           0.f,
        -rect.size.height / static_cast<float>(sh), rect.origin.x, rect.origin.y + rect.size.height};
    // The negative v scale puts row 0 at the rectangle's top edge. With 64 rows on a rectangle 32
    // high at y = 0, row 0 maps to 32, row 16 to 24 and row 64 to 0; the flip in toCanvas then
    // makes rows run down again.
    const CanvasTransform t = toCanvas(world).after(texelToNode);
    const uint8_t* pixels = image.pixels;
    std::vector<uint8_t> packed;
    // The canvas call takes no stride, so rows with padding are first copied tightly into packed,
    // which must live until the draw call is done. A stride shorter than a row of four-byte pixels
    // draws nothing.
    if (image.stride != image.width * 4) {
        if (image.stride < image.width * 4) return;
        packed.resize(static_cast<std::size_t>(image.width) * image.height * 4);
        for (int y = 0; y < image.height; ++y)
            std::copy(image.pixels + static_cast<std::ptrdiff_t>(y) * image.stride,
                      image.pixels + static_cast<std::ptrdiff_t>(y) * image.stride + image.width * 4,
                      packed.begin() + static_cast<std::ptrdiff_t>(y) * image.width * 4);
        pixels = packed.data();
    }
    // the canvas maps local [0, sw) x [0, sh) onto texels sx.., sy..
    canvas_.drawImage(pixels, image.width, image.height, sx, sy, sw, sh, t, toCanvasColor(tint), blend);
}

void SoftwareRenderer::fillGradient(const AffineTransform& world, const Rect& rect, const Color4B& start,
                                    const Color4B& end, const Vec2& vector) {
    const CanvasTransform t =
        toCanvas(world).after(CanvasTransform::translation(rect.origin.x, rect.origin.y));
    canvas_.fillGradient(rect.size.width, rect.size.height, t, toCanvasColor(start), toCanvasColor(end),
                         vector.x, vector.y);
}

void SoftwareRenderer::drawMask(const AffineTransform& world, const Rect& rect, const uint8_t* coverage,
                                int width, int height, const Color4B& color) {
    if (!coverage || width <= 0 || height <= 0) return;
    // Same mapping as in drawImage, with mask cells in place of texels, so the first coverage row
    // lands on the top edge.
    const CanvasTransform maskToNode{
        rect.size.width / static_cast<float>(width),    0.f,           0.f,
        -rect.size.height / static_cast<float>(height), rect.origin.x, rect.origin.y + rect.size.height};
    canvas_.drawMask(coverage, width, height, toCanvas(world).after(maskToNode), toCanvasColor(color));
}

void SoftwareRenderer::pushClip(const AffineTransform& world, const Rect& rect) {
    const CanvasTransform t = toCanvas(world);
    // All four corners are transformed because rotation and the y flip change which one is
    // smallest. A rotated rectangle thus clips to its upright bounding box, not to its own
    // outline.
    float xs[4], ys[4];
    t.apply(rect.getMinX(), rect.getMinY(), &xs[0], &ys[0]);
    t.apply(rect.getMaxX(), rect.getMinY(), &xs[1], &ys[1]);
    t.apply(rect.getMinX(), rect.getMaxY(), &xs[2], &ys[2]);
    t.apply(rect.getMaxX(), rect.getMaxY(), &xs[3], &ys[3]);
    const double x0 = *std::min_element(xs, xs + 4), x1 = *std::max_element(xs, xs + 4);
    const double y0 = *std::min_element(ys, ys + 4), y1 = *std::max_element(ys, ys + 4);
    auto clampi = [](double v, int hi) {
        // Converting a non-finite value to int is undefined, so positive infinity becomes the
        // upper limit, and negative infinity and NaN become 0.
        if (!std::isfinite(v)) return v > 0 ? hi : 0;
        return static_cast<int>(std::min<double>(hi, std::max<double>(0.0, std::round(v))));
    };
    Clip c{clampi(x0, canvas_.width()), clampi(y0, canvas_.height()), clampi(x1, canvas_.width()),
           clampi(y1, canvas_.height())};
    if (!clips_.empty()) {
        const Clip& top = clips_.back();
        // A nested clip can shrink the visible area but not widen it: 50..150 inside 0..100 leaves
        // 50..100. Areas that do not overlap give a start beyond the end.
        c = Clip{std::max(c.x0, top.x0), std::max(c.y0, top.y0), std::min(c.x1, top.x1),
                 std::min(c.y1, top.y1)};
    }
    clips_.push_back(c);
    applyClip();
}

void SoftwareRenderer::popClip() {
    // Every entry holds the full intersection, so dropping the top one restores the outer clip
    // without recomputing. A pop on an empty stack just resets the canvas clip.
    if (!clips_.empty()) clips_.pop_back();
    applyClip();
}

void SoftwareRenderer::applyClip() {
    if (clips_.empty())
        canvas_.resetClip();
    else
        canvas_.setClip(clips_.back().x0, clips_.back().y0, clips_.back().x1, clips_.back().y1);
}

bool SoftwareRenderer::renderScene(Scene* scene, Image& out) {
    if (!scene) return false;
    // Clears entries left from earlier drawing; otherwise clear and the tree walk could start
    // under an old clip. The same reset afterwards covers pushes that had no matching pop.
    clips_.clear();
    applyClip();
    clear(Color4B(0, 0, 0, 255));
    Node::drawTree(scene, *this);
    clips_.clear();
    applyClip();
    return canvas_.copyTo(out);
}

bool SoftwareRenderer::renderRunningScene(Image& out) {
    Director* director = Director::getInstance();
    Scene* scene = director->getRunningScene();
    if (!scene) return false;
    // A new renderer and canvas are made for each call, sized to the window at that moment.
    SoftwareRenderer renderer(director->getWinSize());
    return renderer.renderScene(scene, out);
}

}  // namespace engine
