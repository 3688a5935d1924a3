/*
 * Advances a Box2D world in fixed steps and keeps scene nodes and bodies in line. Each update
 * first carries nodes moved by hand over to their bodies, then runs the steps that are due, then
 * writes dynamic bodies back to their nodes; in another order the write-back would undo the
 * hand-made moves. The world holds a reference to each body in bodies_, from addBody until its
 * removal. Gravity is in points here and in metres inside Box2D.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "engine/physics/PhysicsBody.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {
constexpr float kPtm = PhysicsWorld::kPointsPerMeter;
// accumulated time this close below a whole step still runs it (float dt sums drift)
constexpr double kStepTolerance = 1e-6;
}  // namespace

PhysicsWorld::PhysicsWorld() : world_(new b2World(b2Vec2(0.f, -9.8f))), gravity_(0.f, -9.8f * kPtm) {}

PhysicsWorld::~PhysicsWorld() {
    // Runs while world_ still exists, since destroying the bodies calls into it.
    removeAllBodies();
}

void PhysicsWorld::setGravity(const Vec2& gravity) {
    // An unchanged value returns early, so repeating it does not wake resting bodies.
    if (!std::isfinite(gravity.x) || !std::isfinite(gravity.y) || gravity == gravity_) return;
    gravity_ = gravity;
    world_->SetGravity(b2Vec2(gravity.x / kPtm, gravity.y / kPtm));
    // resting bodies sleep; a new pull (the device tilting) must move them again
    for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext()) b->SetAwake(true);
}

void PhysicsWorld::setSpeed(float speed) {
    // Zero freezes the simulation; negative, NaN and infinite speeds count as zero.
    speed_ = (speed > 0.f && std::isfinite(speed)) ? speed : 0.f;
}

void PhysicsWorld::setFixedTimeStep(float seconds) {
    if (seconds > 0.f && std::isfinite(seconds)) fixedStep_ = seconds;
}

void PhysicsWorld::setMaxStepsPerUpdate(int steps) {
    // With 0, update would drop its time without ever stepping; a negative limit would never be
    // reached.
    maxSteps_ = std::max(1, steps);
}

void PhysicsWorld::setIterations(int velocityIterations, int positionIterations) {
    velocityIterations_ = std::max(1, velocityIterations);
    positionIterations_ = std::max(1, positionIterations);
}

void PhysicsWorld::stepOnce(float seconds) {
    world_->Step(seconds, velocityIterations_, positionIterations_);
    ++stepCount_;
}

void PhysicsWorld::update(float dt) {
    syncBodiesFromNodes();
    if (dt > 0.f && std::isfinite(dt) && speed_ > 0.f) {
        // Time left over waits for the next call: with a step of 0.02, a dt of 0.05 at speed 1
        // runs two steps and keeps 0.01.
        accumulator_ += static_cast<double>(dt) * speed_;
        int steps = 0;
        while (accumulator_ + kStepTolerance >= fixedStep_) {
            // With a limit of 3 and 0.1 s due at 0.02 a step, three steps run and the remaining
            // 0.04 s is discarded.
            if (steps == maxSteps_) {
                accumulator_ = 0.0;  // drop the backlog rather than fall further behind
                break;
            }
            stepOnce(fixedStep_);
            accumulator_ -= fixedStep_;
            ++steps;
        }
        // A step let through by the tolerance can leave a tiny negative rest.
        if (accumulator_ < 0.0) accumulator_ = 0.0;
    }
    syncNodesFromBodies();  // also when frozen: a body placed by hand takes its node along
}

// Runs one step of exactly this length, whatever the speed, and leaves the accumulated time alone.
void PhysicsWorld::step(float seconds) {
    syncBodiesFromNodes();
    if (!(seconds > 0.f) || !std::isfinite(seconds)) return;
    stepOnce(seconds);
    syncNodesFromBodies();
}

void PhysicsWorld::addBody(PhysicsBody* body) {
    if (!body || body->world_ == this) return;
    // Retained before the old world lets go, whose reference may be the last one.
    body->retain();
    if (body->world_) body->world_->removeBody(body);
    bodies_.push_back(body);
    body->createInWorld(this, nextOrder_++);
}

void PhysicsWorld::removeBody(PhysicsBody* body) {
    auto it = std::find(bodies_.begin(), bodies_.end(), body);
    if (it == bodies_.end()) return;
    // Taken off the list first; the release comes last because it may delete the body.
    bodies_.erase(it);
    body->destroyInWorld();
    body->release();
}

void PhysicsWorld::removeAllBodies() {
    std::vector<PhysicsBody*> bodies;
    // The member list is already empty while bodies are released, so code run by a release sees no
    // half-removed entries.
    bodies.swap(bodies_);
    for (PhysicsBody* body : bodies) {
        body->destroyInWorld();
        body->release();
    }
}

// Results follow the order in which bodies were added, then the order of shapes within a body;
// getShape returns the first of these.
std::vector<PhysicsShape*> PhysicsWorld::getShapes(const Vec2& point) const {
    syncBodiesFromNodes();
    std::vector<PhysicsShape*> out;
    for (PhysicsBody* body : bodies_)
        for (const auto& shape : body->shapes_)
            if (shape->containsPoint(point)) out.push_back(shape.get());
    return out;
}

PhysicsShape* PhysicsWorld::getShape(const Vec2& point) const {
    syncBodiesFromNodes();
    for (PhysicsBody* body : bodies_)
        for (const auto& shape : body->shapes_)
            if (shape->containsPoint(point)) return shape.get();
    return nullptr;
}

namespace {

Vec2 anchorInWorld(const Node* node) {
    return node->convertToWorldSpace(node->getAnchorPointInPoints());
}

}  // namespace

// A node moved or turned by hand since the world last placed it takes its body along.
void PhysicsWorld::syncBodiesFromNodes() const {
    for (PhysicsBody* body : bodies_) {
        Node* node = body->node_;
        // Without an earlier sync there are no last values to compare with.
        if (!node || !body->nodeSynced_) continue;
        const bool moved = node->getPosition() != body->lastNodePosition_;
        const bool turned = node->getRotation() != body->lastNodeRotation_;
        if (!moved && !turned) continue;
        if (moved) body->setPosition(anchorInWorld(node));
        // The two parts are handled apart, so a node that was only moved leaves its body's angle
        // untouched.
        if (turned) body->setRotation(node->getRotation());
        body->lastNodePosition_ = node->getPosition();
        body->lastNodeRotation_ = node->getRotation();
    }
}

void PhysicsWorld::syncNodesFromBodies() {
    for (PhysicsBody* body : bodies_) {
        Node* node = body->node_;
        // Static bodies follow their nodes but never move them.
        if (!node || !body->dynamic_) continue;
        const Vec2 world = body->getPosition();
        Node* parent = node->getParent();
        // a node's position is its anchor point's place in the parent, where the body sits
        node->setPosition(parent ? parent->convertToNodeSpace(world) : world);
        node->setRotation(body->getRotation());
        // Read back from the node, not copied from the body, so the exact comparison in
        // syncBodiesFromNodes does not take this placement for a move by hand.
        body->lastNodePosition_ = node->getPosition();
        body->lastNodeRotation_ = node->getRotation();
        body->nodeSynced_ = true;
    }
}

}  // namespace engine
