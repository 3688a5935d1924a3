/*
 * Shows a slice of a picture in proportion to a percentage, growing from the left or from the
 * right. A picture that loads also sets the widget's size, and draw() turns the stored percentage
 * into a fraction of that picture.
 */
#include "engine/ui/LoadingBar.h"

#include <algorithm>
#include <cmath>

#include "UiDraw.h"

namespace engine::ui {

LoadingBar* LoadingBar::create(const std::string& file, float percent) {
    LoadingBar* b = create();
    if (!b) return nullptr;
    b->loadTexture(file);
    b->setPercent(percent);
    return b;
}

void LoadingBar::loadTexture(const std::string& file, TextureResType type) {
    if (picture_.load(file, type == TextureResType::Plist) && picture_.isLoaded())
        adaptSizeTo(picture_.size());
}

void LoadingBar::setPercent(float percent) {
    percent_ = clampPercent(percent);
}

void LoadingBar::draw(DrawContext& context, const AffineTransform& world) {
    if (percent_ <= 0.f) return;
    const Size& s = getContentSize();
    float f = percent_ / 100.f;
    // At 30 percent a bar that grows from the right starts at 0.7 and spans 0.3, so its slice ends
    // at the right edge.
    float from = direction_ == Direction::Left ? 0.f : 1.f - f;
    picture_.drawPart(context, world, Rect(0.f, 0.f, s.width, s.height), Rect(from, 0.f, f, 1.f),
                      getDisplayedColor(), getDisplayedOpacity());
}

}  // namespace engine::ui
