#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Types.h"

class b2World;

namespace engine {

class PhysicsBody;
class PhysicsShape;

// A Box2D world in the engine's units. Box2D works in metres; the engine in points, at
// kPointsPerMeter points to the metre (an 80-point orb is 2.5 m, the design width 20 m), a
// scale where Box2D's tolerances suit objects of tens to hundreds of points.
//
// Time: update(dt) adds dt x speed to an accumulator and runs whole fixed steps of
// getFixedTimeStep() (1/60 s by default) from it, at most getMaxStepsPerUpdate() per call
// (the backlog beyond is dropped). The same sequence of calls gives the same positions.
class PhysicsWorld {
public:
    static constexpr float kPointsPerMeter = 32.f;

    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // points/s^2; default (0, -9.8 x kPointsPerMeter). May change every frame; a change wakes
    // every sleeping body.
    void setGravity(const Vec2& gravity);
    Vec2 getGravity() const { return gravity_; }
    // Time scale of the simulation; 0 freezes it. Negative values count as 0.
    void setSpeed(float speed);
    float getSpeed() const { return speed_; }
    // seconds, > 0
    void setFixedTimeStep(float seconds);
    float getFixedTimeStep() const { return fixedStep_; }
    void setMaxStepsPerUpdate(int steps);
    int getMaxStepsPerUpdate() const { return maxSteps_; }
    // Box2D solver iterations (defaults 8 and 3).
    void setIterations(int velocityIterations, int positionIterations);

    // One director tick of dt seconds. Bodies whose node was moved by hand are moved to the
    // node first; after the steps (none while frozen) each owning node takes its body's place
    // and rotation.
    void update(float dt);
    // Exactly one step of `seconds` (scaled by nothing), then the node sync.
    void step(float seconds);
    uint64_t getStepCount() const { return stepCount_; }

    // Retains the body; a body already in another world moves here. Null is ignored.
    void addBody(PhysicsBody* body);
    void removeBody(PhysicsBody* body);
    void removeAllBodies();
    // In the order they were added.
    const std::vector<PhysicsBody*>& getAllBodies() const { return bodies_; }

    // Shapes containing `point` (design space, points), in the world's order: bodies in the
    // order they were added, each body's shapes in creation order. Sees bodies added since
    // the last step, at their current places.
    std::vector<PhysicsShape*> getShapes(const Vec2& point) const;
    // The first of getShapes(point), or null.
    PhysicsShape* getShape(const Vec2& point) const;

    // For code that needs Box2D itself (benchmarks); metres.
    b2World* getB2World() const { return world_.get(); }

private:
    friend class PhysicsBody;
    void syncBodiesFromNodes() const;
    void syncNodesFromBodies();
    void stepOnce(float seconds);

    std::unique_ptr<b2World> world_;
    std::vector<PhysicsBody*> bodies_;
    Vec2 gravity_;
    float speed_ = 1.f;
    float fixedStep_ = 1.f / 60.f;
    int maxSteps_ = 8;
    int velocityIterations_ = 8;
    int positionIterations_ = 3;
    double accumulator_ = 0.0;
    uint64_t stepCount_ = 0;
    uint64_t nextOrder_ = 0;
};

}  // namespace engine
