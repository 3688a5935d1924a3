/*
 * Keeps a physics body usable both outside a world and as a Box2D body inside one. While b2body_
 * is null the fields hold the state; createInWorld builds the Box2D body and fixtures from them,
 * and destroyInWorld reads the motion back, so a body can leave and enter again where it was.
 * Getters prefer the live Box2D value, and setters write the field and pass the change on. Lengths
 * are in points outside and metres inside Box2D, and rotation changes from degrees to radians with
 * the opposite sign.
 */
#include "engine/physics/PhysicsBody.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {

constexpr float kPtm = PhysicsWorld::kPointsPerMeter;
constexpr float kPi = 3.14159265358979323846f;

inline b2Vec2 toMeters(const Vec2& p) {
    return b2Vec2(p.x / kPtm, p.y / kPtm);
}
inline Vec2 toPoints(const b2Vec2& p) {
    return Vec2(p.x * kPtm, p.y * kPtm);
}

// Projects p onto the segment and clamps to its ends; a segment without length counts as the point
// a. For a = (0,0), b = (10,0) and p = (13,4), t is 1.3, clamped to 1, and the distance is 5.
float distanceToSegment(const Vec2& p, const Vec2& a, const Vec2& b) {
    const Vec2 ab = b - a;
    const float len2 = ab.lengthSquared();
    float t = len2 > 0.f ? (p - a).dot(ab) / len2 : 0.f;
    t = std::min(1.f, std::max(0.f, t));
    return p.distance(a + ab * t);
}

}  // namespace

bool PhysicsShape::containsLocal(const Vec2& local) const {
    if (type_ == Type::Circle) return (local - a_).lengthSquared() <= radius_ * radius_;
    return distanceToSegment(local, a_, b_) <= radius_;
}

bool PhysicsShape::containsPoint(const Vec2& worldPoint) const {
    // into the body's own space: undo the translation, then the rotation
    const Vec2 d = worldPoint - body_->getPosition();
    const float angle = body_->b2body_ ? body_->b2body_->GetAngle() : body_->angle_;
    const float c = std::cos(angle), s = std::sin(angle);
    // The inverse rotation: at a quarter turn (c = 0, s = 1), d = (0,5) becomes (5,0) in the
    // body's space.
    return containsLocal(Vec2(c * d.x + s * d.y, -s * d.x + c * d.y));
}

PhysicsBody::~PhysicsBody() {
    // the world retains its bodies, so a body being deleted is in none
    destroyInWorld();
}

PhysicsBody* PhysicsBody::createCircle(float radius, const PhysicsMaterial& material, const Vec2& offset) {
    // Written as a negated test so that NaN is refused too.
    if (!(radius > 0.f) || !std::isfinite(radius)) return nullptr;
    auto* body = new PhysicsBody();
    body->addShape(PhysicsShape::Type::Circle, material, radius, offset, offset);
    body->autorelease();
    return body;
}

PhysicsBody* PhysicsBody::createEdgeChain(const std::vector<Vec2>& points, const PhysicsMaterial& material,
                                          float border) {
    if (points.size() < 2) return nullptr;
    auto* body = new PhysicsBody();
    body->dynamic_ = false;
    // border is the full width, so half of it lies on each side of the line; a negative one counts
    // as 0.
    const float radius = std::max(0.f, border) * 0.5f;
    // Four points give three segments. The chain stays open unless the last point repeats the
    // first.
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        body->addShape(PhysicsShape::Type::Segment, material, radius, points[i], points[i + 1]);
    body->autorelease();
    return body;
}

PhysicsBody* PhysicsBody::createEdgeSegment(const Vec2& a, const Vec2& b, const PhysicsMaterial& material,
                                            float border) {
    return createEdgeChain({a, b}, material, border);
}

void PhysicsBody::addShape(PhysicsShape::Type type, const PhysicsMaterial& material, float radius,
                           const Vec2& a, const Vec2& b) {
    shapes_.emplace_back(new PhysicsShape(this, type, material, radius, a, b));
}

