#pragma once

#include "engine/scene/ActionInterval.h"

namespace engine {

// Runs an inner action with its progress reshaped by ease(t); ease(0) = 0, ease(1) = 1.
class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return inner_; }
    virtual float ease(float t) const = 0;

protected:
    bool initWithAction(ActionInterval* inner);
    ActionInterval* inner_ = nullptr;
};

// Eases with a rate (t^rate and the like).
class EaseRateAction : public ActionEase {
public:
    float getRate() const { return rate_; }

protected:
    float rate_ = 2.f;
};

#define ENGINE_DECLARE_EASE(Name)                    \
    class Name : public ActionEase {                 \
    public:                                          \
        static Name* create(ActionInterval* action); \
        float ease(float t) const override;          \
    };

#define ENGINE_DECLARE_RATE_EASE(Name)                           \
    class Name : public EaseRateAction {                         \
    public:                                                      \
        static Name* create(ActionInterval* action, float rate); \
        float ease(float t) const override;                      \
    };

ENGINE_DECLARE_RATE_EASE(EaseIn)     // t^rate
ENGINE_DECLARE_RATE_EASE(EaseOut)    // t^(1/rate)
ENGINE_DECLARE_RATE_EASE(EaseInOut)  // t^rate to the middle, mirrored after it
ENGINE_DECLARE_EASE(EaseExponentialIn)
ENGINE_DECLARE_EASE(EaseExponentialOut)
ENGINE_DECLARE_EASE(EaseExponentialInOut)
ENGINE_DECLARE_EASE(EaseSineIn)
ENGINE_DECLARE_EASE(EaseSineOut)
ENGINE_DECLARE_EASE(EaseSineInOut)
ENGINE_DECLARE_EASE(EaseBackOut)    // overshoots a little, then settles
ENGINE_DECLARE_EASE(EaseBounceOut)  // lands with a few bounces

#undef ENGINE_DECLARE_EASE
#undef ENGINE_DECLARE_RATE_EASE

}  // namespace engine
