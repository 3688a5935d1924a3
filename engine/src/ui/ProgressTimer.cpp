#include "engine/ui/ProgressTimer.h"

#include <new>

#include "UiDraw.h"
#include "engine/render/Sprite.h"

namespace engine::ui {

ProgressTimer::ProgressTimer() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

ProgressTimer* ProgressTimer::create(const std::string& file) {
    auto* p = new (std::nothrow) ProgressTimer();
    if (!p || !p->init()) {
        delete p;
        return nullptr;
    }
    p->setTextureFile(file);
    p->autorelease();
    return p;
}

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    if (sprite == nullptr) return nullptr;
    ProgressTimer* p = create(std::string());
    if (!p) return nullptr;
    p->picture_.assign(sprite->getTexture(), sprite->getTextureRect());
    p->setContentSize(p->picture_.size());
    return p;
}

void ProgressTimer::setTextureFile(const std::string& file) {
    if (picture_.load(file, false) && picture_.isLoaded()) setContentSize(picture_.size());
}

void ProgressTimer::setPercentage(float percent) {
    percent_ = clampPercent(percent);
}

void ProgressTimer::draw(DrawContext& context, const AffineTransform& world) {
    if (percent_ <= 0.f) return;
    const Size& s = getContentSize();
    Color3B c = getDisplayedColor();
    uint8_t o = getDisplayedOpacity();
    if (type_ == Type::Bar) {
        float f = percent_ / 100.f;
        float from = reverse_ ? 1.f - f : 0.f;
        picture_.drawPart(context, world, Rect(0.f, 0.f, s.width, s.height), Rect(from, 0.f, f, 1.f), c, o);
        return;
    }
    // Quarters swept so far, clockwise from the top: top-right, bottom-right, bottom-left, top-left.
    int quarters = static_cast<int>(percent_ / 25.f + 1e-4f);
    const Rect parts[4] = {Rect(0.5f, 0.5f, 0.5f, 0.5f), Rect(0.5f, 0.f, 0.5f, 0.5f),
                           Rect(0.f, 0.f, 0.5f, 0.5f), Rect(0.f, 0.5f, 0.5f, 0.5f)};
    for (int i = 0; i < quarters && i < 4; ++i) {
        int q = reverse_ ? 3 - i : i;
        picture_.drawPart(context, world, Rect(0.f, 0.f, s.width, s.height), parts[q], c, o);
    }
}

}  // namespace engine::ui
