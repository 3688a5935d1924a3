/*
 * Implements intrusive reference counting with a process-wide count of live objects. autorelease()
 * hands one later release to the pool, and the release that takes the count to zero deletes the
 * object.
 */
#include "engine/base/Ref.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"

namespace engine {

namespace {
std::atomic<std::size_t> gLive{0};
}

Ref::Ref() {
    gLive.fetch_add(1, std::memory_order_relaxed);
}

Ref::~Ref() {
    gLive.fetch_sub(1, std::memory_order_relaxed);
}

void Ref::retain() {
    ENGINE_CHECK(refCount_.load(std::memory_order_relaxed) > 0);
    refCount_.fetch_add(1, std::memory_order_relaxed);
}

void Ref::release() {
    unsigned before = refCount_.load(std::memory_order_acquire);
    if (before == 0) {
        ENGINE_CHECK(before > 0);  // over-release: keep the object rather than free it twice
        return;
    }
    if (refCount_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        life_.reset();  // weak handles read null while the destructors run
        delete this;
    }
}

std::weak_ptr<void> Ref::lifeWatch() const {
    // The token is made on first request and shared by later watchers; it carries no data, only
    // its lifetime matters.
    if (!life_) life_ = std::make_shared<char>(0);
    return life_;
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().addObject(this);
    return this;
}

std::size_t Ref::getLiveCount() {
    return gLive.load(std::memory_order_relaxed);
}

}  // namespace engine
