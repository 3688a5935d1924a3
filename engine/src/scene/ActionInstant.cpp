/*
 * Actions that do their whole work in one update() call. Run on their own, step() makes that call
 * and marks them done; inside a sequence or spawn, update() is called directly and done_ plays no
 * part. Those that act on the node do nothing without a target.
 */
#include "engine/scene/ActionInstant.h"

#include "engine/scene/Node.h"

namespace engine {

namespace {
template <typename T>
T* finish(T* action) {
    action->autorelease();
    return action;
}
}  // namespace

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    // Cleared on each start, so the same action can run again.
    done_ = false;
}

void ActionInstant::step(float) {
    done_ = true;  // first: update() may stop or restart this action
    update(1.f);
}

CallFunc* CallFunc::create(std::function<void()> fn) {
    auto* a = new CallFunc();
    a->fn_ = std::move(fn);
    return finish(a);
}

void CallFunc::update(float) {
    if (fn_) fn_();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) {
    auto* a = new CallFuncN();
    a->fn_ = std::move(fn);
    return finish(a);
}

void CallFuncN::update(float) {
    // The target is passed on unchecked, so the callback gets null if the action has none.
    if (fn_) fn_(target_);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* a = new RemoveSelf();
    a->cleanup_ = cleanup;
    return finish(a);
}

void RemoveSelf::update(float) {
    if (target_) target_->removeFromParentAndCleanup(cleanup_);
}

Show* Show::create() {
    return finish(new Show());
}
void Show::update(float) {
    if (target_) target_->setVisible(true);
}

Hide* Hide::create() {
    return finish(new Hide());
}
void Hide::update(float) {
    if (target_) target_->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() {
    return finish(new ToggleVisibility());
}
void ToggleVisibility::update(float) {
    // Reads the state when it runs, so two runs cancel out.
    if (target_) target_->setVisible(!target_->isVisible());
}

Place* Place::create(const Vec2& position) {
    auto* a = new Place();
    a->position_ = position;
    return finish(a);
}

void Place::update(float) {
    if (target_) target_->setPosition(position_);
}

}  // namespace engine
