/*
 * Pairs a texture with a rectangle on it and holds a reference to the texture until the frame is
 * destroyed.
 */
#include "engine/render/SpriteFrame.h"

#include "engine/render/TextureCache.h"

namespace engine {

SpriteFrame::~SpriteFrame() {
    safeRelease(texture_);
}

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect) {
    // A failed load passes null on, which createWithTexture turns into a null frame.
    return createWithTexture(TextureCache::getInstance()->addImage(filename), rect);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    if (!texture) return nullptr;
    auto* frame = new SpriteFrame();
    assignRef(frame->texture_, texture);
    frame->rect_ = rect;
    frame->autorelease();
    return frame;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture) {
    if (!texture) return nullptr;
    // Without a rectangle the frame covers the whole texture.
    return createWithTexture(texture, Rect(Vec2::kZero, texture->getContentSize()));
}

}  // namespace engine
