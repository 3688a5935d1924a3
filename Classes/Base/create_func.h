#pragma once

#include <new>
#include <utility>

// Allocates T(args...), runs its virtual set-up and hands it to reference counting; null
// (the object deleted) when allocation or set-up fails.
template <typename T>
struct create_func {
    template <typename... Args>
    static T* create(Args&&... args) {
        T* object = new (std::nothrow) T(std::forward<Args>(args)...);
        if (object && object->init()) {
            object->autorelease();
            return object;
        }
        delete object;
        return nullptr;
    }
};
