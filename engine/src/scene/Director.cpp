/*
 * Owns the running scene and advances the program one tick at a time. replaceScene only parks a
 * retained scene in next_; the following step() swaps it in, then runs the scheduler, the actions,
 * queued main-thread work and the autorelease drain in that order. A transition scene becomes
 * running_ itself and later hands over to the incoming scene through transitionFinished. mainLoop
 * paces the ticks until end() is called or the time is up; drawing is separate and goes through
 * drawScene.
 */
#include "engine/scene/Director.h"

#include <chrono>
#include <thread>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/Ref.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/GLView.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/TransitionScene.h"

namespace engine {

Director* Director::getInstance() {
    static Director* director = new Director();  // never destroyed: nodes may die at exit
    return director;
}

Director::Director()
    : scheduler_(new Scheduler()), actionManager_(new ActionManager()), dispatcher_(new EventDispatcher()) {}

void Director::reset() {
    safeRelease(next_);
    next_ = nullptr;
    if (Scene* s = running_) {
        // Cleared before the exit callbacks, so running_ is already null while they run.
        running_ = nullptr;
        if (s->isRunning()) {
            s->onExitTransitionDidStart();
            s->onExit();
        }
        s->cleanup();
        s->release();
    }
    dispatcher_->removeAllEventListeners();
    dispatcher_->setEnabled(true);
    scheduler_->unscheduleAll();
    scheduler_->setTimeScale(1.f);
    actionManager_->removeAllActions();
    MainThreadQueue::instance().clear();
    safeRelease(view_);
    view_ = nullptr;
    AutoreleasePool::instance().drain();
    // Objects freed by the drain may have left work behind.
    scheduler_->unscheduleAll();
    actionManager_->removeAllActions();
    dispatcher_->removeAllEventListeners();
    MainThreadQueue::instance().clear();
    GLView::setGLContextAttrs(GLContextAttrs());
    interval_ = 1.0 / 30.0;
    animating_ = true;
    displayStats_ = false;
    frames_ = 0;
    totalTime_ = 0.0;
    endRequested_ = false;
}

void Director::setOpenGLView(GLView* view) {
    assignRef(view_, view);
}

void Director::setAnimationInterval(double seconds) {
    if (seconds > 0.0) interval_ = seconds;
}

void Director::runWithScene(Scene* scene) {
    replaceScene(scene);
}

// Of several calls between two steps, only the last scene is ever entered.
void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    assignRef(next_, scene);
}

Size Director::getWinSize() const {
    return view_ ? view_->getDesignResolutionSize() : Size::kZero;
}
Size Director::getVisibleSize() const {
    return view_ ? view_->getVisibleSize() : Size::kZero;
}
Vec2 Director::getVisibleOrigin() const {
    return view_ ? view_->getVisibleOrigin() : Vec2::kZero;
}

void Director::applyNextScene() {
    Scene* next = next_;
    next_ = nullptr;
    if (!next) return;
    if (next == running_) {
        // Already on stage: drop the pending reference and do not enter it again.
        next->release();
        return;
    }
    // A transition still under way is finished first.
    if (auto* current = dynamic_cast<TransitionScene*>(running_)) current->finish();

    // Read only now, because finish() can end in transitionFinished, which changes running_.
    Scene* old = running_;
    // The outgoing scene is not exited here; transitionFinished does that when the transition
    // ends.
    if (auto* transition = dynamic_cast<TransitionScene*>(next)) {
        transition->setOutScene(old);
        running_ = next;  // takes the pending reference
        transition->onEnter();
        transition->onEnterTransitionDidFinish();
        safeRelease(old);  // the transition holds its own reference
        return;
    }
    // Without a transition the old scene leaves completely before the new one enters, and its
    // reference is dropped last.
    if (old) {
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
    }
    running_ = next;
    next->onEnter();
    next->onEnterTransitionDidFinish();
    safeRelease(old);
}

// The retain gives the director its own reference to the incoming scene; the one it held on the
// transition is given up by the autorelease at the end.
void Director::transitionFinished(TransitionScene* transition, Scene* incoming) {
    incoming->retain();
    running_ = incoming;
    if (Scene* out = transition->getOutScene()) {
        if (out->isRunning()) out->onExit();
        out->cleanup();
    }
    dispatcher_->setEnabled(true);
    incoming->onEnterTransitionDidFinish();
    transition->onExit();
    transition->cleanup();
    transition->setOutScene(nullptr);
    transition->autorelease();  // the director's reference; it may be finishing from its own callback
}

bool Director::step(float dt) {
    if (!animating_) return false;
    if (next_) applyNextScene();
    scheduler_->update(dt);
    // Actions get scaled time: dt 0.1 at time scale 2 advances them by 0.2. The scheduler is
    // handed dt unscaled.
    actionManager_->update(dt * scheduler_->getTimeScale());
    MainThreadQueue::instance().runPending();
    AutoreleasePool::instance().drain();
    ++frames_;
    totalTime_ += dt;
    return true;
}

// A negative time limit runs until end(). An end() made before the loop starts is forgotten, and
// the result counts only the steps that ran, not those skipped while animating_ is false.
uint64_t Director::mainLoop(double seconds) {
    using Clock = std::chrono::steady_clock;
    endRequested_ = false;
    const auto start = Clock::now();
    auto next = start;
    uint64_t ticks = 0;
    while (!endRequested_) {
        const auto now = Clock::now();
        if (seconds >= 0.0 && std::chrono::duration<double>(now - start).count() >= seconds) break;
        if (step()) ++ticks;
        // Worked out on each pass, so a new animation interval takes effect within the running
        // loop.
        const auto period =
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(interval_));
        next += period;
        const auto after = Clock::now();
        // At 1/30 s per tick the limit is about 167 ms; a smaller lag is made up by ticks that do
        // not sleep.
        if (after > next + period * 5) next = after;  // fell far behind: no burst of catch-up ticks
        std::this_thread::sleep_until(next);
    }
    endRequested_ = false;
    return ticks;
}

void Director::end() {
    endRequested_ = true;
}

void Director::drawScene(DrawContext& context) {
    Node::drawTree(running_, context);
}

}  // namespace engine
