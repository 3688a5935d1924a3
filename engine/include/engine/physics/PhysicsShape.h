#pragma once

#include "engine/base/Types.h"
#include "engine/physics/PhysicsMaterial.h"

class b2Fixture;

namespace engine {

class PhysicsBody;

// One collision shape of a body, owned by it. Geometry in points, in the body's own space
// (origin = the body's position, which follows the owning node's anchor point).
class PhysicsShape {
public:
    enum class Type { Circle, Segment };

    Type getType() const { return type_; }
    PhysicsBody* getBody() const { return body_; }
    const PhysicsMaterial& getMaterial() const { return material_; }
    // Circle: its radius. Segment: half its border width (the segment is a capsule).
    float getRadius() const { return radius_; }
    // Circle centre, or the segment's first end.
    const Vec2& getPointA() const { return a_; }
    const Vec2& getPointB() const { return b_; }

    // True when `worldPoint` (points, design space) lies inside the shape at the body's
    // current place; edges included.
    bool containsPoint(const Vec2& worldPoint) const;

private:
    friend class PhysicsBody;
    friend class PhysicsWorld;
    PhysicsShape(PhysicsBody* body, Type type, const PhysicsMaterial& material, float radius, const Vec2& a,
                 const Vec2& b)
        : body_(body), type_(type), material_(material), radius_(radius), a_(a), b_(b) {}

    PhysicsBody* body_;
    Type type_;
    PhysicsMaterial material_;
    float radius_;
    Vec2 a_;
    Vec2 b_;
    b2Fixture* fixture_ = nullptr;  // while the body is in a world
    bool containsLocal(const Vec2& local) const;
};

}  // namespace engine
