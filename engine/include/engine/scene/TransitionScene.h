#pragma once

#include "engine/scene/Scene.h"

namespace engine {

// A scene standing between the outgoing and the incoming scene. When it enters the stage it
// switches event dispatch off, tells the outgoing scene its exit transition starts, and lets
// the incoming scene enter, in that order. finish() makes the incoming scene the running
// scene, lets the outgoing scene leave (exit and cleanup), switches dispatch on again and
// runs the incoming scene's transition-finished moment. With a duration > 0 the base calls
// finish() itself once that time has passed; with 0 a subclass must call it.
class TransitionScene : public Scene {
public:
    // Autoreleased; null when `incoming` is null.
    static TransitionScene* create(float duration, Scene* incoming);
    ~TransitionScene() override;

    // Seconds.
    bool initWithDuration(float duration, Scene* incoming);

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(DrawContext& context, const AffineTransform& parentWorld) override;
    void collectDrawOrder(std::vector<Node*>& out) override;

    // Safe to call more than once; only the first call acts.
    void finish();
    bool isFinished() const { return finished_; }

    Scene* getInScene() const { return inScene_; }
    Scene* getOutScene() const { return outScene_; }
    float getDuration() const { return duration_; }

protected:
    TransitionScene() = default;
    // Drawn last when true (the default); false puts the outgoing scene on top.
    virtual bool isInSceneOnTop() const { return true; }

private:
    friend class Director;
    void setOutScene(Scene* out);

    Scene* inScene_ = nullptr;   // retained
    Scene* outScene_ = nullptr;  // retained
    float duration_ = 0.f;
    bool finished_ = false;
};

}  // namespace engine
