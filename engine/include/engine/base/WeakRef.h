#pragma once

#include <memory>

#include "engine/base/Ref.h"

namespace engine {

// A handle to a Ref-counted object that holds no reference: it reads null once the object is
// freed (from the moment its last release starts the deletion). Late replies and posted tasks
// keep one and check it before touching the object. Main thread only, as the objects are.
template <typename T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(T* object) : object_(object), life_(object ? object->lifeWatch() : std::weak_ptr<void>()) {}

    // The object, or null when it has been freed (or none was given).
    T* get() const { return life_.expired() ? nullptr : object_; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool expired() const { return life_.expired(); }
    void reset() { *this = WeakRef(); }

private:
    T* object_ = nullptr;
    std::weak_ptr<void> life_;
};

template <typename T>
WeakRef<T> makeWeak(T* object) {
    return WeakRef<T>(object);
}

// The same for owners that are not Ref objects (adapters, services, flows): the owner keeps a
// LifeToken member and hands out watches; a watch expires when the token is destroyed or
// ended. A copied token is a life of its own (a copy of the owner is another owner).
class LifeToken {
public:
    LifeToken() : life_(std::make_shared<char>(0)) {}
    LifeToken(const LifeToken&) : LifeToken() {}
    LifeToken& operator=(const LifeToken&) { return *this; }

    class Watch {
    public:
        Watch() = default;
        bool expired() const { return life_.expired(); }
        explicit operator bool() const { return !expired(); }

    private:
        friend class LifeToken;
        explicit Watch(std::weak_ptr<void> life) : life_(std::move(life)) {}
        std::weak_ptr<void> life_;
    };

    Watch watch() const { return Watch(life_); }
    // Ends the life early (an owner's destructor that first stops what could call back).
    void end() { life_.reset(); }

private:
    std::shared_ptr<void> life_;
};

}  // namespace engine
