/*
 * Wraps an interval action and bends its progress: the wrapper runs its own clock over the same
 * duration, and update() passes the curved value on to the inner action's update(). The inner
 * action is never stepped, so its own elapsed time does not drive it. Two macros generate create()
 * and ease() for each curve, with or without a rate.
 */
#include "engine/scene/ActionEase.h"

#include <cmath>

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979323846f;
}

ActionEase::~ActionEase() {
    safeRelease(inner_);
}

// Must succeed before the other methods run, since they use inner_ without a null check.
bool ActionEase::initWithAction(ActionInterval* inner) {
    if (!inner) return false;
    inner_ = inner;
    inner->retain();
    initWithDuration(inner->getDuration());
    return true;
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    // The end is pinned to exactly 1, so rounding in a curve cannot leave the inner action short
    // of its goal.
    inner_->update(t >= 1.f ? 1.f : ease(t));
}

#define ENGINE_DEFINE_EASE(Name, expr)           \
    Name* Name::create(ActionInterval* action) { \
        auto* e = new Name();                    \
        if (!e->initWithAction(action)) {        \
            delete e;                            \
            return nullptr;                      \
        }                                        \
        e->autorelease();                        \
        return e;                                \
    }                                            \
    float Name::ease(float t) const {            \
        return expr;                             \
    }

// The expression is expanded inside a const member function, so it can use both t and rate_. At t
// = 0.25 and rate 2, EaseIn gives 0.0625 and EaseOut gives 0.5.
#define ENGINE_DEFINE_RATE_EASE(Name, expr)                  \
    Name* Name::create(ActionInterval* action, float rate) { \
        auto* e = new Name();                                \
        if (!e->initWithAction(action)) {                    \
            delete e;                                        \
            return nullptr;                                  \
        }                                                    \
        e->rate_ = rate;                                     \
        e->autorelease();                                    \
        return e;                                            \
    }                                                        \
    float Name::ease(float t) const {                        \
        return expr;                                         \
    }

namespace {
float inOutRate(float t, float rate) {
    t *= 2.f;
    if (t < 1.f) return 0.5f * std::pow(t, rate);
    return 1.f - 0.5f * std::pow(2.f - t, rate);
}

// Four arcs of one parabola that meet at 1. Since 2.75 squared is 7.5625, the first arc reaches 1
// at t = 1/2.75; the later ones dip to 0.75, 0.9375 and 0.984375. Changing one constant alone
// opens a jump between the arcs.
float bounceOut(float t) {
    if (t < 1.f / 2.75f) return 7.5625f * t * t;
    if (t < 2.f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

float expInOut(float t) {
    // The ends need their own case because the formula only comes near them: at t = 0 it would
    // give about 0.0005.
    if (t <= 0.f || t >= 1.f) return t <= 0.f ? 0.f : 1.f;
    t *= 2.f;
    if (t < 1.f) return 0.5f * std::pow(2.f, 10.f * (t - 1.f));
    return 0.5f * (2.f - std::pow(2.f, -10.f * (t - 1.f)));
}

// Goes past the goal before settling: t = 0.5 gives about 1.09. The inner action must therefore
// cope with progress above 1.
float backOut(float t) {
    const float s = 1.70158f;
    t -= 1.f;
    return t * t * ((s + 1.f) * t + s) + 1.f;
}
}  // namespace

ENGINE_DEFINE_RATE_EASE(EaseIn, std::pow(t, rate_))
ENGINE_DEFINE_RATE_EASE(EaseOut, std::pow(t, 1.f / rate_))
ENGINE_DEFINE_RATE_EASE(EaseInOut, inOutRate(t, rate_))
ENGINE_DEFINE_EASE(EaseExponentialIn, t <= 0.f ? 0.f : std::pow(2.f, 10.f * (t - 1.f)))
ENGINE_DEFINE_EASE(EaseExponentialOut, t >= 1.f ? 1.f : 1.f - std::pow(2.f, -10.f * t))
ENGINE_DEFINE_EASE(EaseExponentialInOut, expInOut(t))
ENGINE_DEFINE_EASE(EaseSineIn, 1.f - std::cos(t * kPi / 2.f))
ENGINE_DEFINE_EASE(EaseSineOut, std::sin(t* kPi / 2.f))
ENGINE_DEFINE_EASE(EaseSineInOut, -0.5f * (std::cos(kPi * t) - 1.f))
ENGINE_DEFINE_EASE(EaseBackOut, backOut(t))
ENGINE_DEFINE_EASE(EaseBounceOut, bounceOut(t))

}  // namespace engine
