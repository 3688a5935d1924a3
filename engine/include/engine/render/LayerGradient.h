#pragma once

#include "engine/render/LayerColor.h"

namespace engine {

// A rectangle shaded from a start to an end colour along a direction (node space, y up):
// the start colour is on the side the vector points away from. The default vector (0, -1)
// puts the start colour at the top. Node opacity multiplies both ends' opacities.
class LayerGradient : public LayerColor {
public:
    ENGINE_CREATE_FUNC(LayerGradient)
    static LayerGradient* create(const Color4B& start, const Color4B& end);
    static LayerGradient* create(const Color4B& start, const Color4B& end, const Vec2& vector);

    bool init() override;
    virtual bool initWithColor(const Color4B& start, const Color4B& end, const Vec2& vector);
    using LayerColor::initWithColor;

    void setStartColor(const Color3B& color) { start_ = color; }
    const Color3B& getStartColor() const { return start_; }
    void setEndColor(const Color3B& color) { end_ = color; }
    const Color3B& getEndColor() const { return end_; }
    void setStartOpacity(uint8_t opacity) { startOpacity_ = opacity; }
    uint8_t getStartOpacity() const { return startOpacity_; }
    void setEndOpacity(uint8_t opacity) { endOpacity_ = opacity; }
    uint8_t getEndOpacity() const { return endOpacity_; }
    void setVector(const Vec2& vector) { vector_ = vector; }
    const Vec2& getVector() const { return vector_; }

    void draw(DrawContext& context, const AffineTransform& world) override;

private:
    Color3B start_ = Color3B::kBlack;
    Color3B end_ = Color3B::kBlack;
    uint8_t startOpacity_ = 255;
    uint8_t endOpacity_ = 255;
    Vec2 vector_{0.f, -1.f};
};

}  // namespace engine
