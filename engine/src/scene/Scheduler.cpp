/*
 * Runs keyed timers and per-frame updates for targets identified by raw pointer. update() fires
 * the due timers first and then calls the updates in priority order. Removal during a tick only
 * clears alive and sets dirty_, and compact() drops the dead entries when the tick ends; between
 * ticks it does so at once. pausedTargets_ remembers paused targets, so what they schedule
 * meanwhile starts paused too.
 */
#include "engine/scene/Scheduler.h"

#include <algorithm>
#include <iterator>

#include "engine/base/MainThreadQueue.h"

namespace engine {

namespace {
// Float tick times summed over many ticks land a hair short of round delays.
constexpr double kTimeEpsilon = 1e-5;
}  // namespace

struct Scheduler::Timer {
    Callback callback;
    const void* target;
    std::string key;
    double interval;
    double nextFire;  // time from the last firing (or the start) to the next one
    double elapsed = 0.0;
    // Firings after the first one: 0 fires once, 2 fires three times.
    unsigned repeat;
    unsigned timesRun = 0;
    bool paused;
    bool alive = true;
    // Holds the current tick if added during update(), which makes the entry sit that tick out,
    // else 0.
    uint64_t addedTick;
};

struct Scheduler::Update {
    Callback callback;
    const void* target;
    int priority;
    uint64_t order;
    bool paused;
    bool alive = true;
    uint64_t addedTick;
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

// Keeps one live update per target. A second call changes the entry in place, and it keeps its old
// order number among equal priorities.
void Scheduler::scheduleUpdate(const void* target, int priority, bool paused, Callback callback) {
    if (!target || !callback) return;
    paused = paused || pausedTargets_.count(target) > 0;
    for (auto& u : updates_)
        if (u->alive && u->target == target) {
            u->callback = std::move(callback);
            if (u->priority != priority) updatesUnsorted_ = true;
            u->priority = priority;
            u->paused = paused;
            return;
        }
    static uint64_t order = 0;
    auto u = std::make_unique<Update>();
    u->callback = std::move(callback);
    u->target = target;
    u->priority = priority;
    u->order = ++order;
    u->paused = paused;
    u->addedTick = updating_ ? tick_ : 0;
    updates_.push_back(std::move(u));
    updatesUnsorted_ = true;
}

void Scheduler::unscheduleUpdate(const void* target) {
    for (auto& u : updates_)
        if (u->alive && u->target == target) {
            u->alive = false;
            dirty_ = true;
        }
    // The loops in update() walk these vectors by index, so during a tick erasing has to wait for
    // the compact() at its end.
    if (!updating_) compact();
}

bool Scheduler::isUpdateScheduled(const void* target) const {
    for (const auto& u : updates_)
        if (u->alive && u->target == target) return true;
    return false;
}

// Replaces a live timer with the same key and target, so elapsed time and run count start over.
// Without a positive delay the first firing comes after one interval: interval 2 fires at 2, 4 and
// 6, and with delay 5 at 5, 7 and 9.
void Scheduler::schedule(Callback callback, const void* target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key) {
    if (!target || !callback || key.empty()) return;
    unschedule(key, target);
    auto t = std::make_unique<Timer>();
    t->callback = std::move(callback);
    t->target = target;
    t->key = key;
    t->interval = interval > 0.f ? interval : 0.0;
    t->nextFire = delay > 0.f ? delay : t->interval;
    t->repeat = repeat;
    t->paused = paused || pausedTargets_.count(target) > 0;
    t->addedTick = updating_ ? tick_ : 0;
    timers_.push_back(std::move(t));
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    for (auto& t : timers_)
        if (t->alive && t->target == target && t->key == key) {
            t->alive = false;
            dirty_ = true;
        }
    if (!updating_) compact();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    for (const auto& t : timers_)
        if (t->alive && t->target == target && t->key == key) return true;
    return false;
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    for (auto& t : timers_)
        if (t->alive && t->target == target) {
            t->alive = false;
            dirty_ = true;
        }
    for (auto& u : updates_)
        if (u->alive && u->target == target) {
            u->alive = false;
            dirty_ = true;
        }
    pausedTargets_.erase(target);  // the address may be reused by a new object
    if (!updating_) compact();
}

void Scheduler::unscheduleAll() {
    for (auto& t : timers_) t->alive = false;
    for (auto& u : updates_) u->alive = false;
    pausedTargets_.clear();
    dirty_ = true;
    if (!updating_) compact();
}

void Scheduler::pauseTarget(const void* target) {
    if (!target) return;
    pausedTargets_.insert(target);
    for (auto& t : timers_)
        if (t->target == target) t->paused = true;
    for (auto& u : updates_)
        if (u->target == target) u->paused = true;
}

// Also starts entries that were scheduled with paused set, since the flag does not record who set
// it.
void Scheduler::resumeTarget(const void* target) {
    pausedTargets_.erase(target);
    for (auto& t : timers_)
        if (t->target == target) t->paused = false;
    for (auto& u : updates_)
        if (u->target == target) u->paused = false;
}

bool Scheduler::isTargetPaused(const void* target) const {
    return pausedTargets_.count(target) > 0;
}

// The function belongs to no target, so pausing or unscheduling does not touch it.
void Scheduler::performFunctionInMainThread(std::function<void()> fn) {
    MainThreadQueue::instance().post(std::move(fn));
}

void Scheduler::compact() {
    if (!dirty_) return;
    dirty_ = false;
    // Dead entries are destroyed only after both lists are consistent again: destroying a
    // callback may release objects whose destructors unschedule.
    std::vector<std::unique_ptr<Timer>> deadTimers;
    std::vector<std::unique_ptr<Update>> deadUpdates;
    // The partition is stable because timers due in the same tick fire in vector order, which is
    // the order they were scheduled in.
    auto t = std::stable_partition(timers_.begin(), timers_.end(), [](const auto& e) { return e->alive; });
    std::move(t, timers_.end(), std::back_inserter(deadTimers));
    timers_.erase(t, timers_.end());
    auto u = std::stable_partition(updates_.begin(), updates_.end(), [](const auto& e) { return e->alive; });
    std::move(u, updates_.end(), std::back_inserter(deadUpdates));
    updates_.erase(u, updates_.end());
}

void Scheduler::update(float rawDt) {
    const double dt = static_cast<double>(rawDt) * timeScale_;
    ++tick_;
    updating_ = true;

    // Timers. The vector may grow during callbacks; entries keep their addresses.
    for (std::size_t i = 0; i < timers_.size(); ++i) {
        Timer* t = timers_[i].get();
        // The loop also reaches timers appended by callbacks. The addedTick test skips them, or
        // they would be charged a dt that passed before they existed.
        if (!t->alive || t->paused || t->addedTick == tick_) continue;
        t->elapsed += dt;
        // Catches up on missed firings: interval 0.1 and a dt of 0.35 run the callback three times
        // and leave about 0.05 in elapsed. Both flags are tested again each time because the
        // callback may remove or pause the timer.
        while (t->alive && !t->paused && t->elapsed + kTimeEpsilon >= t->nextFire) {
            const double fired = t->nextFire;
            // The epsilon lets a timer fire a hair early, which would leave a tiny negative rest
            // without the clamp.
            t->elapsed = std::max(0.0, t->elapsed - fired);
            ++t->timesRun;
            const bool last = t->repeat != kRepeatForever && t->timesRun > t->repeat;
            if (last) {
                // Marked dead before the callback runs, so isScheduled() called from inside it no
                // longer finds this timer.
                t->alive = false;
                dirty_ = true;
            }
            t->nextFire = t->interval;
            // Copy: the callback may replace or remove this very timer.
            Callback cb = t->callback;
            // Passes the planned delay or interval, not the measured time; only a timer without
            // either gets the scaled dt.
            cb(static_cast<float>(fired > 0.0 ? fired : dt));
            // With no interval the next firing is due at once, so a timer that repeats forever
            // would never leave the loop without this break.
            if (t->interval <= 0.0) {
                t->elapsed = 0.0;  // per-frame timers run once per tick
                break;
            }
        }
    }

    // Per-frame updates.
    if (updatesUnsorted_) {
        // Lower numbers run first. Sorting is done before the pass and not during it, as moving
        // entries under the index could skip one or run it twice.
        std::stable_sort(updates_.begin(), updates_.end(), [](const auto& a, const auto& b) {
            if (a->priority != b->priority) return a->priority < b->priority;
            return a->order < b->order;
        });
        updatesUnsorted_ = false;
    }
    for (std::size_t i = 0; i < updates_.size(); ++i) {
        Update* u = updates_[i].get();
        if (!u->alive || u->paused || u->addedTick == tick_) continue;
        // The copy keeps the running closure alive if it calls scheduleUpdate() for its own
        // target, which overwrites u->callback.
        Callback cb = u->callback;
        cb(static_cast<float>(dt));
    }

    // Lowered before compact(), so an unschedule call from a destructor that runs there compacts
    // at once.
    updating_ = false;
    compact();
}

}  // namespace engine
