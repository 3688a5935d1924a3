#pragma once

#include <functional>
#include <string>

#include "engine/scene/TransitionScene.h"

// The move between two screens: a cut scene file drawn over both. Its "in" covers the
// outgoing screen; at its last frame the incoming screen is shown under the cut; "out" then
// uncovers it (after the out delay) and the transition finishes. Engine events stay off for
// the whole move. Main thread only.
class TransitionQV : public engine::TransitionScene {
public:
    enum Type {
        kTypeCut = 0,       // "cut.csb"; no move uses it
        kTypeCutBlack = 1,  // "cut_black.csb"; feeding to digestion
        kTypeCutWhite = 2,  // "cut_white.csb"; every other move
    };
    static constexpr const char* kScheduleKey = "SCHEDULE_ONCE_DELAY_ANIMATION";

    // Ready for the director's replaceScene; null for a null scene. outDelay in seconds.
    static TransitionQV* create(Type type, engine::Scene* nextScene, float outDelay);
    static TransitionQV* create(int type, engine::Scene* nextScene, float outDelay) {
        return create(static_cast<Type>(type), nextScene, outDelay);
    }

    void onEnter() override;
    void onExit() override;

    virtual std::string getCsbName() const { return csbName_; }
    virtual void setCsbName(const std::string& name) { csbName_ = name; }
    virtual std::string getInAnimation() const { return inAnimation_; }
    virtual void setInAnimation(const std::string& name) { inAnimation_ = name; }
    virtual std::string getOutAnimation() const { return outAnimation_; }
    virtual void setOutAnimation(const std::string& name) { outAnimation_ = name; }
    virtual std::string getSE() const { return se_; }
    virtual void setSE(const std::string& name) { se_ = name; }
    virtual Type getType() const { return type_; }
    virtual void setType(Type type) { type_ = type; }

    // An empty name calls back at once; otherwise a fresh timeline of the cut plays the
    // animation once, `delay` seconds from the next tick, and calls back at its last frame.
    void playCommonAnimation(const std::string& name, float delay, std::function<void()> callback);

    engine::Node* getCutNode() const { return cutNode_; }
    float getOutDelay() const { return outDelay_; }

    // The cut file of a type; "" for a value outside 0..2.
    static const char* csbNameOf(Type type);

private:
    TransitionQV() = default;

    engine::Node* cutNode_ = nullptr;  // a child of the transition once entered
    std::string csbName_;
    std::string inAnimation_;
    std::string outAnimation_;
    std::string se_;
    Type type_ = kTypeCut;
    float outDelay_ = 0.f;
};
