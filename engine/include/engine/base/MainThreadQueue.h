#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Functions handed to the main thread from any thread. The director runs the queue once per
// tick; a function queued while the queue runs waits for the following tick.
class MainThreadQueue {
public:
    static MainThreadQueue& instance();

    void post(std::function<void()> fn);
    // Runs what was queued before this call, in call order. Main thread only.
    // Returns how many functions ran.
    std::size_t runPending();
    std::size_t pendingCount() const;
    // Drops everything queued (shutdown, test isolation).
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
};

}  // namespace engine
