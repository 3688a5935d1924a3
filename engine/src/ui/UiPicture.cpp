/*
 * Holds a texture and the rectangle of it to show, found by name in the sprite frame cache or the
 * texture cache, and draws it whole, in part, as nine slices or through a per-pixel mask. The
 * object owns one reference to texture_, taken in assign or load and dropped in clear. rect_
 * counts rows from the top while targets are in node space with y up, so the drawing code flips
 * the vertical axis. Without a texture the draw calls do nothing.
 */
#include "engine/ui/Picture.h"

#include <algorithm>
#include <cmath>
#include <vector>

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
    // The reference is taken before clear drops the old one, since both may be the same texture
    // and its last reference could go.
    if (texture) texture->retain();
    clear();
    // A texture handed in directly has no name, so a later load by name is not mistaken for a
    // repeat.
    name_.clear();
    spriteFrame_ = false;
    texture_ = texture;
    rect_ = texture ? rect : Rect();
}

bool Picture::load(const std::string& name, bool spriteFrame) {
    Texture2D* texture = nullptr;
    Rect rect;
    if (spriteFrame && !name.empty()) {
        SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        // A missing frame, or one without a texture, counts as a failed load; there is no fallback
        // to a file of that name.
        if (frame != nullptr && frame->getTexture() != nullptr) {
            texture = frame->getTexture();
            rect = frame->getRect();
        }
    } else if (!name.empty()) {
        // A picture added under this key (decoded bytes, a screenshot) wins over the file; the
        // name loaded again shows what the cache holds now (a newer screenshot).
        TextureCache* cache = TextureCache::getInstance();
        texture = cache->getTextureForKey(name);
        if (texture == nullptr) texture = cache->addImage(name);
        if (texture != nullptr)
            rect = Rect(0.f, 0.f, texture->getContentSize().width, texture->getContentSize().height);
    }
    // An equal name is not enough to skip the work: the cache may now hold another texture or
    // rectangle under it, so both are compared as well.
    if (name == name_ && spriteFrame == spriteFrame_ && texture_ != nullptr && texture == texture_ &&
        rect == rect_)
        return true;
    // The found texture may be the one already held, with only the rectangle or the name changed,
    // so it is retained before clear releases it.
    if (texture) texture->retain();
    clear();
    name_ = name;
    spriteFrame_ = spriteFrame;
    // An empty name is the way to unload and counts as success. An unknown name returns false, but
    // by then the previous picture is gone as well and name_ holds the new name.
    if (name.empty()) return true;
    if (texture == nullptr) return false;
    texture_ = texture;
    rect_ = rect;
    return true;
}

void Picture::draw(DrawContext& context, const AffineTransform& world, const Rect& rect, const Color3B& color,
                   uint8_t opacity, const BlendFunc& blend) const {
    drawPart(context, world, rect, Rect(0.f, 0.f, 1.f, 1.f), color, opacity, blend);
}

void Picture::drawPart(DrawContext& context, const AffineTransform& world, const Rect& rect, const Rect& part,
                       const Color3B& color, uint8_t opacity, const BlendFunc& blend) const {
    if (texture_ == nullptr || opacity == 0 || part.size.width <= 0.f || part.size.height <= 0.f) return;
    // part is given in fractions of the picture with its origin at the lower left, and the target
    // shrinks by the same fractions, which keeps the scale.
    Rect dst(rect.origin.x + rect.size.width * part.origin.x,
             rect.origin.y + rect.size.height * part.origin.y, rect.size.width * part.size.width,
             rect.size.height * part.size.height);
    // Source rows run top down, node space runs bottom up.
    float top = 1.f - part.getMaxY();
    // For a part with y = 0 and height 0.25, top is 0.75, so the lowest quarter of the source rows
    // is read.
    Rect src(rect_.origin.x + rect_.size.width * part.origin.x, rect_.origin.y + rect_.size.height * top,
             rect_.size.width * part.size.width, rect_.size.height * part.size.height);
    context.drawImage(world, dst, texture_->view(), src, Color4B(color, opacity), blend);
}

