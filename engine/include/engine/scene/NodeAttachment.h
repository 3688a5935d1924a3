#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

// Something tied to one node's life that is not one of its children (so child lists, walks
// and searches never see it): it hears the node enter and leave the stage, and is released
// when the node is freed or the attachment replaced. See Node::setAttachment.
class NodeAttachment : public Ref {
public:
    // After the node and its children entered the stage.
    virtual void onNodeEnter(Node* node) {}
    // Before the node and its children leave it.
    virtual void onNodeExit(Node* node) {}
};

}  // namespace engine
