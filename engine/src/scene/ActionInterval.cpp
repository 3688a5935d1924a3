/*
 * Runs actions over time by turning elapsed seconds into progress from 0 to 1 and handing that to
 * update(). Composites (sequence, spawn, repeat) translate their own progress back into seconds
 * and drive their children through startWithTarget(), update() and stop(), without stepping them.
 * RepeatForever is the exception: it steps its child on the child's own clock. The node actions
 * read their starting values in startWithTarget(), so one action object can be run again from
 * wherever the node then is.
 */
#include "engine/scene/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

namespace {
// Slack in seconds when comparing times, so that summed float ticks that fall a hair short still
// count as reaching the end.
constexpr double kEps = 1e-5;

template <typename T>
T* finish(T* action) {
    action->autorelease();
    return action;
}

// Null entries are dropped, so the composites can use their children unchecked. An action listed
// twice is retained twice, matching the one release per entry in the destructors.
void retainAll(std::vector<FiniteTimeAction*>& out, const std::vector<FiniteTimeAction*>& in) {
    for (FiniteTimeAction* a : in)
        if (a) {
            a->retain();
            out.push_back(a);
        }
}

// Easing can push t past 1, so the value is clamped before the cast, which would otherwise wrap:
// 100 to 250 at t = 1.09 is about 264 and becomes 255. Halfway from 0 to 255 is 127.5, which
// rounds to 128.
uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
    float v = a + (static_cast<float>(b) - a) * t;
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}
}  // namespace

// ---- ActionInterval

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0.0;
}

void ActionInterval::step(float dt) {
    elapsed_ += dt;
    float t = 1.f;
    // A duration of zero skips the division and goes straight to 1. The last tick also gives
    // exactly 1, however far it overshoots.
    if (duration_ > 0.f && elapsed_ + kEps < duration_)
        t = static_cast<float>(std::max(0.0, elapsed_ / duration_));
    update(t);
}

bool ActionInterval::isDone() const {
    return elapsed_ + kEps >= duration_;
}

DelayTime* DelayTime::create(float seconds) {
    auto* a = new DelayTime();
    a->initWithDuration(seconds);
    return finish(a);
}

// ---- Sequence

Sequence* Sequence::createWithVector(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new Sequence();
    retainAll(s->actions_, actions);
    double t = 0.0;
    // starts_ holds the second at which each child begins: durations 1, 2 and 0.5 give starts 0, 1
    // and 3 and a total of 3.5. update() relies on both vectors having the same length.
    for (FiniteTimeAction* a : s->actions_) {
        s->starts_.push_back(t);
        t += a->getDuration();
    }
    s->initWithDuration(static_cast<float>(t));
    return finish(s);
}