void PhysicsBody::createInWorld(PhysicsWorld* world, uint64_t order) {
    // Saves the state of an earlier Box2D body into the fields read below.
    destroyInWorld();
    b2BodyDef def;
    def.type = dynamic_ ? b2_dynamicBody : b2_staticBody;
    def.position = toMeters(position_);
    def.angle = angle_;
    def.linearVelocity = toMeters(velocity_);
    def.angularVelocity = angularVelocity_;
    def.fixedRotation = !rotationEnabled_;
    def.gravityScale = gravityEnabled_ ? 1.f : 0.f;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    b2body_ = world->getB2World()->CreateBody(&def);
    for (auto& shape : shapes_) {
        b2FixtureDef fd;
        fd.friction = shape->material_.friction;
        fd.restitution = shape->material_.restitution;
        // density per square point -> per square metre, so masses match the engine's units
        fd.density = std::max(0.f, shape->material_.density) * kPtm * kPtm;
        fd.userData.pointer = reinterpret_cast<uintptr_t>(shape.get());
        if (shape->type_ == PhysicsShape::Type::Circle) {
            b2CircleShape circle;
            circle.m_p = toMeters(shape->a_);
            circle.m_radius = shape->radius_ / kPtm;
            fd.shape = &circle;
            // CreateFixture copies the shape, so it has to be called while the local circle still
            // exists.
            shape->fixture_ = b2body_->CreateFixture(&fd);
        } else {
            b2EdgeShape edge;
            edge.SetTwoSided(toMeters(shape->a_), toMeters(shape->b_));
            // Box2D gets at least its own skin radius, even for a border of 0, while containsLocal
            // goes on using the exact radius_.
            edge.m_radius = std::max(b2_polygonRadius, shape->radius_ / kPtm);
            fd.shape = &edge;
            shape->fixture_ = b2body_->CreateFixture(&fd);
        }
    }
    world_ = world;
    worldOrder_ = order;
    // Has to follow the last fixture, because adding one with density makes Box2D compute the mass
    // anew.
    applyMassOverrides();
}

void PhysicsBody::destroyInWorld() {
    if (!b2body_) return;
    // Read back before DestroyBody, which frees the body together with its fixtures; the pointers
    // to both are cleared below.
    position_ = toPoints(b2body_->GetPosition());
    angle_ = b2body_->GetAngle();
    velocity_ = toPoints(b2body_->GetLinearVelocity());
    angularVelocity_ = b2body_->GetAngularVelocity();
    b2body_->GetWorld()->DestroyBody(b2body_);
    b2body_ = nullptr;
    for (auto& shape : shapes_) shape->fixture_ = nullptr;
    world_ = nullptr;
}

// Estimates mass and moment outside a world. Only circles count, and a static body gives 0. The
// moment is taken about the body's origin: density 1, radius 2 and offset (3,0) give a mass of
// about 12.57 and a moment of 12.57 * (2 + 9), about 138.2.
void PhysicsBody::shapeMass(float* mass, float* moment) const {
    float m = 0.f, i = 0.f;
    if (dynamic_) {
        for (const auto& shape : shapes_) {
            if (shape->type_ != PhysicsShape::Type::Circle) continue;
            const float r = shape->radius_;
            const float sm = std::max(0.f, shape->material_.density) * kPi * r * r;
            m += sm;
            i += sm * (0.5f * r * r + shape->a_.lengthSquared());
        }
    }
    *mass = m;
    *moment = rotationEnabled_ ? i : 0.f;
}

void PhysicsBody::applyMassOverrides() {
    if (!b2body_ || !dynamic_ || (!massSet_ && !momentSet_)) return;
    // Starts from the fixtures' own values, so a quantity that was not set is not taken from an
    // earlier override.
    b2body_->ResetMassData();
    b2MassData md;
    md.center = b2body_->GetLocalCenter();
    md.mass = massSet_ ? mass_ : b2body_->GetMass();
    // Moment is mass times length squared, hence the division by kPtm twice.
    md.I = momentSet_ ? moment_ / (kPtm * kPtm) : b2body_->GetInertia();
    b2body_->SetMassData(&md);
}

