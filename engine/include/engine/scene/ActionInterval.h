#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Types.h"
#include "engine/scene/Action.h"

namespace engine {

// An action spread over its duration. step() adds the tick's time and calls update() with
// the progress; the action is done once its time has passed (1e-5 s tolerance). Every
// create() returns an autoreleased action, or null for missing inner actions.
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    // Seconds run since the start.
    double getElapsed() const { return elapsed_; }

protected:
    void initWithDuration(float seconds) { duration_ = seconds > 0.f ? seconds : 0.f; }
    double elapsed_ = 0.0;
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float seconds);
};

// Runs its actions one after another. Instant actions run when their turn comes, so
// Sequence(DelayTime(d), CallFunc) calls at the tick on which d has passed.
class Sequence : public ActionInterval {
public:
    // Sequence::create(a, b, c) or Sequence::create(a, b, nullptr); null entries are skipped.
    template <typename... Actions>
    static Sequence* create(Actions... actions) {
        return createWithVector({static_cast<FiniteTimeAction*>(actions)...});
    }
    static Sequence* createWithVector(const std::vector<FiniteTimeAction*>& actions);
    ~Sequence() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    std::vector<FiniteTimeAction*> actions_;
    std::vector<double> starts_;
    std::size_t current_ = 0;
    bool currentStarted_ = false;
};

// Runs its actions at the same time; lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    template <typename... Actions>
    static Spawn* create(Actions... actions) {
        return createWithVector({static_cast<FiniteTimeAction*>(actions)...});
    }
    static Spawn* createWithVector(const std::vector<FiniteTimeAction*>& actions);
    ~Spawn() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    std::vector<FiniteTimeAction*> actions_;
    std::vector<uint8_t> state_;  // 0 idle, 1 running, 2 finished
};

// Runs the inner action `times` times in a row.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    ~Repeat() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    FiniteTimeAction* inner_ = nullptr;
    unsigned times_ = 0;
    unsigned count_ = 0;
    bool started_ = false;
};

// Restarts the inner action each time it ends; never done. Time left over at the end of a
// round goes into the next one.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);
    ~RepeatForever() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    ActionInterval* getInnerAction() const { return inner_; }

private:
    ActionInterval* inner_ = nullptr;
};

// Position actions add up: moves made by others while one runs shift its path.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 delta_;
    Vec2 start_;
    Vec2 previous_;
};

class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;

private:
    Vec2 end_;
};

// Moves by `delta` while hopping `jumps` times, each hop `height` points high.
class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 delta_;
    Vec2 start_;
    Vec2 previous_;
    float height_ = 0.f;
    int jumps_ = 1;
};

class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);
    void startWithTarget(Node* target) override;

private:
    Vec2 end_;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale) { return create(duration, scale, scale); }
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float endX_ = 1.f, endY_ = 1.f;
    float startX_ = 1.f, startY_ = 1.f;
};

// Multiplies the scale the node has when the action starts.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale) { return create(duration, scale, scale); }
    static ScaleBy* create(float duration, float factorX, float factorY);
    void startWithTarget(Node* target) override;

private:
    float factorX_ = 1.f, factorY_ = 1.f;
};

// Turns the shorter way round to the angle (degrees).
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float end_ = 0.f;
    float start_ = 0.f;
    float diff_ = 0.f;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float delta_ = 0.f;
    float start_ = 0.f;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    uint8_t end_ = 255;
    uint8_t start_ = 255;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, const Color3B& color);
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b) {
        return create(duration, Color3B(r, g, b));
    }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Color3B end_;
    Color3B start_;
};

// Cubic Bezier from the start position through two control points to the end position.
struct BezierConfig {
    Vec2 endPosition;
    Vec2 controlPoint1;
    Vec2 controlPoint2;
};

// Points relative to the start position.
class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float duration, const BezierConfig& config);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    BezierConfig config_;
    BezierConfig relative_;
    Vec2 start_;
    Vec2 previous_;
};

// Points in the parent's space.
class BezierTo : public BezierBy {
public:
    static BezierTo* create(float duration, const BezierConfig& config);
    void startWithTarget(Node* target) override;
};

}  // namespace engine
