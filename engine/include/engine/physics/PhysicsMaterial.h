#pragma once

namespace engine {

// Surface of a shape. Density is mass per square point (the body's mass is density x area
// unless set by hand); restitution 0 = no bounce, 1 = elastic; friction 0 = ice. Box2D mixes
// two touching shapes as sqrt(f1 x f2) for friction and max(r1, r2) for restitution.
struct PhysicsMaterial {
    float density = 1.f;
    float restitution = 0.f;
    float friction = 0.5f;

    constexpr PhysicsMaterial() = default;
    constexpr PhysicsMaterial(float d, float r, float f) : density(d), restitution(r), friction(f) {}
};

}  // namespace engine
