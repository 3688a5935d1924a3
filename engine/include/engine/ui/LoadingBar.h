#pragma once

#include <string>

#include "engine/ui/Picture.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

// A bar picture shown from one side up to `percent` of its width.
class LoadingBar : public Widget {
public:
    enum class Direction { Left, Right };  // Left: fills from the left edge

    ENGINE_CREATE_FUNC(LoadingBar)
    static LoadingBar* create(const std::string& file, float percent = 0.f);

    void loadTexture(const std::string& file, TextureResType type = TextureResType::Local);
    const std::string& getTextureFile() const { return picture_.name(); }
    // Clamped to 0..100; NaN counts as 0.
    void setPercent(float percent);
    float getPercent() const { return percent_; }
    void setDirection(Direction direction) { direction_ = direction; }
    Direction getDirection() const { return direction_; }

    void draw(DrawContext& context, const AffineTransform& world) override;

private:
    Picture picture_;
    float percent_ = 0.f;
    Direction direction_ = Direction::Left;
};

}  // namespace engine::ui