Sequence::~Sequence() {
    for (FiniteTimeAction* a : actions_) a->release();
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::stop() {
    // Only a child that has been started and not yet finished is stopped; finished ones were
    // already stopped in update().
    if (current_ < actions_.size() && currentStarted_) actions_[current_]->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

// One call can finish several children, so a long tick skips none of them. With durations 1 and 2,
// t = 0.5 is second 1.5: the first child gets 1 and is stopped, and the second is started and gets
// 0.25. Progress that moves backwards does not reopen finished children.
void Sequence::update(float t) {
    const double now = static_cast<double>(t) * duration_;
    // Copied because a stop() of this action during a child's update clears target_.
    Node* target = target_;
    while (current_ < actions_.size()) {
        FiniteTimeAction* a = actions_[current_];
        if (!currentStarted_) {
            a->startWithTarget(target);
            currentStarted_ = true;
        }
        const double d = a->getDuration();
        const double end = starts_[current_] + d;
        // At t = 1 every remaining child is finished whatever the rounding says. A child of no
        // length also ends here, which keeps the division below away from zero.
        if (t >= 1.f || now + kEps >= end) {
            a->update(1.f);
            a->stop();
            ++current_;
            currentStarted_ = false;
            continue;
        }
        a->update(static_cast<float>(std::max(0.0, (now - starts_[current_]) / d)));
        break;
    }
}

// ---- Spawn

Spawn* Spawn::createWithVector(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new Spawn();
    retainAll(s->actions_, actions);
    float d = 0.f;
    // The longest child sets the length; shorter ones end early and then rest.
    for (FiniteTimeAction* a : s->actions_) d = std::max(d, a->getDuration());
    // State per child: 0 not started, 1 running, 2 finished. Finished children are skipped until
    // the next start.
    s->state_.assign(s->actions_.size(), 0);
    s->initWithDuration(d);
    return finish(s);
}

Spawn::~Spawn() {
    for (FiniteTimeAction* a : actions_) a->release();
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    std::fill(state_.begin(), state_.end(), 0);
}

void Spawn::stop() {
    for (std::size_t i = 0; i < actions_.size(); ++i)
        if (state_[i] == 1) actions_[i]->stop();
    std::fill(state_.begin(), state_.end(), 0);
    ActionInterval::stop();
}

void Spawn::update(float t) {
    // Children share one clock that begins at 0. With durations 1 and 4, t = 0.5 is second 2: the
    // first is finished and the second gets 0.5.
    const double now = static_cast<double>(t) * duration_;
    Node* target = target_;
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (state_[i] == 2) continue;
        FiniteTimeAction* a = actions_[i];
        if (state_[i] == 0) {
            a->startWithTarget(target);
            state_[i] = 1;
        }
        const double d = a->getDuration();
        if (t >= 1.f || now + kEps >= d) {
            a->update(1.f);
            a->stop();
            state_[i] = 2;
        } else {
            a->update(static_cast<float>(now / d));
        }
    }
}

// ---- Repeat

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) return nullptr;
    auto* r = new Repeat();
    r->inner_ = action;
    action->retain();
    r->times_ = times;
    // With times at 0 the duration is 0 and update() never enters its loop, so the inner action is
    // not even started.
    r->initWithDuration(action->getDuration() * static_cast<float>(times));
    return finish(r);
}

Repeat::~Repeat() {
    safeRelease(inner_);
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    count_ = 0;
    started_ = false;
}

void Repeat::stop() {
    if (started_) inner_->stop();
    started_ = false;
    ActionInterval::stop();
}

void Repeat::update(float t) {
    const double now = static_cast<double>(t) * duration_;
    const double d = inner_->getDuration();
    Node* target = target_;
    while (count_ < times_) {
        if (!started_) {
            inner_->startWithTarget(target);
            started_ = true;
        }
        // With a 2 second action repeated 3 times, t = 0.5 is second 3: round 0 is finished and
        // round 1 gets 0.5. Each round is stopped and started anew, so relative actions add up
        // from round to round.
        if (t >= 1.f || now + kEps >= (count_ + 1) * d) {
            inner_->update(1.f);
            inner_->stop();
            ++count_;
            started_ = false;
            continue;
        }
        inner_->update(static_cast<float>(std::max(0.0, (now - count_ * d) / d)));
        break;
    }
}

// ---- RepeatForever

RepeatForever* RepeatForever::create(ActionInterval* action) {
    // No duration is set here, since the rounds are timed by the inner action itself.
    if (!action) return nullptr;
    auto* r = new RepeatForever();
    r->inner_ = action;
    action->retain();
    return finish(r);
}

RepeatForever::~RepeatForever() {
    safeRelease(inner_);
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    inner_->stop();
    ActionInterval::stop();
}

void RepeatForever::step(float dt) {
    elapsed_ += dt;
    Node* target = target_;
    inner_->step(dt);
    // A round that ends inside this tick restarts with the time left over; a round of no
    // length runs once per tick.
    for (int guard = 0; inner_->isDone() && guard < 1000; ++guard) {
        // Must be read before the restart, which sets the inner clock back to 0. With a 0.5 second
        // action and a tick of 1.2, the leftovers are 0.7 and then 0.2, so the third round stands
        // at 0.2. The guard caps the restarts in one tick.
        const double over = inner_->getElapsed() - inner_->getDuration();
        inner_->stop();
        inner_->startWithTarget(target);
        if (inner_->getDuration() <= 0.f) break;
        inner_->step(static_cast<float>(std::max(0.0, over)));
    }
}

