#pragma once

#include <memory>

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"

namespace engine {

// A scene that carries a physics world. While the scene is on the stage the world advances
// by each director tick (a per-frame update at kUpdatePriority, after the updates of ordinary
// priority, so gravity set in a node's update applies in the same tick). Bodies of nodes in
// the scene join the world when their node enters the stage (see setPhysicsBody).
class PhysicsScene : public Scene {
public:
    static constexpr int kUpdatePriority = 1 << 20;

    ENGINE_CREATE_FUNC(PhysicsScene)
    PhysicsScene();
    ~PhysicsScene() override;
    bool init() override;

    PhysicsWorld* getPhysicsWorld() const { return world_.get(); }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

private:
    std::unique_ptr<PhysicsWorld> world_;
};

}  // namespace engine
