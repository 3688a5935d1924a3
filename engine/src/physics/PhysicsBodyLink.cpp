#include <cmath>

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/scene/Node.h"
#include "engine/scene/NodeAttachment.h"

namespace engine {

namespace {
const char* const kLinkName = "__physics_body";
}

// The tie between a node and its body: an attachment of the node (not a child, so the node's
// children are only its own), entering and leaving the stage with it and going when it goes.
class PhysicsBodyLink : public NodeAttachment {
public:
    explicit PhysicsBodyLink(PhysicsBody* body) : body_(body) { body_->retain(); }
    ~PhysicsBodyLink() override {
        body_->removeFromWorld();
        body_->node_ = nullptr;
        body_->release();
    }

    PhysicsBody* body() const { return body_; }

    void attach(Node* owner) { body_->node_ = owner; }

    void onNodeEnter(Node* owner) override {
        if (!owner || body_->node_ != owner) return;
        // the nearest physics scene above: a screen may be a scene of its own inside the
        // physics holder scene
        PhysicsScene* scene = nullptr;
        for (Node* n = owner; n && !scene; n = n->getParent()) scene = dynamic_cast<PhysicsScene*>(n);
        if (!scene) return;
        // start where the node stands
        body_->setPosition(owner->convertToWorldSpace(owner->getAnchorPointInPoints()));
        body_->setRotation(owner->getRotation());
        scene->getPhysicsWorld()->addBody(body_);
        body_->lastNodePosition_ = owner->getPosition();
        body_->lastNodeRotation_ = owner->getRotation();
        body_->nodeSynced_ = true;
    }

    void onNodeExit(Node*) override {
        body_->removeFromWorld();
        body_->nodeSynced_ = false;
    }

private:
    PhysicsBody* body_;
};

void setPhysicsBody(Node* node, PhysicsBody* body) {
    if (!node) return;
    if (auto* old = dynamic_cast<PhysicsBodyLink*>(node->getAttachment(kLinkName))) {
        if (old->body() == body) return;
        old->body()->removeFromWorld();
        old->body()->node_ = nullptr;
        node->setAttachment(kLinkName, nullptr);
    }
    if (!body) return;
    // a body belongs to one node at a time
    if (body->node_ && body->node_ != node) setPhysicsBody(body->node_, nullptr);
    auto* link = new PhysicsBodyLink(body);
    link->attach(node);
    node->setAttachment(kLinkName, link);
    link->release();
    // a node already on stage brings its new body into the world now
    if (node->isRunning()) link->onNodeEnter(node);
}

PhysicsBody* getPhysicsBody(const Node* node) {
    if (!node) return nullptr;
    auto* link = dynamic_cast<PhysicsBodyLink*>(node->getAttachment(kLinkName));
    return link ? link->body() : nullptr;
}

}  // namespace engine
