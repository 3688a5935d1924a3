#pragma once

#include "engine/scene/Node.h"

namespace engine {

// Root of what the director runs. Its content size is the window (design) size at init.
class Scene : public Node {
public:
    ENGINE_CREATE_FUNC(Scene)
    bool init() override;
};

}  // namespace engine
