#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <new>

namespace engine {

// Intrusive reference count. A new object holds one reference (its creator's); release() at
// zero deletes it; autorelease() hands that reference to the AutoreleasePool, which drops it
// at the end of the current tick.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    // Deletes the object when the count reaches zero.
    void release();
    // Adds the object to the pool; returns this.
    Ref* autorelease();
    unsigned getReferenceCount() const { return refCount_.load(std::memory_order_relaxed); }

    // Objects derived from Ref alive in this process (leak checks in tests).
    static std::size_t getLiveCount();

    // What a WeakRef watches: it expires when the deletion of this object starts.
    std::weak_ptr<void> lifeWatch() const;

protected:
    Ref();

private:
    std::atomic<unsigned> refCount_{1};
    mutable std::shared_ptr<void> life_;  // made by the first watch
};

// Helpers for members holding a reference.
template <typename T>
void safeRetain(T* p) {
    if (p) p->retain();
}
template <typename T>
void safeRelease(T* p) {
    if (p) p->release();
}
// Retains `value`, releases the old one, stores it.
template <typename T, typename U>
void assignRef(T*& slot, U* value) {
    if (slot == value) return;
    if (value) value->retain();
    if (slot) slot->release();
    slot = value;
}

}  // namespace engine

// The no-argument factory: allocate, virtual init(), autorelease; or delete and return null.
#define ENGINE_CREATE_FUNC(T)            \
    static T* create() {                 \
        T* obj = new (std::nothrow) T(); \
        if (obj && obj->init()) {        \
            obj->autorelease();          \
            return obj;                  \
        }                                \
        delete obj;                      \
        return nullptr;                  \
    }