// ---- Move

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* a = new MoveBy();
    a->initWithDuration(duration);
    a->delta_ = delta;
    return finish(a);
}

// Without a target the start falls back to the origin, and update() does nothing.
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target ? target->getPosition() : Vec2();
}

void MoveBy::update(float t) {
    if (!target_) return;
    // Moves made meanwhile by others (another action, the owner) add up with this one.
    start_ += target_->getPosition() - previous_;
    // previous_ is what this action last wrote, so any difference from it is someone else's move.
    // With delta 100, the node stands at 50 at t = 0.5; pushed by 10 to 60, start_ becomes 10 and
    // the move ends at 110.
    previous_ = start_ + delta_ * t;
    target_->setPosition(previous_);
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* a = new MoveTo();
    a->initWithDuration(duration);
    a->end_ = position;
    return finish(a);
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // Needs start_ from the base call, so the order matters. Moves made by others during the run
    // shift the landing point too, since only the delta is fixed.
    delta_ = end_ - start_;
}

// ---- Jump

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    auto* a = new JumpBy();
    a->initWithDuration(duration);
    a->delta_ = delta;
    a->height_ = height;
    // At least one jump, whatever was asked for.
    a->jumps_ = jumps > 0 ? jumps : 1;
    return finish(a);
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target ? target->getPosition() : Vec2();
}

void JumpBy::update(float t) {
    if (!target_) return;
    float frac = std::fmod(t * static_cast<float>(jumps_), 1.f);
    if (t >= 1.f) frac = 0.f;
    // A parabola over each jump, zero at both ends and equal to height_ in the middle. With 2
    // jumps, t = 0.25 is halfway through the first: height 40 gives a hop of 40. At frac 0.25 it
    // is 30.
    const float hop = height_ * 4.f * frac * (1.f - frac);
    // Folds in outside moves as MoveBy does; previous_ includes the hop, so the hop is not
    // mistaken for one.
    start_ += target_->getPosition() - previous_;
    previous_ = start_ + Vec2(delta_.x * t, delta_.y * t + hop);
    target_->setPosition(previous_);
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    auto* a = new JumpTo();
    a->initWithDuration(duration);
    a->end_ = position;
    a->height_ = height;
    a->jumps_ = jumps > 0 ? jumps : 1;
    return finish(a);
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    delta_ = end_ - start_;
}

// ---- Scale

ScaleTo* ScaleTo::create(float duration, float sx, float sy) {
    auto* a = new ScaleTo();
    a->initWithDuration(duration);
    a->endX_ = sx;
    a->endY_ = sy;
    return finish(a);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) {
        startX_ = target->getScaleX();
        startY_ = target->getScaleY();
    }
}

void ScaleTo::update(float t) {
    // Written from the stored start, so scale changes made by others during the run are
    // overwritten.
    if (target_) target_->setScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
}

ScaleBy* ScaleBy::create(float duration, float fx, float fy) {
    auto* a = new ScaleBy();
    a->initWithDuration(duration);
    a->factorX_ = fx;
    a->factorY_ = fy;
    return finish(a);
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // The factors apply to the scale at start: a node at 2 with factor 1.5 ends at 3, and a second
    // run takes it to 4.5.
    endX_ = startX_ * factorX_;
    endY_ = startY_ * factorY_;
}

// ---- Rotate

