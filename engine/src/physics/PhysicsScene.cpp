/*
 * Ties a physics world to a scene: entering the stage schedules the update that advances the
 * world, and leaving cancels it.
 */
#include "engine/physics/PhysicsScene.h"

namespace engine {

PhysicsScene::PhysicsScene() : world_(new PhysicsWorld()) {}

PhysicsScene::~PhysicsScene() = default;

bool PhysicsScene::init() {
    return Scene::init();
}

void PhysicsScene::onEnter() {
    Scene::onEnter();
    scheduleUpdateWithPriority(kUpdatePriority);
}

void PhysicsScene::onExit() {
    unscheduleUpdate();
    Scene::onExit();
}

void PhysicsScene::update(float dt) {
    world_->update(dt);
}

}  // namespace engine
