/*
 * Keeps the node an action works on between start and stop, and wraps a retained action in Speed,
 * which passes every call on and changes only the time given to step().
 */
#include "engine/scene/Action.h"

#include "engine/scene/Node.h"

namespace engine {

void Action::startWithTarget(Node* target) {
    target_ = target;
    originalTarget_ = target;
}

void Action::stop() {
    target_ = nullptr;
}

Speed* Speed::create(Action* inner, float speed) {
    if (!inner) return nullptr;
    auto* s = new Speed();
    s->inner_ = inner;
    inner->retain();
    s->speed_ = speed;
    s->autorelease();
    return s;
}

Speed::~Speed() {
    safeRelease(inner_);
}

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void Speed::stop() {
    inner_->stop();
    Action::stop();
}

void Speed::step(float dt) {
    // At speed 2 a dt of 0.1 moves the inner action on by 0.2.
    inner_->step(dt * speed_);
}

bool Speed::isDone() const {
    return inner_->isDone();
}

}  // namespace engine
