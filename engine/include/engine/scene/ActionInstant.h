#pragma once

#include <functional>

#include "engine/base/Types.h"
#include "engine/scene/Action.h"

namespace engine {

// An action of no duration: it acts on the first step after it starts (or when its turn
// comes in a sequence) and is then done.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }

private:
    bool done_ = false;
};

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> fn);
    void update(float t) override;

private:
    std::function<void()> fn_;
};

// Calls with the target node.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> fn);
    void update(float t) override;

private:
    std::function<void(Node*)> fn_;
};

class RemoveSelf : public ActionInstant {
public:
    // `cleanup` as for Node::removeFromParentAndCleanup.
    static RemoveSelf* create(bool cleanup = true);
    void update(float t) override;

private:
    bool cleanup_ = true;
};

class Show : public ActionInstant {
public:
    static Show* create();
    void update(float t) override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    void update(float t) override;
};

class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    void update(float t) override;
};

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    void update(float t) override;

private:
    Vec2 position_;
};

}  // namespace engine
