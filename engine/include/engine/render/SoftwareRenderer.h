#pragma once

#include <vector>

#include "engine/base/Types.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/Canvas.h"
#include "engine/render/Image.h"
#include "engine/scene/DrawContext.h"

namespace engine {

class Scene;

// Draws nodes into an RGBA canvas of the design size, one pixel per point, design space
// y up mapped to rows top first.
class SoftwareRenderer : public DrawContext {
public:
    static constexpr float kDefaultWidth = 640.f;
    static constexpr float kDefaultHeight = 1136.f;

    // Non-positive sizes fall back to the default design size.
    explicit SoftwareRenderer(const Size& designSize = Size(kDefaultWidth, kDefaultHeight));

    void clear(const Color4B& color);
    Canvas& canvas() { return canvas_; }
    const Canvas& canvas() const { return canvas_; }
    // The canvas colour at design point p (y up); transparent outside.
    Color4B pixelAt(const Vec2& designPoint) const;

    void fillRect(const AffineTransform& world, const Rect& rect, const Color4B& color) override;
    void fillRect(const AffineTransform& world, const Rect& rect, const Color4B& color,
                  const BlendFunc& blend) override;
    void drawImage(const AffineTransform& world, const Rect& rect, const ImageView& image, const Rect& source,
                   const Color4B& tint) override;
    void drawImage(const AffineTransform& world, const Rect& rect, const ImageView& image, const Rect& source,
                   const Color4B& tint, const BlendFunc& blend) override;
    void fillGradient(const AffineTransform& world, const Rect& rect, const Color4B& start,
                      const Color4B& end, const Vec2& vector) override;
    void drawMask(const AffineTransform& world, const Rect& rect, const uint8_t* coverage, int width,
                  int height, const Color4B& color) override;
    void pushClip(const AffineTransform& world, const Rect& rect) override;
    void popClip() override;

    // Clears to opaque black, draws `scene` (its own transform included) and copies the
    // result into `out`. False when `scene` is null.
    bool renderScene(Scene* scene, Image& out);
    // The same for the director's running scene, at the director's design size.
    static bool renderRunningScene(Image& out);

private:
    CanvasTransform toCanvas(const AffineTransform& world) const;
    void applyClip();

    Size size_;
    Canvas canvas_;
    struct Clip {
        int x0, y0, x1, y1;
    };
    std::vector<Clip> clips_;
};

}  // namespace engine
