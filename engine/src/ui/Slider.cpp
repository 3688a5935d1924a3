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
    bar_ = file;
    type_ = type;
    if (!file.empty()) adaptSizeTo(pictureSize(file, type == TextureResType::Plist));
}

void Slider::loadProgressBarTexture(const std::string& file, TextureResType type) {
    progress_ = file;
    type_ = type;
}

void Slider::loadSlidBallTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                                  TextureResType type) {
    ball_ = normal;
    ballPressed_ = pressed;
    ballDisabled_ = disabled;
    type_ = type;
}

void Slider::setPercent(int percent) { percent_ = std::clamp(percent, 0, maxPercent_); }

void Slider::fire(EventType type) {
    if (!sliderCallback_) return;
    auto cb = sliderCallback_;
    retain();
    cb(this, type);
    release();
}

int Slider::percentAt(const Vec2& worldPoint) const {
    float w = getContentSize().width;
    if (w <= 0.f) return percent_;
    float x = convertToNodeSpace(worldPoint).x;
    return static_cast<int>(std::lround(std::clamp(x / w, 0.f, 1.f) * static_cast<float>(maxPercent_)));
}

void Slider::onTouchPhase(TouchEventType type, Touch* touch) {
    if (type == TouchEventType::Began) fire(EventType::OnSlideBallDown);
    if (type == TouchEventType::Began || type == TouchEventType::Moved) {
        int p = percentAt(touch->getLocation());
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
    bool frame = type_ == TextureResType::Plist;
    Color3B c = getDisplayedColor();
    uint8_t o = getDisplayedOpacity();
    Rect r(0.f, 0.f, s.width, s.height);
    if (!bar_.empty()) drawPicture(context, world, r, bar_, frame, c, o);
    float f = static_cast<float>(percent_) / static_cast<float>(maxPercent_);
    if (!progress_.empty() && f > 0.f) drawPicturePart(context, world, r, progress_, frame, c, o, 0.f, f);
    const std::string& ball = !bright_ && !ballDisabled_.empty() ? ballDisabled_
                              : highlighted_ && !ballPressed_.empty() ? ballPressed_ : ball_;
    if (!ball.empty()) {
        Size bs = pictureSize(ball, frame);
        drawPicture(context, world, Rect(s.width * f - bs.width / 2, (s.height - bs.height) / 2, bs.width, bs.height), ball,
                    frame, c, o);
    }
}

}  // namespace engine::ui
