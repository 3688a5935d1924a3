#pragma once

#include "engine/scene/Node.h"

namespace engine {

// A filled rectangle of its content size (the window size unless given), in its colour and
// opacity, anchored at the bottom left.
class LayerColor : public Node {
public:
    ENGINE_CREATE_FUNC(LayerColor)
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);

    bool init() override;
    virtual bool initWithColor(const Color4B& color);
    virtual bool initWithColor(const Color4B& color, float width, float height);

    void changeWidth(float width) { setContentSize(Size(width, getContentSize().height)); }
    void changeHeight(float height) { setContentSize(Size(getContentSize().width, height)); }
    void changeWidthAndHeight(float width, float height) { setContentSize(Size(width, height)); }

    void draw(DrawContext& context, const AffineTransform& world) override;
};

}  // namespace engine
