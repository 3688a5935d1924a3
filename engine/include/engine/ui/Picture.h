#pragma once

#include <functional>
#include <string>

#include "engine/base/Types.h"
#include "engine/render/BlendFunc.h"

namespace engine {
class DrawContext;
class Texture2D;
}  // namespace engine

namespace engine::ui {

// A picture a widget shows: a named texture (the texture cache's entry under that name
// first, else the file loaded into the cache) or a sprite frame, held (retained) while shown so
// that dropping unused textures leaves it alone.
class Picture {
public:
    Picture() = default;
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    // A texture (retained) and its rectangle (texture pixels, origin top left) with no name.
    void assign(Texture2D* texture, const Rect& rect);
    // Empty name: no picture. False (name kept, nothing to draw) when it cannot be loaded.
    bool load(const std::string& name, bool spriteFrame);
    const std::string& name() const { return name_; }
    bool isSpriteFrame() const { return spriteFrame_; }
    bool isLoaded() const { return texture_ != nullptr; }
    Texture2D* texture() const { return texture_; }
    // Points; zero when not loaded.
    Size size() const { return rect_.size; }

    // Stretched over `rect` (node space).
    void draw(DrawContext& context, const AffineTransform& world, const Rect& rect, const Color3B& color,
              uint8_t opacity, const BlendFunc& blend = BlendFunc::alphaPremultiplied()) const;
    // Only the part `part` (fractions 0..1 of the picture, y up) over the same part of `rect`.
    void drawPart(DrawContext& context, const AffineTransform& world, const Rect& rect, const Rect& part,
                  const Color3B& color, uint8_t opacity,
                  const BlendFunc& blend = BlendFunc::alphaPremultiplied()) const;

    // Nine-slice over `rect`: the corners keep their size, the edges stretch one way and the
    // centre both. `centre` is the stretching part in picture points (origin top left, as cap
    // insets are given); an empty one is the middle third each way. Corners shrink evenly when
    // `rect` is smaller than two of them.
    void drawNineSlice(DrawContext& context, const AffineTransform& world, const Rect& rect,
                       const Rect& centre, const Color3B& color, uint8_t opacity) const;
    // Stretched over `rect`, showing only the texels where `keep(u, v)` (0..1 over the
    // picture, v up) holds.
    void drawMasked(DrawContext& context, const AffineTransform& world, const Rect& rect,
                    const std::function<bool(float u, float v)>& keep, const Color3B& color,
                    uint8_t opacity) const;

private:
    void clear();

    std::string name_;
    bool spriteFrame_ = false;
    Texture2D* texture_ = nullptr;  // retained
    Rect rect_;                     // texture pixels, origin top left
};

}  // namespace engine::ui
