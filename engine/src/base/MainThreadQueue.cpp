/*
 * Collects callables under a mutex, from whichever thread posts them, and runs them in posting
 * order on the thread that calls runPending.
 */
#include "engine/base/MainThreadQueue.h"

namespace engine {

MainThreadQueue& MainThreadQueue::instance() {
    static MainThreadQueue* queue = new MainThreadQueue();  // outlives worker threads at exit
    return *queue;
}

void MainThreadQueue::post(std::function<void()> fn) {
    if (!fn) return;
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.push_back(std::move(fn));
}

std::size_t MainThreadQueue::runPending() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Swapping first lets a callable post again without deadlock; what it posts waits for the
        // next runPending call.
        batch.swap(pending_);
    }
    for (auto& fn : batch) fn();
    return batch.size();
}

std::size_t MainThreadQueue::pendingCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return pending_.size();
}

void MainThreadQueue::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.clear();
}

}  // namespace engine
