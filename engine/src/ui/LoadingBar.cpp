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
    file_ = file;
    type_ = type;
    if (!file.empty()) adaptSizeTo(pictureSize(file, type == TextureResType::Plist));
}

void LoadingBar::setPercent(float percent) { percent_ = clampPercent(percent); }

void LoadingBar::draw(DrawContext& context, const AffineTransform& world) {
    if (file_.empty() || percent_ <= 0.f) return;
    const Size& s = getContentSize();
    float f = percent_ / 100.f;
    float from = direction_ == Direction::Left ? 0.f : 1.f - f;
    drawPicturePart(context, world, Rect(0.f, 0.f, s.width, s.height), file_, type_ == TextureResType::Plist,
                    getDisplayedColor(), getDisplayedOpacity(), from, from + f);
}

}  // namespace engine::ui
