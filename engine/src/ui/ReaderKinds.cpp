#include "ReaderKinds.h"

#include "engine/scene/Node.h"

// Until the render module's Sprite and layers are in, these kinds load as plain nodes.

namespace engine::ui {

Node* makeSprite(const SceneNodeDesc&) {
    Node* n = Node::create();
    if (n) n->setAnchorPoint(Vec2(0.5f, 0.5f));
    return n;
}

Node* makeLayerColor(const SceneNodeDesc&) { return Node::create(); }

Node* makeLayerGradient(const SceneNodeDesc&) { return Node::create(); }

}  // namespace engine::ui
