/*
 * Paints a container's background, a solid colour or a gradient with a picture on top, and can
 * clip drawing to the container's own box. Setting one colour or a pair also picks the fill that
 * draw() uses, so the last call wins. visit() wraps the normal node traversal in a clip while
 * clipping is on.
 */
#include "engine/ui/Layout.h"

#include <algorithm>

#include "UiDraw.h"
#include "engine/scene/DrawContext.h"

namespace engine::ui {

Layout::Layout() {
    setAnchorPoint(Vec2(0.f, 0.f));
    ignoreSize_ = false;
}

void Layout::setBackGroundColor(const Color3B& color) {
    color_ = color;
    colorType_ = BackGroundColorType::Solid;
}

void Layout::setBackGroundColor(const Color3B& start, const Color3B& end) {
    startColor_ = start;
    endColor_ = end;
    colorType_ = BackGroundColorType::Gradient;
}

void Layout::setBackGroundImage(const std::string& file, TextureResType type) {
    backgroundImage_.load(file, type == TextureResType::Plist);
}

void Layout::visit(DrawContext& context, const AffineTransform& parentWorld) {
    if (!isVisible()) return;
    if (!clipping_) {
        Node::visit(context, parentWorld);
        return;
    }
    AffineTransform world = getNodeToParentTransform().concat(parentWorld);
    const Size& s = getContentSize();
    // The clip is given in this node's own space, hence the world transform, while Node::visit()
    // still gets parentWorld as in the unclipped path. Push and pop must stay paired.
    context.pushClip(world, Rect(0.f, 0.f, s.width, s.height));
    Node::visit(context, parentWorld);
    context.popClip();
}

void Layout::draw(DrawContext& context, const AffineTransform& world) {
    const Size& s = getContentSize();
    // Scales the fill's own opacity by the displayed one: 128 and 128 give 128 * 128 / 255 = 64.
    // The picture below ignores colorOpacity_.
    uint8_t alpha = static_cast<uint8_t>(colorOpacity_ * getDisplayedOpacity() / 255);
    if (colorType_ == BackGroundColorType::Solid) {
        context.fillRect(world, Rect(0.f, 0.f, s.width, s.height), Color4B(color_, alpha));
    } else if (colorType_ == BackGroundColorType::Gradient) {
        context.fillGradient(world, Rect(0.f, 0.f, s.width, s.height), Color4B(startColor_, alpha),
                             Color4B(endColor_, alpha), colorVector_);
    }
    backgroundImage_.draw(context, world, Rect(0.f, 0.f, s.width, s.height), getDisplayedColor(),
                          getDisplayedOpacity());
}

}  // namespace engine::ui
