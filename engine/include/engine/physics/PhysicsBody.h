#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/PhysicsShape.h"

class b2Body;

namespace engine {

class Node;
class PhysicsWorld;

// A rigid body in the engine's units: points, seconds, degrees clockwise for node rotation.
// Mass is in plain mass units, moment in mass x points^2, velocity in points/s, impulse in
// mass x points/s. A body is built off-world and keeps its state; it is simulated while it
// is in a world (PhysicsWorld::addBody, or by belonging to a node in a running PhysicsScene).
class PhysicsBody : public Ref {
public:
    ~PhysicsBody() override;

    // Dynamic circle; `offset` moves its centre away from the body's origin.
    static PhysicsBody* createCircle(float radius, const PhysicsMaterial& material = PhysicsMaterial(),
                                     const Vec2& offset = Vec2::kZero);
    // Static open chain of segments through `points` (at least two), each segment a capsule
    // `border` points thick in all (its radius is border / 2). Null for fewer than 2 points.
    static PhysicsBody* createEdgeChain(const std::vector<Vec2>& points,
                                        const PhysicsMaterial& material = PhysicsMaterial(),
                                        float border = 1.f);
    static PhysicsBody* createEdgeSegment(const Vec2& a, const Vec2& b,
                                          const PhysicsMaterial& material = PhysicsMaterial(),
                                          float border = 1.f);

    // Dynamic bodies move under forces; static ones never move.
    void setDynamic(bool dynamic);
    bool isDynamic() const { return dynamic_; }
    void setRotationEnable(bool enable);
    bool isRotationEnabled() const { return rotationEnabled_; }
    void setGravityEnable(bool enable);
    bool isGravityEnabled() const { return gravityEnabled_; }

    // Setting one never re-derives the other: setMoment(500) then setMass(4) gives exactly
    // mass 4 and moment 500. Until set, both come from the shapes' density and geometry.
    void setMass(float mass);
    float getMass() const;
    void setMoment(float moment);
    float getMoment() const;

    // Free 32-bit value for the owner (0 by default); the engine never reads it.
    void setTag(int32_t tag) { tag_ = tag; }
    int32_t getTag() const { return tag_; }

    void setVelocity(const Vec2& velocity);
    Vec2 getVelocity() const;
    // radians per second, counter-clockwise positive
    void setAngularVelocity(float radiansPerSecond);
    float getAngularVelocity() const;
    // `offset` is where the impulse acts, from the body's origin in the body's own space.
    // Wakes the body. Ignored while the body is in no world or static.
    void applyImpulse(const Vec2& impulse, const Vec2& offset = Vec2::kZero);

    // Design-space place of the body's origin, and its node-style rotation (degrees,
    // clockwise positive). Setting them moves the body at once (no sweep).
    Vec2 getPosition() const;
    void setPosition(const Vec2& position);
    float getRotation() const;
    void setRotation(float degrees);

    const std::vector<std::unique_ptr<PhysicsShape>>& getShapes() const { return shapes_; }
    PhysicsShape* getFirstShape() const { return shapes_.empty() ? nullptr : shapes_.front().get(); }

    // The node the body belongs to (see setPhysicsBody), or null.
    Node* getNode() const { return node_; }
    PhysicsWorld* getWorld() const { return world_; }
    void removeFromWorld();

private:
    friend class PhysicsWorld;
    friend class PhysicsShape;
    friend class PhysicsBodyLink;
    friend void setPhysicsBody(Node* node, PhysicsBody* body);
    PhysicsBody() = default;

    void addShape(PhysicsShape::Type type, const PhysicsMaterial& material, float radius, const Vec2& a,
                  const Vec2& b);
    void createInWorld(PhysicsWorld* world, uint64_t order);
    void destroyInWorld();
    void applyMassOverrides();
    // mass and moment the shapes alone give
    void shapeMass(float* mass, float* moment) const;

    std::vector<std::unique_ptr<PhysicsShape>> shapes_;
    bool dynamic_ = true;
    bool rotationEnabled_ = true;
    bool gravityEnabled_ = true;
    bool massSet_ = false;
    bool momentSet_ = false;
    float mass_ = 0.f;
    float moment_ = 0.f;
    int32_t tag_ = 0;
    // kept while off-world, read back from Box2D while in one
    Vec2 position_;
    float angle_ = 0.f;  // radians, counter-clockwise
    Vec2 velocity_;
    float angularVelocity_ = 0.f;

    b2Body* b2body_ = nullptr;
    PhysicsWorld* world_ = nullptr;
    uint64_t worldOrder_ = 0;  // insertion order in the world, for query results
    Node* node_ = nullptr;
    Vec2 lastNodePosition_;  // where the node was last put by the world (design space)
    float lastNodeRotation_ = 0.f;
    bool nodeSynced_ = false;
};

// Makes `body` the physics body of `node`, replacing (and removing from its world) any
// earlier one; null only removes. The body joins the world of the nearest PhysicsScene above
// the node (through scenes nested in it) when the node enters the stage, placed at the node's
// anchor point, and leaves when the node leaves. Retains the body for as long as the node has
// it. The tie is an attachment of the node (Node::setAttachment), not a child: the node's
// children, searches and walks never see it, and removing its children leaves the body.
void setPhysicsBody(Node* node, PhysicsBody* body);
// The body set on `node`, or null.
PhysicsBody* getPhysicsBody(const Node* node);

}  // namespace engine
