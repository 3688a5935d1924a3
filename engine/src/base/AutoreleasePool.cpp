/*
 * Holds raw Ref pointers until drain() releases them, one release per entry, so an object added
 * twice is released twice. A mutex guards the list.
 */
#include "engine/base/AutoreleasePool.h"

#include <algorithm>

#include "engine/base/Ref.h"

namespace engine {

AutoreleasePool& AutoreleasePool::instance() {
    static AutoreleasePool* pool = new AutoreleasePool();  // outlives static destructors
    return *pool;
}

void AutoreleasePool::addObject(Ref* object) {
    if (!object) return;
    std::lock_guard<std::mutex> lock(mutex_);
    objects_.push_back(object);
}

std::size_t AutoreleasePool::drain() {
    std::size_t released = 0;
    for (;;) {
        std::vector<Ref*> batch;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // The batch is released without the lock: a destructor may autorelease more objects,
            // and addObject would otherwise deadlock. The outer loop then drains those as well.
            batch.swap(objects_);
        }
        if (batch.empty()) break;
        for (Ref* r : batch) r->release();
        released += batch.size();
    }
    return released;
}

bool AutoreleasePool::contains(const Ref* object) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

std::size_t AutoreleasePool::size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return objects_.size();
}

}  // namespace engine
