#include "engine/ui/Picture.h"

#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/DrawContext.h"

namespace engine::ui {

Picture::~Picture() {
    clear();
}

void Picture::clear() {
    safeRelease(texture_);
    texture_ = nullptr;
    rect_ = Rect();
}

void Picture::assign(Texture2D* texture, const Rect& rect) {
    if (texture) texture->retain();
    clear();
    name_.clear();
    spriteFrame_ = false;
    texture_ = texture;
    rect_ = texture ? rect : Rect();
}

bool Picture::load(const std::string& name, bool spriteFrame) {
    if (name == name_ && spriteFrame == spriteFrame_ && texture_ != nullptr) return true;
    clear();
    name_ = name;
    spriteFrame_ = spriteFrame;
    if (name.empty()) return true;
    Texture2D* texture = nullptr;
    Rect rect;
    if (spriteFrame) {
        SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        if (frame == nullptr || frame->getTexture() == nullptr) return false;
        texture = frame->getTexture();
        rect = frame->getRect();
    } else {
        // A picture added under this key (decoded bytes, a screenshot) wins over the file.
        TextureCache* cache = TextureCache::getInstance();
        texture = cache->getTextureForKey(name);
        if (texture == nullptr) texture = cache->addImage(name);
        if (texture == nullptr) return false;
        rect = Rect(0.f, 0.f, texture->getContentSize().width, texture->getContentSize().height);
    }
    texture->retain();
    texture_ = texture;
    rect_ = rect;
    return true;
}

void Picture::draw(DrawContext& context, const AffineTransform& world, const Rect& rect, const Color3B& color,
                   uint8_t opacity) const {
    drawPart(context, world, rect, Rect(0.f, 0.f, 1.f, 1.f), color, opacity);
}

void Picture::drawPart(DrawContext& context, const AffineTransform& world, const Rect& rect, const Rect& part,
                       const Color3B& color, uint8_t opacity) const {
    if (texture_ == nullptr || opacity == 0 || part.size.width <= 0.f || part.size.height <= 0.f) return;
    Rect dst(rect.origin.x + rect.size.width * part.origin.x,
             rect.origin.y + rect.size.height * part.origin.y, rect.size.width * part.size.width,
             rect.size.height * part.size.height);
    // Source rows run top down, node space runs bottom up.
    float top = 1.f - part.getMaxY();
    Rect src(rect_.origin.x + rect_.size.width * part.origin.x, rect_.origin.y + rect_.size.height * top,
             rect_.size.width * part.size.width, rect_.size.height * part.size.height);
    context.drawImage(world, dst, texture_->view(), src, Color4B(color, opacity));
}

}  // namespace engine::ui