void Picture::drawNineSlice(DrawContext& context, const AffineTransform& world, const Rect& rect,
                            const Rect& centre, const Color3B& color, uint8_t opacity) const {
    if (texture_ == nullptr || opacity == 0) return;
    const float W = rect_.size.width, H = rect_.size.height;
    if (W <= 0.f || H <= 0.f || rect.size.width <= 0.f || rect.size.height <= 0.f) return;
    Rect c = centre;
    // A centre without area falls back to the middle third of the picture.
    if (c.size.width <= 0.f || c.size.height <= 0.f) c = Rect(W / 3.f, H / 3.f, W / 3.f, H / 3.f);
    // caps in picture points: left, right, top, bottom
    float l = std::clamp(c.origin.x, 0.f, W), r = std::clamp(W - c.getMaxX(), 0.f, W - l);
    // The second cap is limited to what the first leaves, so they cannot overlap: H = 30 and a
    // centre at y = 10 with height 10 give t = 10 and b = 10. The centre's y counts from the top.
    float t = std::clamp(c.origin.y, 0.f, H), b = std::clamp(H - c.getMaxY(), 0.f, H - t);
    // on screen, shrunk evenly when the rectangle cannot hold two caps
    const float sx = l + r > rect.size.width ? rect.size.width / (l + r) : 1.f;
    // Caps of 10 and 10 in a rectangle 15 high are scaled by 15 / 20 = 0.75; each becomes 7.5 high
    // and the middle row has no height left.
    const float sy = t + b > rect.size.height ? rect.size.height / (t + b) : 1.f;
    const float srcX[4] = {0.f, l, W - r, W};
    const float srcY[4] = {0.f, t, H - b, H};  // rows top down
    const float dstX[4] = {0.f, l * sx, rect.size.width - r * sx, rect.size.width};
    // The entries pair up with srcY, but their values fall from top to bottom. That is why a
    // cell's origin uses row + 1 and its height is dstY[row] - dstY[row + 1].
    const float dstY[4] = {rect.size.height, rect.size.height - t * sy, b * sy, 0.f};  // node space, y up
    const Color4B tint(color, opacity);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            Rect src(rect_.origin.x + srcX[col], rect_.origin.y + srcY[row], srcX[col + 1] - srcX[col],
                     srcY[row + 1] - srcY[row]);
            Rect dst(rect.origin.x + dstX[col], rect.origin.y + dstY[row + 1], dstX[col + 1] - dstX[col],
                     dstY[row] - dstY[row + 1]);
            // Drops cells without extent, such as a border with no cap or a middle squeezed to
            // nothing.
            if (src.size.width <= 0.f || src.size.height <= 0.f || dst.size.width <= 0.f ||
                dst.size.height <= 0.f)
                continue;
            context.drawImage(world, dst, texture_->view(), src, tint);
        }
}

void Picture::drawMasked(DrawContext& context, const AffineTransform& world, const Rect& rect,
                         const std::function<bool(float u, float v)>& keep, const Color3B& color,
                         uint8_t opacity) const {
    if (texture_ == nullptr || opacity == 0 || !keep) return;
    const ImageView view = texture_->view();
    const int x0 = static_cast<int>(std::lround(rect_.origin.x));
    const int y0 = static_cast<int>(std::lround(rect_.origin.y));
    const int w = static_cast<int>(std::lround(rect_.size.width));
    const int h = static_cast<int>(std::lround(rect_.size.height));
    // The pixels are read straight from memory below, so the rounded rectangle must lie wholly
    // inside the view; otherwise nothing is drawn.
    if (!view.pixels || w <= 0 || h <= 0 || x0 < 0 || y0 < 0 || x0 + w > view.width || y0 + h > view.height)
        return;
    // The texture's own pixels stay untouched: each call builds a masked copy of four bytes per
    // pixel, so the cost grows with the picture's area.
    std::vector<uint8_t> part(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        const uint8_t* in = view.pixels + static_cast<std::ptrdiff_t>(y0 + y) * view.stride + x0 * 4;
        uint8_t* out = part.data() + static_cast<std::size_t>(y) * w * 4;
        // keep is asked about pixel centres, with v growing upward: for h = 4 the top row gives 1
        // - 0.5 / 4 = 0.875.
        const float v = 1.f - (y + 0.5f) / h;
        for (int x = 0; x < w; ++x) {
            const bool shown = keep((x + 0.5f) / w, v);
            // A hidden pixel has all four bytes cleared, not just its alpha.
            for (int k = 0; k < 4; ++k) out[x * 4 + k] = shown ? in[x * 4 + k] : 0;
        }
    }
    context.drawImage(world, rect, ImageView{part.data(), w, h, w * 4},
                      Rect(0.f, 0.f, static_cast<float>(w), static_cast<float>(h)), Color4B(color, opacity));
}

}  // namespace engine::ui
