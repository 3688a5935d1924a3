/*
 * Reveals a picture by percentage, either as a straight bar or as a sweep around the centre. The
 * picture comes from a file or from a sprite's texture and sets the node's size. draw() shows
 * nothing at zero, cuts a slice for a bar, and masks by angle for a partial sweep.
 */
#include "engine/ui/ProgressTimer.h"

#include <cmath>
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
    // Builds an empty timer through the other create(), so init() and autorelease() happen there,
    // then hands it the sprite's texture and rectangle.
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
        // A reversed bar at 25 percent starts at 0.75 and ends at the right edge.
        float from = reverse_ ? 1.f - f : 0.f;
        picture_.drawPart(context, world, Rect(0.f, 0.f, s.width, s.height), Rect(from, 0.f, f, 1.f), c, o);
        return;
    }
    const Rect whole(0.f, 0.f, s.width, s.height);
    if (percent_ >= 100.f) {
        picture_.draw(context, world, whole, c, o);
        return;
    }
    // the sweep: clockwise from 12 o'clock about the centre (anticlockwise when reversed)
    constexpr float kTurn = 6.28318531f;
    const float sweep = percent_ / 100.f * kTurn;
    const bool reverse = reverse_;
    picture_.drawMasked(
        context, world, whole,
        [sweep, reverse](float u, float v) {
            // v grows upwards. At 50 percent the sweep is about 3.14: the middle of the right edge
            // has angle 1.57 and shows, while the left one has 4.71 and stays hidden. Reversing
            // swaps the two.
            float a = std::atan2(u - 0.5f, v - 0.5f);  // clockwise from the top, -pi..pi
            if (a < 0.f) a += kTurn;
            // Angle 0 stays 0, since a full turn would fail the test below and leave a gap along
            // the start line.
            if (reverse) a = a > 0.f ? kTurn - a : 0.f;
            return a < sweep;
        },
        c, o);
}

}  // namespace engine::ui
