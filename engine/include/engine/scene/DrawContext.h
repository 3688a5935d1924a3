#pragma once

#include <cstdint>

#include "engine/base/Types.h"

namespace engine {

// RGBA8 pixels, rows top to bottom, not owned.
struct ImageView {
    const uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;  // bytes per row
};

// What a node draws onto. The render module implements it; nodes of that module may downcast
// to the concrete context for richer operations. Coordinates: the node's own space, mapped to
// design space by `world`.
class DrawContext {
public:
    virtual ~DrawContext() = default;

    // Fills `rect` with `color` (alpha blended).
    virtual void fillRect(const AffineTransform& world, const Rect& rect, const Color4B& color) = 0;
    // Draws the `source` part of `image` (pixels, y down) into `rect`, tinted and faded by `tint`.
    virtual void drawImage(const AffineTransform& world, const Rect& rect, const ImageView& image,
                           const Rect& source, const Color4B& tint) = 0;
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
