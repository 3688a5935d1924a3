// Steps the digestion bowl with 60 and 200 circle bodies through the engine's physics layer
// (bodies owned by nodes in a physics scene, node sync after every step) and through plain
// Box2D building the same world, and prints ours / plain for each size.

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/physics/BowlFixture.h"  // tests/: the same bowl the physics tests use
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "support/RatioReporter.h"

namespace {

using physicstest::bowlPoints;
using physicstest::dropPoint;  // rows of six; with 200 bodies the pile overflows the bowl onto the side walls
using physicstest::kH;
using physicstest::kW;
// Box2D works in metres and the scene in points. Plain divides its lengths by this same factor, so
// both worlds simulate bodies of equal size.
constexpr float kPtm = engine::PhysicsWorld::kPointsPerMeter;
constexpr float kDt = 1.f / 60.f;
constexpr int kStepsPerIteration = 240;  // four seconds of falling and piling up

// Body i gets the same radius in both worlds because each asks here by index. Indices 0, 3, 6 and
// so on are 50 points, the rest 40, so 60 bodies mean 20 large and 40 small.
float radiusOf(int i) {
    return i % 3 == 0 ? 50.f : 40.f;
}

struct Ours {
    engine::PhysicsScene* scene = nullptr;
    engine::PhysicsWorld* world = nullptr;

    explicit Ours(int n) {
        scene = engine::PhysicsScene::create();
        // The pool is drained in the destructor, so this reference is what the struct owns until
        // its release() there.
        scene->retain();
        world = scene->getPhysicsWorld();
        world->setGravity(engine::Vec2(0, -980));
        const engine::PhysicsMaterial wall(0, 0, 1);
        auto addEdge = [&](const std::vector<engine::Vec2>& pts) {
            engine::Node* node = engine::Node::create();
            engine::setPhysicsBody(node, engine::PhysicsBody::createEdgeChain(pts, wall, 10));
            scene->addChild(node);
        };
        addEdge(bowlPoints());
        addEdge({engine::Vec2(-20, 4 * kH), engine::Vec2(-20, 0)});
        addEdge({engine::Vec2(kW + 20, 4 * kH), engine::Vec2(kW + 20, 0)});
        engine::Node* layer = engine::Node::create();
        scene->addChild(layer);
        for (int i = 0; i < n; ++i) {
            engine::Node* orb = engine::Node::create();
            orb->setContentSize(engine::Size(2 * radiusOf(i), 2 * radiusOf(i)));
            orb->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            orb->setPosition(dropPoint(i));
            auto* body = engine::PhysicsBody::createCircle(radiusOf(i), engine::PhysicsMaterial(1, 0, 1));
            body->setMoment(500);
            body->setMass(4);
            body->setTag(1);
            engine::setPhysicsBody(orb, body);
            layer->addChild(orb);
        }
        scene->onEnter();  // bodies join the world as on the stage
    }
    // The scene leaves the stage before its reference goes. The drain comes last: no director tick
    // runs between iterations, so autoreleased objects would otherwise pile up from one world to
    // the next.
    ~Ours() {
        scene->onExit();
        scene->release();
        engine::AutoreleasePool::instance().drain();
    }
    void step() { world->update(kDt); }
};

struct Plain {
    // The same 980 points per second squared downwards that Ours sets, in metres.
    b2World world{b2Vec2(0.f, -980.f / kPtm)};
    std::vector<b2Body*> bodies;

