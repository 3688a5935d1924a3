#pragma once

#include <string>

#include "engine/render/BlendFunc.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

namespace engine {

// A node showing a rectangle of a texture at one texture pixel per point, tinted by its
// displayed colour and faded by its displayed opacity. Anchor point (0.5, 0.5) by default.
// A sprite without a texture draws nothing, unless given a texture rectangle: then it is a
// plain block of its colour. Factories return null when a named texture or frame cannot be found.
class Sprite : public Node {
public:
    ENGINE_CREATE_FUNC(Sprite)
    // From the texture cache (the file is loaded when needed).
    static Sprite* create(const std::string& filename);
    static Sprite* create(const std::string& filename, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const std::string& name);

    Sprite();
    ~Sprite() override;
    bool init() override;

    // Whole texture; content size follows. A name that cannot load leaves the sprite as it was
    // and returns false.
    bool setTexture(const std::string& filename);
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_; }
    // Texture pixels, origin at the top left; content size becomes the rectangle's size.
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return rect_; }
    void setSpriteFrame(SpriteFrame* frame);
    // False (sprite unchanged) when the frame cache has no such name.
    bool setSpriteFrame(const std::string& name);
    // The current texture and rectangle as a new frame (autoreleased), or null.
    SpriteFrame* getSpriteFrame() const;

    // BlendFunc::alphaPremultiplied() by default (texels enter the blend premultiplied).
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }
    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    bool isFlippedX() const { return flippedX_; }
    void setFlippedY(bool flipped) { flippedY_ = flipped; }
    bool isFlippedY() const { return flippedY_; }

    void draw(DrawContext& context, const AffineTransform& world) override;

private:
    Texture2D* texture_ = nullptr;  // retained
    Rect rect_;
    BlendFunc blend_ = BlendFunc::alphaPremultiplied();
    bool flippedX_ = false;
    bool flippedY_ = false;
};

}  // namespace engine
