#include <cmath>

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {
const char* const kLinkName = "__physics_body";
}

// The tie between a node and its body: an invisible child of the node, so it enters and
// leaves the stage with the node and goes when the node goes.
class PhysicsBodyLink : public Node {
public:
    explicit PhysicsBodyLink(PhysicsBody* body) : body_(body) {
        body_->retain();
        setName(kLinkName);
        setVisible(false);
    }
    ~PhysicsBodyLink() override {
        body_->removeFromWorld();
        body_->node_ = nullptr;
        body_->release();
    }

    PhysicsBody* body() const { return body_; }

    void attach(Node* owner) { body_->node_ = owner; }

    void onEnter() override {
        Node::onEnter();
        Node* owner = getParent();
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

    void onExit() override {
        body_->removeFromWorld();
        body_->nodeSynced_ = false;
        Node::onExit();
    }

    void visit(DrawContext&, const AffineTransform&) override {}

private:
    PhysicsBody* body_;
};

void setPhysicsBody(Node* node, PhysicsBody* body) {
    if (!node) return;
    if (auto* old = dynamic_cast<PhysicsBodyLink*>(node->getChildByName(kLinkName))) {
        if (old->body() == body) return;
        old->body()->removeFromWorld();
        old->body()->node_ = nullptr;
        node->removeChild(old, true);
    }
    if (!body) return;
    // a body belongs to one node at a time
    if (body->node_ && body->node_ != node) setPhysicsBody(body->node_, nullptr);
    auto* link = new PhysicsBodyLink(body);
    link->attach(node);
    node->addChild(link);
    link->release();
}

PhysicsBody* getPhysicsBody(const Node* node) {
    if (!node) return nullptr;
    auto* link = dynamic_cast<PhysicsBodyLink*>(node->getChildByName(kLinkName));
    return link ? link->body() : nullptr;
}

}  // namespace engine
