#pragma once

#include <initializer_list>
#include <string>

#include "engine/scene/Node.h"

// The node reached from `from` by direct child lookups by name, one name after another; null
// when `from` is null or a name matches nothing.
inline engine::Node* childAtPath(engine::Node* from, std::initializer_list<const char*> names) {
    engine::Node* node = from;
    for (const char* name : names) {
        if (!node) return nullptr;
        node = node->getChildByName(name);
    }
    return node;
}

// The same lookup as a widget of type T; null when absent or of another type.
template <typename T>
T* childAtPathAs(engine::Node* from, std::initializer_list<const char*> names) {
    return dynamic_cast<T*>(childAtPath(from, names));
}
