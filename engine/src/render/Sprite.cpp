/*
 * Shows a rectangle of a texture as a node. The create functions and setters all lead to
 * setTextureRect, which stores the source rectangle and makes its size the content size; draw then
 * stretches that rectangle over the current content size. Files and frame names are resolved
 * through the shared texture and frame caches.
 */
#include "engine/render/Sprite.h"

#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/DrawContext.h"

namespace engine {

namespace {
// Setup reports success, so a sprite whose picture can't be found is deleted and the caller gets
// null instead of an empty node.
template <typename Fn>
Sprite* make(Fn&& setup) {
    auto* sprite = new Sprite();
    if (!sprite->init() || !setup(sprite)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}
}  // namespace

Sprite::Sprite() = default;

Sprite::~Sprite() {
    safeRelease(texture_);
}

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

Sprite* Sprite::create(const std::string& filename) {
    return make([&](Sprite* s) { return s->setTexture(filename); });
}

Sprite* Sprite::create(const std::string& filename, const Rect& rect) {
    return make([&](Sprite* s) {
        // The texture has to come first, because setting it resets the rectangle to the whole
        // texture.
        if (!s->setTexture(filename)) return false;
        s->setTextureRect(rect);
        return true;
    });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return make([&](Sprite* s) {
        // setTexture accepts null and would leave an empty sprite, so the factory turns null away
        // itself.
        if (!texture) return false;
        s->setTexture(texture);
        return true;
    });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    return make([&](Sprite* s) {
        if (!texture) return false;
        s->setTexture(texture);
        s->setTextureRect(rect);
        return true;
    });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return make([&](Sprite* s) {
        if (!frame || !frame->getTexture()) return false;
        s->setSpriteFrame(frame);
        return true;
    });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    return createWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name));
}

bool Sprite::setTexture(const std::string& filename) {
    Texture2D* tex = TextureCache::getInstance()->addImage(filename);
    // On a failed load the sprite keeps its present texture and rectangle.
    if (!tex) return false;
    setTexture(tex);
    return true;
}

void Sprite::setTexture(Texture2D* texture) {
    // The reference taken here is given up in the destructor. A null texture also empties the
    // rectangle, so draw paints nothing until a new one is set.
    assignRef(texture_, texture);
    setTextureRect(texture ? Rect(Vec2::kZero, texture->getContentSize()) : Rect::kZero);
}

void Sprite::setTextureRect(const Rect& rect) {
    rect_ = rect;
    // Replaces any content size set earlier, so a custom size has to be set again after a change
    // of rectangle, texture or frame.
    setContentSize(rect.size);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    // A null frame is ignored and the current picture stays.
    if (!frame) return;
    assignRef(texture_, frame->getTexture());
    setTextureRect(frame->getRect());
}

bool Sprite::setSpriteFrame(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) return false;
    setSpriteFrame(frame);
    return true;
}

SpriteFrame* Sprite::getSpriteFrame() const {
    // Makes a new frame on each call, not the one once passed to setSpriteFrame; without a texture
    // the result is null.
    return SpriteFrame::createWithTexture(texture_, rect_);
}

void Sprite::draw(DrawContext& context, const AffineTransform& world) {
    if (rect_.size.width <= 0.f || rect_.size.height <= 0.f) return;
    const Size& size = getContentSize();
    if (!texture_) {
        // a texture rectangle without a texture: a plain block of the sprite's colour
        context.fillRect(world, Rect(Vec2::kZero, size), Color4B(getDisplayedColor(), getDisplayedOpacity()));
        return;
    }
    AffineTransform local = AffineTransform::kIdentity;
    // Mirrors inside the sprite's own box, x becoming width - x: at width 100, a point at 30 moves
    // to 70. Without the shift by the width the picture would land beside the node.
    if (flippedX_) local = AffineTransform{-1.f, 0.f, 0.f, 1.f, size.width, 0.f};
    if (flippedY_) local = local.concat(AffineTransform{1.f, 0.f, 0.f, -1.f, 0.f, size.height});
    // The mirroring is applied in the sprite's own coordinates, ahead of the world transform, so
    // position and rotation are unaffected by it.
    const AffineTransform full = local.concat(world);
    const Color4B tint(getDisplayedColor(), getDisplayedOpacity());
    const Rect dest(Vec2::kZero, size);
    context.drawImage(full, dest, texture_->view(), rect_, tint, blend_);
}

}  // namespace engine
