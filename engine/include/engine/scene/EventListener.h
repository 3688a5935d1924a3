#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

// Base of the listeners. A listener is registered either with a node (scene-graph priority:
// front-most node first) or with a fixed priority (negative before the scene graph, positive
// after it; equal ones in registration order). Disabled listeners and listeners of nodes not
// running get nothing.
class EventListener : public Ref {
public:
    enum class Type { Custom, TouchOneByOne };

    Type getType() const { return type_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // True while the dispatcher holds it.
    bool isRegistered() const { return registered_; }
    Node* getAssociatedNode() const { return node_; }
    int getFixedPriority() const { return fixedPriority_; }

protected:
    explicit EventListener(Type type) : type_(type) {}

private:
    friend class EventDispatcher;
    Type type_;
    bool enabled_ = true;
    bool registered_ = false;
    Node* node_ = nullptr;  // not retained
    int fixedPriority_ = 0;
    unsigned long long order_ = 0;
};

}  // namespace engine
