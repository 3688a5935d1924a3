#pragma once

#include <string>

#include "engine/ui/Picture.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

// A rectangular panel: optional background (solid colour, gradient or picture), optional
// clipping of its children (drawing and touches), and, when touch enabled, a touch shield
// that claims touches on its rectangle (swallowing them unless told not to).
class Layout : public Widget {
public:
    enum class BackGroundColorType { None, Solid, Gradient };

    ENGINE_CREATE_FUNC(Layout)
    Layout();

    void setClippingEnabled(bool enabled) { clipping_ = enabled; }
    bool isClippingEnabled() const { return clipping_; }

    void setBackGroundColorType(BackGroundColorType type) { colorType_ = type; }
    BackGroundColorType getBackGroundColorType() const { return colorType_; }
    // Solid colour; sets the type to Solid.
    void setBackGroundColor(const Color3B& color);
    // Gradient from `start` to `end` along the colour vector; sets the type to Gradient.
    void setBackGroundColor(const Color3B& start, const Color3B& end);
    const Color3B& getBackGroundColor() const { return color_; }
    const Color3B& getBackGroundStartColor() const { return startColor_; }
    const Color3B& getBackGroundEndColor() const { return endColor_; }
    void setBackGroundColorOpacity(uint8_t opacity) { colorOpacity_ = opacity; }
    uint8_t getBackGroundColorOpacity() const { return colorOpacity_; }
    // Direction the gradient runs; (0, -1) is top to bottom.
    void setBackGroundColorVector(const Vec2& vector) { colorVector_ = vector; }
    const Vec2& getBackGroundColorVector() const { return colorVector_; }
    void setBackGroundImage(const std::string& file, TextureResType type = TextureResType::Local);
    const std::string& getBackGroundImageFile() const { return backgroundImage_.name(); }

    void visit(DrawContext& context, const AffineTransform& parentWorld) override;
    void draw(DrawContext& context, const AffineTransform& world) override;

private:
    bool clipping_ = false;
    BackGroundColorType colorType_ = BackGroundColorType::None;
    Color3B color_{255, 255, 255};
    Color3B startColor_{255, 255, 255};
    Color3B endColor_{0, 0, 0};
    uint8_t colorOpacity_ = 255;
    Vec2 colorVector_{0.f, -1.f};
    Picture backgroundImage_;
};

}  // namespace engine::ui
