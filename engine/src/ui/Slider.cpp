/*
 * Turns touches on a bar into an integer value from 0 to maxPercent_ and draws the bar, its filled
 * part and the ball from that value. Touch phases arrive in onTouchPhase, which maps the position
 * with percentAt, stores the result in percent_ and reports it through fire. draw reads percent_
 * afresh on each call, so a new value needs no layout step.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "UiDraw.h"
#include "engine/scene/Touch.h"

namespace engine::ui {

Slider* Slider::create(const std::string& bar, const std::string& ball, TextureResType type) {
    Slider* s = create();
    if (!s) return nullptr;
    s->loadBarTexture(bar, type);
    s->loadSlidBallTextures(ball, "", "", type);
    return s;
}

bool Slider::init() {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    return true;
}

void Slider::loadBarTexture(const std::string& file, TextureResType type) {
    // The bar alone gives the slider its size, and only while ignoreSize_ holds; ball and progress
    // pictures are placed against that size in draw.
    if (bar_.load(file, type == TextureResType::Plist) && bar_.isLoaded()) adaptSizeTo(bar_.size());
}

void Slider::loadProgressBarTexture(const std::string& file, TextureResType type) {
    progress_.load(file, type == TextureResType::Plist);
}

void Slider::loadSlidBallTextures(const std::string& normal, const std::string& pressed,
                                  const std::string& disabled, TextureResType type) {
    bool frame = type == TextureResType::Plist;
    ball_.load(normal, frame);
    ballPressed_.load(pressed, frame);
    ballDisabled_.load(disabled, frame);
}

void Slider::setPercent(int percent) {
    // No event is fired from here, so the callback hears of value changes made by touch only.
    percent_ = std::clamp(percent, 0, maxPercent_);
}

void Slider::fire(EventType type) {
    if (!sliderCallback_) return;
    auto cb = sliderCallback_;
    // The callback may drop the last outside reference to the slider, so one is held until it
    // returns; the copy in cb lets it replace sliderCallback_ meanwhile.
    retain();
    cb(this, type);
    release();
}

int Slider::percentAt(const Vec2& worldPoint) const {
    float w = getContentSize().width;
    // Without a width there is no position to map; returning the current value makes onTouchPhase
    // see no change.
    if (w <= 0.f) return percent_;
    float x = convertToNodeSpace(worldPoint).x;
    // With a width of 200 and maxPercent_ 100, x = 50 gives 25, and x = 250 is clamped to 1 and
    // gives 100.
    return static_cast<int>(std::lround(std::clamp(x / w, 0.f, 1.f) * static_cast<float>(maxPercent_)));
}

void Slider::onTouchPhase(TouchEventType type, Touch* touch) {
    if (type == TouchEventType::Began) fire(EventType::OnSlideBallDown);
    if (type == TouchEventType::Began || type == TouchEventType::Moved) {
        int p = percentAt(touch->getLocation());
        // A drag that stays within the same whole step fires nothing.
        if (p != percent_) {
            percent_ = p;
            fire(EventType::OnPercentageChanged);
        }
    }
    if (type == TouchEventType::Ended) fire(EventType::OnSlideBallUp);
    if (type == TouchEventType::Canceled) fire(EventType::OnSlideBallCancel);
}

void Slider::draw(DrawContext& context, const AffineTransform& world) {
    const Size& s = getContentSize();
    Color3B c = getDisplayedColor();
    uint8_t o = getDisplayedOpacity();
    Rect r(0.f, 0.f, s.width, s.height);
    bar_.draw(context, world, r, c, o);
    float f = static_cast<float>(percent_) / static_cast<float>(maxPercent_);
    // The fraction crops target and source alike, so the progress picture is uncovered from the
    // left, not squeezed.
    if (f > 0.f) progress_.drawPart(context, world, r, Rect(0.f, 0.f, f, 1.f), c, o);
    const Picture& ball = !bright_ && ballDisabled_.isLoaded()      ? ballDisabled_
                          : highlighted_ && ballPressed_.isLoaded() ? ballPressed_
                                                                    : ball_;
    Size bs = ball.size();
    // The ball is centred on the value: width 200, f = 0.25 and a 20 wide ball give x = 50 - 10 =
    // 40. At both ends half of it hangs over the bar.
    ball.draw(context, world,
              Rect(s.width * f - bs.width / 2, (s.height - bs.height) / 2, bs.width, bs.height), c, o);
}

}  // namespace engine::ui
