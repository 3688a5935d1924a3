#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "engine/base/Types.h"

namespace engine {

class ActionManager;
class DrawContext;
class EventDispatcher;
class GLView;
class Scene;
class Scheduler;
class TransitionScene;

// The main loop. step(dt) runs one tick in this order:
//   1. a pending scene switch (runWithScene / replaceScene) takes effect;
//   2. the scheduler: timers, per-frame updates, then actions;
//   3. the main-thread queue (MainThreadQueue::runPending);
//   4. the autorelease pool drains.
// While the animation is stopped no tick runs.
class Director {
public:
    static Director* getInstance();

    // Back to a fresh state for test isolation: the running and pending scenes leave and are
    // released, schedules, actions, listeners and the main-thread queue are dropped, the view
    // is released, the pool drains, and every setting returns to its default.
    void reset();

    void setOpenGLView(GLView* view);  // retained
    GLView* getOpenGLView() const { return view_; }

    // Seconds per tick; 1/30 by default.
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return interval_; }
    void startAnimation() { animating_ = true; }
    void stopAnimation() { animating_ = false; }
    bool isAnimating() const { return animating_; }
    void setDisplayStats(bool show) { displayStats_ = show; }
    bool isDisplayStats() const { return displayStats_; }

    // Both take effect at the next tick; a later call before that tick wins. The scene is
    // retained. A TransitionScene runs the switch through its own steps.
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return running_; }
    Scene* getNextScene() const { return next_; }

    // The design size (points); zero without a view.
    Size getWinSize() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;

    Scheduler* getScheduler() const { return scheduler_; }
    ActionManager* getActionManager() const { return actionManager_; }
    EventDispatcher* getEventDispatcher() const { return dispatcher_; }

    // One tick of `dt` seconds; false (nothing done) while the animation is stopped.
    bool step(float dt);
    // One tick of the animation interval.
    bool step() { return step(static_cast<float>(interval_)); }
    // Real-time loop: a tick every animation interval, each of exactly that time, for
    // `seconds` of wall time (< 0: until end()). Returns the ticks run.
    uint64_t mainLoop(double seconds);
    // Makes mainLoop return after its current tick; safe from any thread.
    void end();

    // Draws the running scene in design space.
    void drawScene(DrawContext& context);

    uint64_t getTotalFrames() const { return frames_; }
    // Seconds of ticks run (sum of dt).
    double getTotalTime() const { return totalTime_; }

    // Runs `hook(dt)` at the start of every tick (before the scene switch), in key order; a
    // key already used is replaced, an empty hook removes it. Kept across reset(): services
    // such as the audio engine's clock install one for good.
    void setTickHook(const std::string& key, std::function<void(float)> hook);

private:
    friend class TransitionScene;
    Director();
    void applyNextScene();
    // Called by a transition when it finishes.
    void transitionFinished(TransitionScene* transition, Scene* incoming);

    GLView* view_ = nullptr;
    Scene* running_ = nullptr;
    Scene* next_ = nullptr;
    Scheduler* scheduler_;
    ActionManager* actionManager_;
    EventDispatcher* dispatcher_;
    double interval_ = 1.0 / 30.0;
    bool animating_ = true;
    bool displayStats_ = false;
    uint64_t frames_ = 0;
    double totalTime_ = 0.0;
    std::atomic<bool> endRequested_{false};
    std::map<std::string, std::function<void(float)>> tickHooks_;
};

}  // namespace engine
