/*
 * Checks the physics world on its own, without nodes or a Director: tests add bodies to a local
 * world, call update() themselves and read the bodies back. The helpers build the bowl and run a
 * whole drop, returning plain numbers that outlive the world. Bodies come from create functions,
 * and the autorelease pool is drained after each test, when the local worlds are already gone. The
 * tests cover mass overrides, units and signs, point queries, settling, repeatability, fixed
 * stepping and moving between worlds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "BowlFixture.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

using engine::PhysicsBody;
using engine::PhysicsMaterial;
using engine::PhysicsShape;
using engine::PhysicsWorld;
using engine::Vec2;
using physicstest::kH;
using physicstest::kW;

// With this material a circle's mass comes out as pi r^2, about 5027 for radius 40, until
// setMass() overrides it.
const PhysicsMaterial kOrbMaterial(1.f, 0.f, 1.f);
const PhysicsMaterial kWallMaterial(0.f, 0.f, 1.f);

// Mass 4 and moment 500 are the same for any radius, so the 40 and 50 point orbs of a bowl run
// differ only in size. The body is in no world yet; the caller adds it.
PhysicsBody* makeOrb(float radius, const Vec2& at) {
    PhysicsBody* body = PhysicsBody::createCircle(radius, kOrbMaterial);
    body->setDynamic(true);
    body->setRotationEnable(true);
    body->setMoment(500.f);
    body->setMass(4.f);
    body->setTag(1);
    body->setPosition(at);
    return body;
}

// The order is fixed: bowl, left wall, right wall. In a new world they take indices 0 to 2 of
// getAllBodies(), and the point query test relies on the left wall being number 1.
void buildBowl(PhysicsWorld& world) {
    world.addBody(PhysicsBody::createEdgeChain(physicstest::bowlPoints(), kWallMaterial, 10.f));
    world.addBody(PhysicsBody::createEdgeChain({Vec2(-20, 4 * kH), Vec2(-20, 0)}, kWallMaterial, 10.f));
    world.addBody(
        PhysicsBody::createEdgeChain({Vec2(kW + 20, 4 * kH), Vec2(kW + 20, 0)}, kWallMaterial, 10.f));
}

// Returns 2 x orbs entries, all positions first and then all velocities, so orb i has its position
// at i and its velocity at orbs + i.
std::vector<Vec2> runBowl(int orbs, float seconds, const Vec2& gravity) {
    PhysicsWorld world;
    world.setGravity(gravity);
    buildBowl(world);
    std::vector<PhysicsBody*> bodies;
    for (int i = 0; i < orbs; ++i) {
        // Every third orb is larger. Orbs 0 and 1 start 88 points apart with radii 50 and 40, so
        // they overlap by 2 and the solver has to push them apart.
        bodies.push_back(makeOrb(i % 3 == 0 ? 50.f : 40.f, physicstest::dropPoint(i)));
        world.addBody(bodies.back());
    }
    // Rounding keeps a product that lands just under a whole number from losing a tick; 10 seconds
    // give 600.
    const int ticks = static_cast<int>(std::lround(seconds * 60.f));
    for (int t = 0; t < ticks; ++t) world.update(1.f / 60.f);
    std::vector<Vec2> out;
    for (PhysicsBody* b : bodies) out.push_back(b->getPosition());
    for (PhysicsBody* b : bodies) out.push_back(b->getVelocity());
    return out;
}

class PhysicsWorldTest : public ::testing::Test {
protected:
    // Runs after the test body has returned, so pooled bodies are let go only once the test's
    // worlds have been destroyed.
    void TearDown() override { engine::AutoreleasePool::instance().drain(); }
};

// The four cases cross the order of the two setters with setting them before or after the body
// joins a world. In each one the later setter must leave the earlier value alone.
TEST_F(PhysicsWorldTest, MassAndMomentOverridesDoNotRederiveEachOther) {
    struct Case {
        bool inWorld;
        bool momentFirst;
    };
    for (const Case c : {Case{false, true}, Case{true, true}, Case{false, false}, Case{true, false}}) {
        SCOPED_TRACE(::testing::Message() << c.inWorld << c.momentFirst);
        PhysicsWorld world;
        PhysicsBody* body = PhysicsBody::createCircle(40.f, kOrbMaterial);
        // from density alone: pi r^2 x density, and m r^2 / 2
        EXPECT_NEAR(body->getMass(), 3.14159265f * 1600.f, 1.f);
        // The moment here is about 5027 x 800, or 4 million, so a tolerance of 2000 is roughly
        // 0.05 percent.
        EXPECT_NEAR(body->getMoment(), body->getMass() * 800.f, 2000.f);
        if (c.inWorld) world.addBody(body);
        if (c.momentFirst) {
            body->setMoment(500.f);
            body->setMass(4.f);
        } else {
            body->setMass(4.f);
            body->setMoment(500.f);
        }
        // Here the overrides were made outside any world, and they must survive joining one.
        if (!c.inWorld) world.addBody(body);
        EXPECT_FLOAT_EQ(body->getMass(), 4.f);
        EXPECT_NEAR(body->getMoment(), 500.f, 0.01f);
        // Box2D itself holds the values: an impulse gives v = J / m
        world.setGravity(Vec2(0, 0));
        body->applyImpulse(Vec2(0, 500));
        // 500 / 4 = 125. No update() is needed, since an impulse changes the velocity at once.
        EXPECT_NEAR(body->getVelocity().y, 125.f, 0.01f);
    }
}

TEST_F(PhysicsWorldTest, ImpulseOffsetSpinsAndVelocityIsInPointsPerSecond) {
    PhysicsWorld world;
    world.setGravity(Vec2(0, 0));
    PhysicsBody* body = makeOrb(40.f, Vec2(320, 500));
    world.addBody(body);
    body->setVelocity(Vec2(60, 0));
    world.update(1.f / 60.f);
    // 60 points per second for 1/60 s is one point, from 320 to 321.
    EXPECT_NEAR(body->getPosition().x, 321.f, 1e-3f);
    // Clears the earlier motion so that what follows comes from the impulse alone.
    body->setVelocity(Vec2(0, 0));
    body->applyImpulse(Vec2(0, 500), Vec2(20, 0));  // right of centre, pushing up: counter-clockwise
    EXPECT_GT(body->getAngularVelocity(), 0.f);
    world.update(1.f / 60.f);
    EXPECT_LT(body->getRotation(), 0.f);  // node rotation is clockwise-positive
}

TEST_F(PhysicsWorldTest, PointQuerySeesBodiesBeforeTheFirstStepInWorldOrder) {
    PhysicsWorld world;
    buildBowl(world);
    // The centres are 50 apart and the radii 40, so the circles share x from 310 to 340 at this
    // height. The query at 325 hits both, and the one at 351 hits only b.
    PhysicsBody* a = makeOrb(40.f, Vec2(300, 400));
    PhysicsBody* b = makeOrb(40.f, Vec2(350, 400));
    b->setTag(7);
    world.addBody(a);
    world.addBody(b);
    // Shows that the queries below cannot depend on a step having placed the shapes.
    ASSERT_EQ(world.getStepCount(), 0u);

    struct Case {
        Vec2 point;
        std::vector<PhysicsBody*> expected;
    };
    const Case cases[] = {
        {Vec2(325, 400), {a, b}},                         // inside both: a was added first
        {Vec2(300, 400), {a}},    {Vec2(262, 400), {a}},  // near a's left edge
        {Vec2(389, 400), {b}},    {Vec2(391, 400), {}},   // just outside b
        {Vec2(300, 441), {}},                             // just above a
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.point.x << "," << c.point.y);
        const auto shapes = world.getShapes(c.point);
        ASSERT_EQ(shapes.size(), c.expected.size());
        for (std::size_t i = 0; i < shapes.size(); ++i) EXPECT_EQ(shapes[i]->getBody(), c.expected[i]);
    }
    EXPECT_EQ(world.getShape(Vec2(351, 400))->getBody()->getTag(), 7);
    // edges are 10 points thick: 5 on each side of the line
    const Vec2 bottom(kW * 0.5f, kH * 5 * 0.125f - 500.f);
    // The bottom point is (320, 210). Asserting first matters, because the next two lines
    // dereference the shape found at the same spot.
    ASSERT_NE(world.getShape(bottom + Vec2(0, -4.5f)), nullptr);
    EXPECT_EQ(world.getShape(bottom + Vec2(0, -4.5f))->getType(), PhysicsShape::Type::Segment);
    EXPECT_EQ(world.getShape(bottom + Vec2(0, -4.5f))->getBody()->getTag(), 0);
    EXPECT_EQ(world.getShape(bottom + Vec2(0, -6.f)), nullptr);
    // Index 1 is the left wall, the second body that buildBowl() adds.
    EXPECT_EQ(world.getShape(Vec2(-20, 2000))->getBody(), world.getAllBodies()[1]);
    // a body moved by hand is found at its new place without a step
    a->setPosition(Vec2(100, 900));
    EXPECT_EQ(world.getShape(Vec2(100, 900))->getBody(), a);
    // With a moved away, only b still covers the point that both shared.
    ASSERT_EQ(world.getShapes(Vec2(325, 400)).size(), 1u);
    EXPECT_EQ(world.getShapes(Vec2(325, 400))[0]->getBody(), b);
    // removed bodies are not found
    world.removeBody(b);
    EXPECT_TRUE(world.getShapes(Vec2(350, 400)).empty());
}

TEST_F(PhysicsWorldTest, BodiesDroppedIntoTheBowlComeToRestInsideIt) {
    struct Case {
        int orbs;
        Vec2 gravity;
    };
    // Sideways gravity of 3000 is about three times the downward pull and presses the pile against
    // the bowl and a side wall. The 200 orbs fill 34 rows up to y 3770, still below the wall tops
    // at 4544.
    const Case cases[] = {{60, Vec2(0, -980)},   {20, Vec2(0, -980)},     {60, Vec2(-300, -980)},
                          {60, Vec2(300, -980)}, {60, Vec2(-3000, -980)}, {60, Vec2(3000, -980)},
                          {200, Vec2(0, -2000)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.orbs << " gx " << c.gravity.x);
        const auto out = runBowl(c.orbs, 10.f, c.gravity);
        for (int i = 0; i < c.orbs; ++i) {
            const Vec2 p = out[static_cast<std::size_t>(i)];
            // Velocities follow the positions, hence the offset by the number of orbs.
            const Vec2 v = out[static_cast<std::size_t>(c.orbs + i)];
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << i;
            EXPECT_GT(p.x, -20.f) << i;
            EXPECT_LT(p.x, kW + 20.f) << i;
            EXPECT_GT(p.y, 200.f) << i;        // the bowl's bottom line is at 210
            EXPECT_LT(v.length(), 15.f) << i;  // settled
        }
    }
}

TEST_F(PhysicsWorldTest, TiltingGravityMovesBodiesThatCameToRest) {
    PhysicsWorld world;
    world.setGravity(Vec2(0, -980));
    buildBowl(world);
    PhysicsBody* orb = makeOrb(40.f, Vec2(kW * 0.5f, 400));
    world.addBody(orb);
    // Box2D stops simulating a sleeping body, and a change of gravity alone does not wake it. The
    // loop below therefore fails if setGravity() leaves the orb asleep.
    for (int i = 0; i < 600; ++i) world.update(1.f / 60.f);  // settles at the bottom and sleeps
    const Vec2 rest = orb->getPosition();
    EXPECT_NEAR(rest.x, kW * 0.5f, 2.f);
    for (int i = 0; i < 60; ++i) {
        world.setGravity(Vec2(500, -980));  // set every frame, as the field does
        world.update(1.f / 60.f);
    }
    EXPECT_GT(orb->getPosition().x, rest.x + 20.f);
}

// Compares floats exactly, not within a tolerance. Both runs share one process but use new worlds
// and bodies, so a result that depended on addresses or leftover state could show up here.
TEST_F(PhysicsWorldTest, IdenticalRunsGiveIdenticalPositions) {
    const auto first = runBowl(60, 3.f, Vec2(150, -980));
    const auto second = runBowl(60, 3.f, Vec2(150, -980));
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].x, second[i].x) << i;
        EXPECT_EQ(first[i].y, second[i].y) << i;
    }
}

TEST_F(PhysicsWorldTest, FixedStepAccumulatesScaledTickTime) {
    struct Case {
        float speed;
        float dt;
        int ticks;
        uint64_t steps;
    };
    // The world banks speed x dt and spends it in steps of 1/60 s. A 1/30 tick gives two steps,
    // and speed 0.5 gives one step every second tick. Zero or negative speed gives none. Speed 100
    // would call for 100 steps per tick, but two ticks run only 2 x 8 = 16.
    const Case cases[] = {
        {1.f, 1.f / 60.f, 60, 60},  {1.f, 1.f / 30.f, 30, 60},
        {0.5f, 1.f / 60.f, 60, 30}, {0.f, 1.f / 60.f, 60, 0},
        {-1.f, 1.f / 60.f, 60, 0},  {100.f, 1.f / 60.f, 2, 16},  // capped at 8 per tick
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.speed << " " << c.dt);
        PhysicsWorld world;
        world.setSpeed(c.speed);
        PhysicsBody* body = makeOrb(40.f, Vec2(0, 1000));
        world.addBody(body);
        for (int i = 0; i < c.ticks; ++i) world.update(c.dt);
        EXPECT_EQ(world.getStepCount(), c.steps);
        if (c.steps == 0) {
            // Without a step the position must be untouched, so it is compared exactly.
            EXPECT_EQ(body->getPosition(), Vec2(0, 1000));
        }
    }
}

TEST_F(PhysicsWorldTest, BodiesLeavingAWorldKeepTheirState) {
    PhysicsWorld first;
    PhysicsBody* body = makeOrb(40.f, Vec2(10, 20));
    // Holds the body for the whole test, through the move and the end of the second world, until
    // the matching release().
    body->retain();
    first.addBody(body);
    body->setVelocity(Vec2(5, 6));
    {
        PhysicsWorld second;
        // The body is not removed from the first world by hand; addBody() has to take it out.
        second.addBody(body);  // moves over
        EXPECT_TRUE(first.getAllBodies().empty());
        EXPECT_EQ(body->getWorld(), &second);
        EXPECT_TRUE(body->getPosition().equals(Vec2(10, 20)));
        EXPECT_TRUE(body->getVelocity().equals(Vec2(5, 6)));
    }
    // The world's destructor must clear the body's link to it, or getWorld() would return a
    // dangling pointer.
    EXPECT_EQ(body->getWorld(), nullptr);  // the world went away first
    EXPECT_FLOAT_EQ(body->getMass(), 4.f);
    body->release();
    // The create functions return null for shapes that cannot exist: a chain needs at least two
    // points and a circle a radius above zero.
    EXPECT_EQ(PhysicsBody::createEdgeChain({Vec2(0, 0)}), nullptr);
    EXPECT_EQ(PhysicsBody::createCircle(0.f), nullptr);
}

}  // namespace
