/*
 * Fills its content rectangle with a blend between two colours along a direction vector. Setup
 * goes through LayerColor for the size and node state, then stores both end colours and their
 * alphas, which draw scales by the displayed opacity.
 */
#include "engine/render/LayerGradient.h"

#include "engine/scene/DrawContext.h"

namespace engine {

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end) {
    // The default direction is (0, -1), down the y-up node space.
    return create(start, end, Vec2(0.f, -1.f));
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end, const Vec2& vector) {
    auto* layer = new LayerGradient();
    if (!layer->initWithColor(start, end, vector)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerGradient::init() {
    return initWithColor(Color4B(0, 0, 0, 255), Color4B(0, 0, 0, 255), Vec2(0.f, -1.f));
}

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end, const Vec2& vector) {
    // The base gets alpha 255, not start.a, because start.a is kept in startOpacity_; passing it
    // here too would apply it twice in draw.
    if (!LayerColor::initWithColor(Color4B(start.r, start.g, start.b, 255))) return false;
    start_ = Color3B(start);
    end_ = Color3B(end);
    startOpacity_ = start.a;
    endOpacity_ = end.a;
    vector_ = vector;
    return true;
}

void LayerGradient::draw(DrawContext& context, const AffineTransform& world) {
    const Size& size = getContentSize();
    if (size.width <= 0.f || size.height <= 0.f) return;
    const unsigned opacity = getDisplayedOpacity();
    // A start alpha of 128 under an opacity of 128 gives 128 * 128 / 255 = 64. The node's
    // displayed colour is not mixed in.
    const Color4B start(start_, static_cast<uint8_t>(startOpacity_ * opacity / 255));
    const Color4B end(end_, static_cast<uint8_t>(endOpacity_ * opacity / 255));
    const Rect rect(Vec2::kZero, size);
    context.fillGradient(world, rect, start, end, vector_);
}

}  // namespace engine
