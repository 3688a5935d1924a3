/*
 * Builds the sprite and colour layer nodes that a scene description asks for. A sprite whose
 * picture can't be made is logged and replaced by an empty one, while the layers are created
 * straight from the described colours.
 */
#include "ReaderKinds.h"

#include "engine/base/Log.h"
#include "engine/render/LayerColor.h"
#include "engine/render/LayerGradient.h"
#include "engine/render/Sprite.h"

namespace engine::ui {

Node* makeSprite(const SceneNodeDesc& d) {
    Sprite* s = nullptr;
    // A frame name wins over a texture when both are given.
    if (!d.frame.empty())
        s = Sprite::createWithSpriteFrameName(d.frame);
    else if (!d.texture.empty())
        s = Sprite::create(d.texture);
    if (s == nullptr) {
        // Keep the node so that names and timelines still find it.
        if (!d.frame.empty() || !d.texture.empty())
            Log::instance().write(LogPriority::Error, "engine",
                                  "scene sprite \"" + d.name + "\": no picture \"" +
                                      (d.frame.empty() ? d.texture : d.frame) + "\"");
        s = Sprite::create();
    }
    return s;
}

Node* makeLayerColor(const SceneNodeDesc& d) {
    return LayerColor::create(
        Color4B(Color3B(d.color[0], d.color[1], d.color[2]), static_cast<uint8_t>(d.opacity)));
}

Node* makeLayerGradient(const SceneNodeDesc& d) {
    Color4B start(Color3B(d.startColor[0], d.startColor[1], d.startColor[2]),
                  static_cast<uint8_t>(d.startOpacity));
    // The gradient's two ends have opacities of their own; d.opacity is not used here.
    Color4B end(Color3B(d.endColor[0], d.endColor[1], d.endColor[2]), static_cast<uint8_t>(d.endOpacity));
    return LayerGradient::create(start, end, Vec2(d.vector[0], d.vector[1]));
}

}  // namespace engine::ui