    explicit Plain(int n) {
        auto addEdge = [&](const std::vector<engine::Vec2>& pts) {
            b2BodyDef def;
            b2Body* body = world.CreateBody(&def);
            // A chain of n points becomes n - 1 separate edges. Comparing i + 1 with the size also
            // keeps an empty list from wrapping round.
            for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
                b2EdgeShape edge;
                edge.SetTwoSided(b2Vec2(pts[i].x / kPtm, pts[i].y / kPtm),
                                 b2Vec2(pts[i + 1].x / kPtm, pts[i + 1].y / kPtm));
                // 5 points, half of the 10 that Ours passes to createEdgeChain.
                edge.m_radius = 5.f / kPtm;
                b2FixtureDef fd;
                fd.shape = &edge;
                fd.friction = 1.f;
                fd.restitution = 0.f;
                fd.density = 0.f;
                body->CreateFixture(&fd);
            }
        };
        addEdge(bowlPoints());
        addEdge({engine::Vec2(-20, 4 * kH), engine::Vec2(-20, 0)});
        addEdge({engine::Vec2(kW + 20, 4 * kH), engine::Vec2(kW + 20, 0)});
        for (int i = 0; i < n; ++i) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            const engine::Vec2 p = dropPoint(i);
            def.position.Set(p.x / kPtm, p.y / kPtm);
            b2Body* body = world.CreateBody(&def);
            b2CircleShape circle;
            circle.m_radius = radiusOf(i) / kPtm;
            b2FixtureDef fd;
            fd.shape = &circle;
            // One unit of mass per square point, written per square metre. The mass it yields is
            // only provisional, as SetMassData below replaces it.
            fd.density = kPtm * kPtm;
            fd.friction = 1.f;
            fd.restitution = 0.f;
            body->CreateFixture(&fd);
            // Must follow CreateFixture, which recomputes the body's mass from the fixture density
            // and would overwrite these values.
            b2MassData md;
            md.mass = 4.f;
            md.center.SetZero();
            // Moment of inertia is mass times length squared, so the 500 given to Ours is divided
            // by the factor twice.
            md.I = 500.f / (kPtm * kPtm);
            body->SetMassData(&md);
            bodies.push_back(body);
        }
    }
    // 8 velocity iterations and 3 position iterations per step.
    void step() { world.Step(kDt, 8, 3); }
};

// World needs a constructor taking the body count and a step(). Each iteration builds a new world,
// so every timed stretch starts from the same drop and covers the same 240 steps.
template <typename World>
void runBowl(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        {
            World w(n);
            state.ResumeTiming();
            for (int i = 0; i < kStepsPerIteration; ++i) w.step();
            // Paused before the scope closes, so that the world's destructor stays out of the
            // measurement.
            state.PauseTiming();
        }
        // The library expects the timer to be running when the loop comes round, since the next
        // pass begins by pausing it.
        state.ResumeTiming();
    }
    // Counts steps as items, so the reported rate is steps per second while the time shown is per
    // 240 steps.
    state.SetItemsProcessed(state.iterations() * kStepsPerIteration);
}

void BM_OursBowl(benchmark::State& state) {
    runBowl<Ours>(state);
}
void BM_PlainBox2dBowl(benchmark::State& state) {
    runBowl<Plain>(state);
}

// Both benchmarks need the same sizes and time unit, because main divides their adjusted times.
// Sizes and minimum time also become part of the run names that main looks up.
BENCHMARK(BM_OursBowl)->Arg(60)->Arg(200)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PlainBox2dBowl)->Arg(60)->Arg(200)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    engine::Director::getInstance();
    benchmark::Initialize(&argc, argv);
    benchsupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (int n : {60, 200}) {
        // Rebuilds the suffix the library adds to a run's name, such as
        // BM_OursBowl/60/min_time:1.000. If an Arg or MinTime above changes without this, the
        // lookup fails and no ratio is printed.
        const std::string arg = "/" + std::to_string(n) + "/min_time:1.000";
        // Has to come after the run, which fills the reporter's times. 3 ms against 2 ms prints
        // 1.500, so above 1 the engine layer is the slower one.
        reporter.printRatio("physics_" + std::to_string(n), "BM_OursBowl" + arg, "BM_PlainBox2dBowl" + arg);
    }
    benchmark::Shutdown();
    return 0;
}
