#pragma once

// Node kinds the render module provides (private to the ui module).

#include "engine/ui/SceneDocument.h"

namespace engine {
class Node;
}

namespace engine::ui {

Node* makeSprite(const SceneNodeDesc& d);
Node* makeLayerColor(const SceneNodeDesc& d);
Node* makeLayerGradient(const SceneNodeDesc& d);
float clampPercentValue(float percent);

}  // namespace engine::ui