void PhysicsBody::setDynamic(bool dynamic) {
    dynamic_ = dynamic;
    if (b2body_) {
        b2body_->SetType(dynamic ? b2_dynamicBody : b2_staticBody);
        // SetType recomputes the mass from the fixtures and would lose the set values.
        applyMassOverrides();
    }
}

void PhysicsBody::setRotationEnable(bool enable) {
    rotationEnabled_ = enable;
    if (b2body_) {
        b2body_->SetFixedRotation(!enable);
        // Changing fixed rotation also resets the mass data.
        applyMassOverrides();
    }
}

void PhysicsBody::setGravityEnable(bool enable) {
    gravityEnabled_ = enable;
    if (b2body_) b2body_->SetGravityScale(enable ? 1.f : 0.f);
}

void PhysicsBody::setMass(float mass) {
    // Zero, negative, NaN and infinite values are ignored and the previous mass stays.
    if (!(mass > 0.f) || !std::isfinite(mass)) return;
    mass_ = mass;
    massSet_ = true;
    applyMassOverrides();
}

float PhysicsBody::getMass() const {
    // A set value wins, then Box2D's, then the estimate from the shapes.
    if (massSet_) return mass_;
    if (b2body_) return b2body_->GetMass();
    float m, i;
    shapeMass(&m, &i);
    return m;
}

void PhysicsBody::setMoment(float moment) {
    // Unlike the mass, a moment of 0 is accepted.
    if (!(moment >= 0.f) || !std::isfinite(moment)) return;
    moment_ = moment;
    momentSet_ = true;
    applyMassOverrides();
}

float PhysicsBody::getMoment() const {
    if (momentSet_) return moment_;
    if (b2body_) return b2body_->GetInertia() * kPtm * kPtm;
    float m, i;
    shapeMass(&m, &i);
    return i;
}

void PhysicsBody::setVelocity(const Vec2& velocity) {
    velocity_ = velocity;
    if (b2body_) b2body_->SetLinearVelocity(toMeters(velocity));
}

Vec2 PhysicsBody::getVelocity() const {
    return b2body_ ? toPoints(b2body_->GetLinearVelocity()) : velocity_;
}

void PhysicsBody::setAngularVelocity(float radiansPerSecond) {
    angularVelocity_ = radiansPerSecond;
    if (b2body_) b2body_->SetAngularVelocity(radiansPerSecond);
}

float PhysicsBody::getAngularVelocity() const {
    return b2body_ ? b2body_->GetAngularVelocity() : angularVelocity_;
}

// The offset is in the body's own space and turns with it, while the impulse keeps its world
// direction. Outside a world the call is dropped, not stored.
void PhysicsBody::applyImpulse(const Vec2& impulse, const Vec2& offset) {
    if (!b2body_ || !dynamic_) return;
    b2body_->ApplyLinearImpulse(toMeters(impulse), b2body_->GetWorldPoint(toMeters(offset)), true);
}

Vec2 PhysicsBody::getPosition() const {
    return b2body_ ? toPoints(b2body_->GetPosition()) : position_;
}

void PhysicsBody::setPosition(const Vec2& position) {
    position_ = position;
    if (b2body_) {
        b2body_->SetTransform(toMeters(position), b2body_->GetAngle());
        // A sleeping body is not simulated, so it is woken to react to its new place.
        b2body_->SetAwake(true);
    }
}

float PhysicsBody::getRotation() const {
    const float angle = b2body_ ? b2body_->GetAngle() : angle_;
    return -angle * 180.f / kPi;
}

void PhysicsBody::setRotation(float degrees) {
    // 90 degrees becomes about -1.571 radians; getRotation reverses this.
    angle_ = -degrees * kPi / 180.f;
    if (b2body_) {
        b2body_->SetTransform(b2body_->GetPosition(), angle_);
        b2body_->SetAwake(true);
    }
}

void PhysicsBody::removeFromWorld() {
    // Goes through the world, which also drops its reference; if that was the last one, the body
    // is gone on return.
    if (world_) world_->removeBody(this);
}

}  // namespace engine
