/*
 * Fills a node's content rectangle with one colour. Both create functions end in the
 * three-argument initWithColor, which splits the given colour into node colour and opacity; draw
 * puts them together again from the displayed values. Without an explicit size the layer takes the
 * window's size at the time of the call.
 */
#include "engine/render/LayerColor.h"

#include "engine/render/SoftwareRenderer.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {
// Falls back to the renderer's default size as a whole when either side is zero or negative, so a
// window of 800 by 0 does not keep its 800.
Size windowSize() {
    Size s = Director::getInstance()->getWinSize();
    if (s.width <= 0.f || s.height <= 0.f)
        s = Size(SoftwareRenderer::kDefaultWidth, SoftwareRenderer::kDefaultHeight);
    return s;
}
}  // namespace

LayerColor* LayerColor::create(const Color4B& color) {
    auto* layer = new LayerColor();
    if (!layer->initWithColor(color)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new LayerColor();
    if (!layer->initWithColor(color, width, height)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerColor::init() {
    return initWithColor(Color4B(0, 0, 0, 0));
}

bool LayerColor::initWithColor(const Color4B& color) {
    const Size s = windowSize();
    return initWithColor(color, s.width, s.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Node::init()) return false;
    setColor(Color3B(color));
    // Alpha lives in the node's opacity, so a later setOpacity replaces it rather than scaling it.
    setOpacity(color.a);
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::draw(DrawContext& context, const AffineTransform& world) {
    const Size& size = getContentSize();
    if (size.width <= 0.f || size.height <= 0.f) return;
    context.fillRect(world, Rect(Vec2::kZero, size), Color4B(getDisplayedColor(), getDisplayedOpacity()));
}

}  // namespace engine
