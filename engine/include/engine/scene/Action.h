#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

// Something that changes a node over time. The ActionManager steps it once per tick; when
// isDone() it calls stop() and drops it.
class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    // Binds to the node and resets the action's own state.
    virtual void startWithTarget(Node* target);
    virtual void stop();
    // `dt` in seconds since the last step.
    virtual void step(float dt) {}
    // Progress 0..1 of the action's own time.
    virtual void update(float t) {}
    virtual bool isDone() const { return true; }

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Action() = default;
    Node* target_ = nullptr;  // not retained: the manager drops a node's actions with the node
    Node* originalTarget_ = nullptr;
    int tag_ = kInvalidTag;
};

// An action with a length in seconds.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float seconds) { duration_ = seconds; }

protected:
    float duration_ = 0.f;
};

// Runs an inner action at `speed` times its rate.
class Speed : public Action {
public:
    static Speed* create(Action* inner, float speed);
    ~Speed() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override;
    float getSpeed() const { return speed_; }
    void setSpeed(float speed) { speed_ = speed; }
    Action* getInnerAction() const { return inner_; }

private:
    Action* inner_ = nullptr;
    float speed_ = 1.f;
};

}  // namespace engine
