#include "engine/ui/ProgressTimer.h"

#include <new>

#include "UiDraw.h"

namespace engine::ui {

ProgressTimer::ProgressTimer() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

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

void ProgressTimer::setTextureFile(const std::string& file) {
    file_ = file;
    if (!file.empty()) setContentSize(pictureSize(file, false));
}

void ProgressTimer::setPercentage(float percent) { percent_ = clampPercent(percent); }

void ProgressTimer::draw(DrawContext& context, const AffineTransform& world) {
    if (file_.empty() || percent_ <= 0.f) return;
    const Size& s = getContentSize();
    Color3B c = getDisplayedColor();
    uint8_t o = getDisplayedOpacity();
    if (type_ == Type::Bar) {
        float f = percent_ / 100.f;
        float from = reverse_ ? 1.f - f : 0.f;
        drawPicturePart(context, world, Rect(0.f, 0.f, s.width, s.height), file_, false, c, o, from, from + f);
        return;
    }
    // Quarters swept so far, clockwise from the top: top-right, bottom-right, bottom-left, top-left.
    int quarters = static_cast<int>(percent_ / 25.f + 1e-4f);
    const float hw = s.width / 2, hh = s.height / 2;
    const float fx[4] = {0.5f, 0.5f, 0.f, 0.f};
    const Rect cw[4] = {Rect(hw, hh, hw, hh), Rect(hw, 0.f, hw, hh), Rect(0.f, 0.f, hw, hh), Rect(0.f, hh, hw, hh)};
    for (int i = 0; i < quarters && i < 4; ++i) {
        int q = reverse_ ? 3 - i : i;
        // drawPicturePart takes columns; the rows come from the rectangle's place.
        drawPicturePart(context, world, Rect(0.f, cw[q].getMinY(), s.width, hh), file_, false, c, o, fx[q], fx[q] + 0.5f);
    }
}

}  // namespace engine::ui
