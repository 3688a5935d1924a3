#pragma once

#include <cstdint>

#include "engine/base/Types.h"
#include "engine/render/BlendFunc.h"

namespace engine {

// RGBA8 pixels, rows top to bottom, not owned.
struct ImageView {
    const uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;  // bytes per row
};

// What a node draws onto; every node draws through this interface alone (the render module's
// software renderer implements it). Coordinates: the node's own space, mapped to design space
// by `world`.
class DrawContext {
public:
    virtual ~DrawContext() = default;

    // Fills `rect` with `color` (alpha blended, or by `blend`; the colour enters straight).
    virtual void fillRect(const AffineTransform& world, const Rect& rect, const Color4B& color) = 0;
    virtual void fillRect(const AffineTransform& world, const Rect& rect, const Color4B& color,
                          const BlendFunc& blend) = 0;
    // Draws the `source` part of `image` (pixels, y down) into `rect`, tinted and faded by
    // `tint`; texels enter the blend premultiplied (BlendFunc::alphaPremultiplied() by default).
    virtual void drawImage(const AffineTransform& world, const Rect& rect, const ImageView& image,
                           const Rect& source, const Color4B& tint) = 0;
    virtual void drawImage(const AffineTransform& world, const Rect& rect, const ImageView& image,
                           const Rect& source, const Color4B& tint, const BlendFunc& blend) = 0;
    // A linear gradient over `rect` along `vector` (node space; (0, -1): `start` at the top).
    virtual void fillGradient(const AffineTransform& world, const Rect& rect, const Color4B& start,
                              const Color4B& end, const Vec2& vector) = 0;
    // A coverage mask (one byte a pixel, rows top first) stretched over `rect`, in `color`:
    // the one way text is drawn.
    virtual void drawMask(const AffineTransform& world, const Rect& rect, const uint8_t* coverage, int width,
                          int height, const Color4B& color) = 0;
    // Clip to `rect` until the matching popClip; nested clips intersect.
    virtual void pushClip(const AffineTransform& world, const Rect& rect) {}
    virtual void popClip() {}

    // Global-z passes (Node::drawTree): the tree is walked once a pass and a node draws only
    // in the pass of its effective global z. Outside drawTree every node draws.
    void beginPass(float globalZ) {
        passZ_ = globalZ;
        passing_ = true;
    }
    void endPasses() { passing_ = false; }
    bool drawsInPass(float globalZ) const { return !passing_ || globalZ == passZ_; }
    // The global z a node without its own inherits; kept by Node::visit while walking.
    float inheritedGlobalZ() const { return inheritedZ_; }
    void setInheritedGlobalZ(float z) { inheritedZ_ = z; }

private:
    float passZ_ = 0.f;
    bool passing_ = false;
    float inheritedZ_ = 0.f;
};

}  // namespace engine
