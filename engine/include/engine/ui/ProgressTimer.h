#pragma once

#include <string>

#include "engine/scene/Node.h"
#include "engine/ui/Picture.h"

namespace engine {
class Sprite;
}

namespace engine::ui {

// Shows part of a picture by percentage: radial (a sweep clockwise from 12 o'clock) or bar
// (from the left), drawn to the percent (a radial sweep to the texel).
class ProgressTimer : public Node {
public:
    enum class Type { Radial, Bar };

    // Autoreleased; the content size follows the picture.
    static ProgressTimer* create(const std::string& file);
    // Shows the sprite's texture rectangle; null for a null sprite.
    static ProgressTimer* create(Sprite* sprite);
    ProgressTimer();

    void setTextureFile(const std::string& file);
    const std::string& getTextureFile() const { return picture_.name(); }
    void setType(Type type) { type_ = type; }
    Type getType() const { return type_; }
    // Clamped to 0..100; NaN counts as 0.
    void setPercentage(float percent);
    float getPercentage() const { return percent_; }
    void setReverseDirection(bool reverse) { reverse_ = reverse; }
    bool isReverseDirection() const { return reverse_; }

    void draw(DrawContext& context, const AffineTransform& world) override;

private:
    Picture picture_;
    Type type_ = Type::Radial;
    float percent_ = 0.f;
    bool reverse_ = false;
};

}  // namespace engine::ui