RotateTo* RotateTo::create(float duration, float degrees) {
    auto* a = new RotateTo();
    a->initWithDuration(duration);
    a->end_ = degrees;
    return finish(a);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target ? target->getRotation() : 0.f;
    // Picks the shorter way round. From 350 to 10 the difference is -340, which becomes +20, so
    // the node ends at 370 rather than 10: the same direction, but not the same number.
    diff_ = std::fmod(end_ - start_, 360.f);
    if (diff_ > 180.f) diff_ -= 360.f;
    if (diff_ < -180.f) diff_ += 360.f;
}

void RotateTo::update(float t) {
    if (target_) target_->setRotation(t >= 1.f ? start_ + diff_ : start_ + diff_ * t);
}

RotateBy* RotateBy::create(float duration, float degrees) {
    auto* a = new RotateBy();
    a->initWithDuration(duration);
    a->delta_ = degrees;
    return finish(a);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target ? target->getRotation() : 0.f;
}

void RotateBy::update(float t) {
    // The angle is not reduced, so a delta of 720 makes two full turns.
    if (target_) target_->setRotation(start_ + delta_ * t);
}

// ---- Fade and tint

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* a = new FadeTo();
    a->initWithDuration(duration);
    a->end_ = opacity;
    return finish(a);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Fades start from the opacity the node has at that moment, so a half-faded node does not
    // jump.
    start_ = target ? target->getOpacity() : 255;
}

void FadeTo::update(float t) {
    if (target_) target_->setOpacity(lerpByte(start_, end_, t));
}

FadeIn* FadeIn::create(float duration) {
    auto* a = new FadeIn();
    a->initWithDuration(duration);
    a->end_ = 255;
    return finish(a);
}

FadeOut* FadeOut::create(float duration) {
    auto* a = new FadeOut();
    a->initWithDuration(duration);
    a->end_ = 0;
    return finish(a);
}

TintTo* TintTo::create(float duration, const Color3B& color) {
    auto* a = new TintTo();
    a->initWithDuration(duration);
    a->end_ = color;
    return finish(a);
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) start_ = target->getColor();
}

void TintTo::update(float t) {
    // Each channel is blended and rounded on its own.
    if (target_)
        target_->setColor(Color3B(lerpByte(start_.r, end_.r, t), lerpByte(start_.g, end_.g, t),
                                  lerpByte(start_.b, end_.b, t)));
}

// ---- Bezier

namespace {
// Cubic Bezier on one axis. The weights sum to 1; at t = 0.5 they are 0.125, 0.375, 0.375 and
// 0.125, while t = 0 gives a and t = 1 gives d.
float bezier(float a, float b, float c, float d, float t) {
    const float u = 1.f - t;
    return u * u * u * a + 3.f * t * u * u * b + 3.f * t * t * u * c + t * t * t * d;
}
}  // namespace

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
    auto* a = new BezierBy();
    a->initWithDuration(duration);
    a->config_ = config;
    return finish(a);
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target ? target->getPosition() : Vec2();
    // update() reads this copy, which lets BezierTo rewrite it on each start while config_ keeps
    // the values given at creation.
    relative_ = config_;
}

void BezierBy::update(float t) {
    if (!target_) return;
    const BezierConfig& c = relative_;
    // The curve begins at 0 and is added to start_. Unlike MoveBy, moves made by others meanwhile
    // are overwritten.
    target_->setPosition(start_ +
                         Vec2(bezier(0.f, c.controlPoint1.x, c.controlPoint2.x, c.endPosition.x, t),
                              bezier(0.f, c.controlPoint1.y, c.controlPoint2.y, c.endPosition.y, t)));
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    auto* a = new BezierTo();
    a->initWithDuration(duration);
    a->config_ = config;
    return finish(a);
}

void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    // Absolute points become offsets from the start, so an end of 100 reached from 30 is stored as
    // 70. This has to follow the base call, which sets start_ and resets the copy.
    relative_.controlPoint1 = config_.controlPoint1 - start_;
    relative_.controlPoint2 = config_.controlPoint2 - start_;
    relative_.endPosition = config_.endPosition - start_;
}

}  // namespace engine
