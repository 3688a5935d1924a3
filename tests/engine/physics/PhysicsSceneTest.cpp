/*
 * Checks that a physics scene keeps its world, its bodies and its nodes in step. The fixture
 * resets the Director and builds a scene with one layer, but leaves it off the stage, so a test
 * first hangs its nodes under the layer and then calls start(). From there time moves only through
 * Director::step(), which ticks the world, and results are read back from both node and body. The
 * tests cover joining and leaving the world, moves made by hand on either side, and a long
 * settling run in the bowl.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "BowlFixture.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace {

using engine::Director;
using engine::Node;
using engine::PhysicsBody;
using engine::PhysicsMaterial;
using engine::PhysicsScene;
using engine::Vec2;

// Equals one fixed world step at speed 1, so one step(kDt) is expected to raise the world's step
// count by exactly one.
constexpr float kDt = 1.f / 60.f;

class PhysicsSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The Director is shared by the whole process, so a scene left running by an earlier test
        // must go before a new one is built.
        Director::getInstance()->reset();
        scene_ = PhysicsScene::create();
        ASSERT_NE(scene_, nullptr);
        world_ = scene_->getPhysicsWorld();
        world_->setGravity(Vec2(0, -980));
        layer_ = Node::create();
        scene_->addChild(layer_);
    }
    void TearDown() override { Director::getInstance()->reset(); }

    // The centre anchor makes the node's position the centre of the 80 x 80 box, which is also the
    // centre of the radius 40 circle. The node comes back without a parent, so its body is in no
    // world until the node is added and the scene runs.
    Node* makeOrb(const Vec2& at) {
        Node* orb = Node::create();
        orb->setContentSize(engine::Size(80, 80));
        orb->setAnchorPoint(Vec2(0.5f, 0.5f));
        orb->setPosition(at);
        PhysicsBody* body = PhysicsBody::createCircle(40.f, PhysicsMaterial(1, 0, 1));
        // Moment and mass replace the values derived from shape and density; at density 1 the mass
        // would be about 5027 instead of 4.
        body->setMoment(500);
        body->setMass(4);
        // The settling test recognises orbs among the layer's children by this tag.
        body->setTag(1);
        engine::setPhysicsBody(orb, body);
        return orb;
    }

    // Nodes added earlier start running here, and only then do their bodies join the world.
    void start() { Director::getInstance()->runWithScene(scene_); }

    // Plain pointers that the fixture neither retains nor releases; they are set anew for each
    // test.
    PhysicsScene* scene_ = nullptr;
    engine::PhysicsWorld* world_ = nullptr;
    Node* layer_ = nullptr;
};

TEST_F(PhysicsSceneTest, BodyJoinsWhenItsNodeEntersAndTheNodeFollowsIt) {
    Node* orb = makeOrb(Vec2(320, 900));
    PhysicsBody* body = engine::getPhysicsBody(orb);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->getNode(), orb);
    Node* petal = Node::create();
    orb->addChild(petal);
    // the body's tie is no child: the node's children are its own
    EXPECT_EQ(orb->getChildren(), std::vector<Node*>{petal});
    EXPECT_EQ(orb->findChildByName("//__physics_body"), nullptr);
    layer_->addChild(orb);
    EXPECT_TRUE(world_->getAllBodies().empty());  // the scene is not on the stage yet
    start();
    Director::getInstance()->step(kDt);
    ASSERT_EQ(world_->getAllBodies().size(), 1u);
    EXPECT_EQ(world_->getStepCount(), 1u);
    // One step under gravity 980 moves the orb down only about 980 / 3600 = 0.27 points, so the
    // check asks for no more than "lower".
    EXPECT_LT(orb->getPositionY(), 900.f);
    EXPECT_FLOAT_EQ(orb->getPositionX(), 320.f);
    EXPECT_TRUE(orb->getPosition().equals(body->getPosition()));
    // the body spins counter-clockwise; the node turns the other way (clockwise positive)
    body->setAngularVelocity(3.f);
    // 3 rad/s for 1/60 s is 0.05 rad, so the node should read about -2.86 degrees.
    Director::getInstance()->step(kDt);
    EXPECT_NEAR(orb->getRotation(), -3.f * kDt * 180.f / 3.14159265f, 0.05f);
    EXPECT_FLOAT_EQ(orb->getRotation(), body->getRotation());
}

// A screen that is a scene of its own, held by the physics scene: its bodies still join the
// holder's world.
TEST_F(PhysicsSceneTest, BodiesOfANestedSceneJoinTheHoldersWorld) {
    engine::Scene* screen = engine::Scene::create();
    ASSERT_NE(screen, nullptr);
    Node* orb = makeOrb(Vec2(320, 900));
    screen->addChild(orb);
    layer_->addChild(screen);
    start();
    Director::getInstance()->step(kDt);
    ASSERT_EQ(world_->getAllBodies().size(), 1u);
    EXPECT_LT(orb->getPositionY(), 900.f);
    // Only the screen is detached, not the orb below it, so leaving the world has to reach the
    // whole subtree.
    screen->removeFromParent();
    EXPECT_TRUE(world_->getAllBodies().empty());
}

TEST_F(PhysicsSceneTest, NodeMovedByHandTakesItsBodyAlong) {
    Node* orb = makeOrb(Vec2(320, 900));
    layer_->addChild(orb);
    world_->setSpeed(0);  // frozen: only the hand move changes anything
    start();
    Director::getInstance()->step(kDt);
    orb->setPosition(Vec2(100, 500));
    // No step runs between the move and this query, so the body must already be at the node's new
    // place.
    EXPECT_EQ(world_->getShape(Vec2(100, 500))->getBody(), engine::getPhysicsBody(orb));
    EXPECT_EQ(world_->getShape(Vec2(320, 900)), nullptr);
    // and the other way round: a body placed by hand carries its node, frozen or not
    engine::getPhysicsBody(orb)->setPosition(Vec2(150, 600));
    // At speed 0 this tick runs no physics step, yet it must still copy the body's position to the
    // node.
    Director::getInstance()->step(kDt);
    EXPECT_EQ(orb->getPosition(), Vec2(150, 600));
    orb->setPosition(Vec2(100, 500));
    world_->setSpeed(1);
    Director::getInstance()->step(kDt);
    // One step from rest drops about 0.27 points, inside the 499 to 500 window. Velocity or time
    // saved up while frozen would overshoot it.
    EXPECT_NEAR(orb->getPositionX(), 100.f, 1e-3f);
    EXPECT_LT(orb->getPositionY(), 500.f);
    EXPECT_GT(orb->getPositionY(), 499.f);
}

TEST_F(PhysicsSceneTest, RemovingOrReplacingTakesTheBodyOutOfTheWorld) {
    Node* a = makeOrb(Vec2(200, 900));
    Node* b = makeOrb(Vec2(400, 900));
    layer_->addChild(a);
    layer_->addChild(b);
    start();
    Director::getInstance()->step(kDt);
    ASSERT_EQ(world_->getAllBodies().size(), 2u);
    EXPECT_EQ(world_->getAllBodies()[0]->getNode(), a);  // child order is world order

    PhysicsBody* old = engine::getPhysicsBody(b);
    // Keeps the replaced body alive so that its cleared world and node can be read; the release()
    // below balances it.
    old->retain();
    PhysicsBody* fresh = PhysicsBody::createCircle(10.f);
    engine::setPhysicsBody(b, fresh);  // on a running node: joins at once
    EXPECT_EQ(old->getWorld(), nullptr);
    EXPECT_EQ(old->getNode(), nullptr);
    EXPECT_EQ(fresh->getWorld(), world_);
    EXPECT_EQ(engine::getPhysicsBody(b), fresh);
    old->release();

    a->removeFromParent();
    ASSERT_EQ(world_->getAllBodies().size(), 1u);
    EXPECT_EQ(world_->getAllBodies()[0], fresh);
    Director::getInstance()->step(kDt);
    // Passing null takes the body off a node that stays in the running scene.
    engine::setPhysicsBody(b, nullptr);
    EXPECT_TRUE(world_->getAllBodies().empty());
    EXPECT_EQ(engine::getPhysicsBody(b), nullptr);
}

TEST_F(PhysicsSceneTest, OrbsSettleInTheBowlThroughTheDirector) {
    Node* walls = Node::create();
    const PhysicsMaterial wall(0, 0, 1);
    Node* bowl = Node::create();
    engine::setPhysicsBody(bowl, PhysicsBody::createEdgeChain(physicstest::bowlPoints(), wall, 10));
    walls->addChild(bowl);
    Node* left = Node::create();
    // The side walls stand 20 points outside the 640 wide field and reach up to 4544, well above
    // the highest drop row at 1610.
    engine::setPhysicsBody(
        left, PhysicsBody::createEdgeChain({Vec2(-20, 4 * physicstest::kH), Vec2(-20, 0)}, wall, 10));
    walls->addChild(left);
    Node* right = Node::create();
    engine::setPhysicsBody(
        right, PhysicsBody::createEdgeChain({Vec2(660, 4 * physicstest::kH), Vec2(660, 0)}, wall, 10));
    walls->addChild(right);
    layer_->addChild(walls);
    for (int i = 0; i < 60; ++i) layer_->addChild(makeOrb(physicstest::dropPoint(i)));
    start();
    for (int i = 0; i < 600; ++i) Director::getInstance()->step(kDt);
    int orbs = 0;
    for (Node* child : layer_->getChildren()) {
        PhysicsBody* body = engine::getPhysicsBody(child);
        // The walls node is a child of the layer too and has no body of its own, so null is tested
        // before the tag.
        if (!body || body->getTag() != 1) continue;
        ++orbs;
        const Vec2 p = child->getPosition();
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
        EXPECT_GT(p.x, -20.f);
        EXPECT_LT(p.x, 660.f);
        // The bowl's lowest point is at 710 - 500 = 210, so a centre at 200 or below means that
        // the orb went through the line.
        EXPECT_GT(p.y, 200.f);
    }
    // Without this count the loop would also pass if no orb had been found.
    EXPECT_EQ(orbs, 60);
    EXPECT_EQ(bowl->getPosition(), Vec2(0, 0));  // static bodies never move their node
}

}  // namespace
