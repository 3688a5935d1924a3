/*
 * Works out three edge chains from the window size in static functions, and has init pass each one
 * to addChain, which turns it into a physics body on a child node of its own.
 */
#include "Field/GorbleWall.h"

#include <cmath>

#include "engine/physics/PhysicsBody.h"
#include "engine/scene/Director.h"

namespace {

constexpr engine::PhysicsMaterial kWallMaterial(0.0f, 0.0f, 1.0f);

void addChain(engine::Node* parent, const std::vector<engine::Vec2>& points) {
    engine::Node* holder = engine::Node::create();
    engine::PhysicsBody* body =
        engine::PhysicsBody::createEdgeChain(points, kWallMaterial, GorbleWall::kBorder);
    // If either cannot be made, just this chain is left out; init still returns true.
    if (!holder || !body) return;
    engine::setPhysicsBody(holder, body);
    parent->addChild(holder);
}

}  // namespace

std::vector<engine::Vec2> GorbleWall::bowlPoints(float width, float height) {
    std::vector<engine::Vec2> points;
    // Past 180 degrees the sine is negative, so the arc hangs below its centre. For W = 640 and H
    // = 1136 the centre is (320, 710), the first point (-180, 710) and the lowest, at 270 degrees,
    // (320, 210).
    for (int angle = 180; angle < 360; angle += 6) {
        const double radians = angle * 0.017453292519943295;
        const double x = width * 0.5 + std::cos(radians) * kBowlRadius;
        const double y = height * 5 * 0.125 + std::sin(radians) * kBowlRadius;
        points.emplace_back(static_cast<float>(x), static_cast<float>(y));
    }
    return points;
}

std::vector<engine::Vec2> GorbleWall::leftWallPoints(float /*width*/, float height) {
    // The top at 4H is well above OrbFoodField's highest drop point, about 1.42H, so dropped orbs
    // start between the walls.
    return {engine::Vec2(-kWallOffset, height * 4), engine::Vec2(-kWallOffset, 0.f)};
}

std::vector<engine::Vec2> GorbleWall::rightWallPoints(float width, float height) {
    return {engine::Vec2(width + kWallOffset, height * 4), engine::Vec2(width + kWallOffset, 0.f)};
}

bool GorbleWall::init() {
    if (!engine::Sprite::init()) return false;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    addChain(this, bowlPoints(win.width, win.height));
    addChain(this, leftWallPoints(win.width, win.height));
    addChain(this, rightWallPoints(win.width, win.height));
    setPosition(engine::Vec2(0.f, 0.f));
    return true;
}
