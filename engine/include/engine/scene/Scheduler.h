#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace engine {

// Timers and per-frame updates per target. A target is any address (nodes pass themselves).
// Within one tick: timers in the order they were scheduled, then per-frame updates by
// priority (lower first, then scheduling order). Anything scheduled during a tick starts at
// the next tick; its time starts counting there too, so a delay of 0 means the next tick.
// Paused entries keep their elapsed time and do not advance.
class Scheduler {
public:
    static constexpr unsigned kRepeatForever = UINT_MAX - 1;
    using Callback = std::function<void(float)>;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // One per-frame update per target; a second call replaces the callback and priority.
    void scheduleUpdate(const void* target, int priority, bool paused, Callback callback);
    void unscheduleUpdate(const void* target);
    bool isUpdateScheduled(const void* target) const;

    // Calls `callback` first after `delay` seconds (none: after `interval`), then every
    // `interval` seconds (0: every tick), `repeat` extra times (kRepeatForever for ever).
    // The argument is the interval (the tick's time for per-frame timers). A key already
    // used on the target replaces that timer, restarting its time. Empty key: ignored.
    void schedule(Callback callback, const void* target, float interval, unsigned repeat, float delay,
                  bool paused, const std::string& key);
    void schedule(Callback callback, const void* target, float interval, bool paused,
                  const std::string& key) {
        schedule(std::move(callback), target, interval, kRepeatForever, 0.f, paused, key);
    }
    // Once after `delay` seconds; 0 runs at the next tick.
    void scheduleOnce(Callback callback, const void* target, float delay, const std::string& key) {
        schedule(std::move(callback), target, 0.f, 0, delay, false, key);
    }
    void unschedule(const std::string& key, const void* target);
    bool isScheduled(const std::string& key, const void* target) const;
    // Timers and the per-frame update of the target.
    void unscheduleAllForTarget(const void* target);
    void unscheduleAll();

    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    // Runs `fn` on the main thread at the next tick, in call order; safe from any thread.
    void performFunctionInMainThread(std::function<void()> fn);

    // Multiplies every tick's time (timers, updates and actions).
    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

    // One tick of timers and updates; `dt` in seconds before time scaling.
    void update(float dt);

private:
    struct Timer;
    struct Update;
    void compact();

    std::vector<std::unique_ptr<Timer>> timers_;
    std::vector<std::unique_ptr<Update>> updates_;
    std::unordered_set<const void*> pausedTargets_;
    uint64_t tick_ = 0;
    bool updating_ = false;
    bool dirty_ = false;
    bool updatesUnsorted_ = false;
    float timeScale_ = 1.f;
};

}  // namespace engine
