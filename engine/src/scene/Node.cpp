/*
 * Implements the scene tree: ownership of children, transforms, enter and exit callbacks, drawing,
 * and access to the director's scheduler, actions and events. A parent retains its children, while
 * parent_ is a plain back pointer. Callbacks can change the tree, so life-cycle calls and visit
 * walk retained copies of the child list. Sorting is lazy: changes set reorderDirty_, and
 * getChildren sorts before use. One traversal, with negative children first, then the node, then
 * the rest, serves both drawing and touch ranking.
 */
#include "engine/scene/Node.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/Action.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/Director.h"
#include "engine/scene/DrawContext.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/NodeAttachment.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/Touch.h"

namespace engine {

namespace {
// Shared by all nodes and only ever raised, so siblings with equal z keep the order in which they
// were added or last reordered.
uint64_t gArrival = 0;
}

Node::Node() = default;

// Children that someone else still holds lose their back pointer before the release. The three
// managers are cleared by target at the end, so that none keeps an entry for a dead node. No exit
// callbacks are made from here.
Node::~Node() {
    for (Node* c : children_) {
        c->parent_ = nullptr;
        c->release();
    }
    children_.clear();
    for (auto& [key, a] : attachments_) a->release();
    attachments_.clear();
    Director* d = Director::getInstance();
    d->getActionManager()->removeAllActionsFromTarget(this);
    d->getScheduler()->unscheduleAllForTarget(this);
    d->getEventDispatcher()->removeEventListenersForTarget(this);
}

Scheduler* Node::getScheduler() const {
    return Director::getInstance()->getScheduler();
}
ActionManager* Node::getActionManager() const {
    return Director::getInstance()->getActionManager();
}
EventDispatcher* Node::getEventDispatcher() const {
    return Director::getInstance()->getEventDispatcher();
}

// ---- tree

void Node::addChild(Node* child) {
    addChild(child, child ? child->localZOrder_ : 0);
}

void Node::addChild(Node* child, int z) {
    if (!child || child == this || child->parent_) {
        ENGINE_CHECK(child && child != this && !child->parent_);
        return;
    }
    for (const Node* p = this; p; p = p->parent_)
        if (p == child) {
            ENGINE_CHECK(p != child);  // would make a cycle
            return;
        }
    insertChild(child, z);
    // A child added to a running parent enters at once. If the parent's transition has not
    // finished yet, the second call is left to the parent's own onEnterTransitionDidFinish, which
    // passes it on to the children.
    if (running_) {
        child->onEnter();
        if (enterTransitionFinished_) child->onEnterTransitionDidFinish();
    }
}

void Node::addChild(Node* child, int z, int tag) {
    if (child) child->setTag(tag);
    addChild(child, z);
}

void Node::addChild(Node* child, int z, const std::string& name) {
    if (child) child->setName(name);
    addChild(child, z);
}

void Node::insertChild(Node* child, int z) {
    child->retain();
    child->parent_ = this;
    child->localZOrder_ = z;
    child->orderOfArrival_ = ++gArrival;
    children_.push_back(child);
    reorderDirty_ = true;
}

// The exit callbacks run while the child is still attached, so they can reach its parent. Without
// cleanup, its actions and schedules are only paused by onExit and resume when the child enters
// again.
void Node::detachChild(Node* child, bool cleanup) {
    child->retain();  // keep it alive through its exit moments
    if (child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // Looked up only after the callbacks, which may have changed the list or already removed the
    // child; then the parent's reference is gone and must not be released twice.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) {
        children_.erase(it);
        child->parent_ = nullptr;
        child->release();  // the parent's reference
    }
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    // Only a direct child is removed; a deeper descendant is ignored.
    if (!child || child->parent_ != this) return;
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* c = getChildByName(name)) removeChild(c, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    std::vector<Node*> copy = retainedChildren();
    // An earlier child's exit callback may have removed this one or moved it to another parent.
    for (Node* c : copy)
        if (c->parent_ == this) detachChild(c, cleanup);
    releaseAll(copy);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

// Returns the live list, so a loop whose body may add or remove children, or change their z,
// should walk retainedChildren() instead.
const std::vector<Node*>& Node::getChildren() const {
    sortAllChildren();
    return children_;
}

// With z values 1, 0, 1 in order of arrival, the second child moves to the front and the other two
// keep their order.
void Node::sortAllChildren() const {
    if (!reorderDirty_) return;
    std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        if (a->localZOrder_ != b->localZOrder_) return a->localZOrder_ < b->localZOrder_;
        return a->orderOfArrival_ < b->orderOfArrival_;
    });
    reorderDirty_ = false;
}

Node* Node::getChildByTag(int tag) const {
    // The invalid tag finds nothing, even when children carry it.
    if (tag == kInvalidTag) return nullptr;
    for (Node* c : getChildren())
        if (c->tag_ == tag) return c;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    if (name.empty()) return nullptr;
    for (Node* c : getChildren())
        if (c->name_ == name) return c;
    return nullptr;
}

namespace {
// Depth first: a child's whole subtree is searched before its next sibling, so a deep match can
// win over a direct child further on.
Node* findDeep(const Node* node, const std::string& name) {
    for (Node* c : node->getChildren()) {
        if (c->getName() == name) return c;
        if (Node* hit = findDeep(c, name)) return hit;
    }
    return nullptr;
}
}  // namespace

// "//hp" searches the whole subtree for "hp", while "hp" looks at direct children only. A bare
// "//" fails the length test and is looked up as a plain name.
Node* Node::findChildByName(const std::string& name) const {
    if (name.size() > 2 && name.compare(0, 2, "//") == 0) return findDeep(this, name.substr(2));
    return getChildByName(name);
}

Scene* Node::getScene() const {
    for (const Node* n = this; n; n = n->parent_)
        if (auto* s = dynamic_cast<const Scene*>(n)) return const_cast<Scene*>(s);
    return nullptr;
}

void Node::setLocalZOrder(int z) {
    localZOrder_ = z;
    // Renewed even when z stays the same, so the call moves the node after its siblings of equal
    // z, and it is then drawn over them.
    orderOfArrival_ = ++gArrival;
    if (parent_) parent_->reorderDirty_ = true;
}

// Each node in the copy is retained; every caller must pass the copy to releaseAll when done, or
// the nodes leak.
std::vector<Node*> Node::retainedChildren() const {
    std::vector<Node*> copy = getChildren();
    for (Node* c : copy) c->retain();
    return copy;
}

void Node::releaseAll(const std::vector<Node*>& nodes) {
    for (Node* n : nodes) n->release();
}

// ---- geometry

void Node::setPosition(const Vec2& p) {
    position_ = p;
}
void Node::setAnchorPoint(const Vec2& a) {
    anchorPoint_ = a;
}
void Node::setContentSize(const Size& s) {
    contentSize_ = s;
}
void Node::setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
}
void Node::setRotation(float deg) {
    rotation_ = deg;
}

// Multiplies up the tree until a parent does not cascade; that parent's own value is left out.
// Opacity 128 under a displayed 128 gives 128 * 128 / 255 = 64, with the fraction cut off.
uint8_t Node::getDisplayedOpacity() const {
    if (!parent_ || !parent_->cascadeOpacity_) return opacity_;
    return static_cast<uint8_t>(opacity_ * parent_->getDisplayedOpacity() / 255);
}

// The same rule as for opacity, applied to each channel.
Color3B Node::getDisplayedColor() const {
    if (!parent_ || !parent_->cascadeColor_) return color_;
    Color3B p = parent_->getDisplayedColor();
    return Color3B(static_cast<uint8_t>(color_.r * p.r / 255), static_cast<uint8_t>(color_.g * p.g / 255),
                   static_cast<uint8_t>(color_.b * p.b / 255));
}

// Scales, rotates, then shifts so that the anchor point lands on position_. With an anchor offset
// of (50, 25), scale 2, no rotation and position (200, 100), the offset becomes (100, 50) and the
// translation is (100, 50).
AffineTransform Node::getNodeToParentTransform() const {
    AffineTransform t = AffineTransform::scaling(scaleX_, scaleY_);
    if (rotation_ != 0.f) t = t.concat(AffineTransform::rotation(rotation_));
    Vec2 ap = getAnchorPointInPoints();
    Vec2 shifted = t.applyToVector(ap);
    t.tx = position_.x - shifted.x;
    t.ty = position_.y - shifted.y;
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Walks up to the root, so each parent's transform applies after those below it. visit builds
    // the same product from the top down.
    for (const Node* p = parent_; p; p = p->parent_) t = t.concat(p->getNodeToParentTransform());
    return t;
}

Vec2 Node::convertToWorldSpace(const Vec2& p) const {
    return getNodeToWorldTransform().apply(p);
}
Vec2 Node::convertToNodeSpace(const Vec2& p) const {
    return getWorldToNodeTransform().apply(p);
}
// The AR variants measure from the anchor point instead of the node's own origin.
Vec2 Node::convertToWorldSpaceAR(const Vec2& p) const {
    return convertToWorldSpace(p + getAnchorPointInPoints());
}
Vec2 Node::convertToNodeSpaceAR(const Vec2& p) const {
    return convertToNodeSpace(p) - getAnchorPointInPoints();
}
Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2();
}

// The box is in the parent's coordinates. It covers this node's content size only, not its
// children.
Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect(Rect(0.f, 0.f, contentSize_.width, contentSize_.height));
}

// ---- life

void Node::onEnter() {
    // Set first, so a child added by a callback enters at once through addChild; the running_ test
    // below then skips a child that has already entered that way.
    running_ = true;
    std::vector<Node*> copy = retainedChildren();
    for (Node* c : copy)
        if (c->parent_ == this && !c->running_) c->onEnter();
    releaseAll(copy);
    if (!attachments_.empty()) {
        // A retained copy, because onNodeEnter may set or remove attachments on this node.
        auto held = attachments_;
        for (auto& [key, a] : held) a->retain();
        for (auto& [key, a] : held) a->onNodeEnter(this);
        for (auto& [key, a] : held) a->release();
    }
    // Actions and schedules added before the node was running were registered as paused, and start
    // here, once children and attachments have entered.
    resume();
}

// Holds one attachment per key, and null removes the entry. Setting one on a node that is already
// running does not call onNodeEnter; that comes with the node's next onEnter.
void Node::setAttachment(const std::string& key, NodeAttachment* attachment) {
    for (auto it = attachments_.begin(); it != attachments_.end(); ++it) {
        if (it->first != key) continue;
        if (it->second == attachment) return;
        NodeAttachment* old = it->second;
        if (attachment) {
            attachment->retain();
            it->second = attachment;
        } else {
            attachments_.erase(it);
        }
        // Released only after the list is up to date, as this may destroy the old attachment and
        // run its destructor.
        old->release();
        return;
    }
    if (!attachment) return;
    attachment->retain();
    attachments_.emplace_back(key, attachment);
}

NodeAttachment* Node::getAttachment(const std::string& key) const {
    for (const auto& [k, a] : attachments_)
        if (k == key) return a;
    return nullptr;
}

void Node::onEnterTransitionDidFinish() {
    // Set before the walk, so a child added by one of these callbacks gets its own call from
    // addChild.
    enterTransitionFinished_ = true;
    std::vector<Node*> copy = retainedChildren();
    for (Node* c : copy)
        if (c->parent_ == this) c->onEnterTransitionDidFinish();
    releaseAll(copy);
}

void Node::onExitTransitionDidStart() {
    enterTransitionFinished_ = false;
    std::vector<Node*> copy = retainedChildren();
    for (Node* c : copy)
        if (c->parent_ == this) c->onExitTransitionDidStart();
    releaseAll(copy);
}

// Attachments hear of the exit first, while the node and its children are still running. After
// that the node is paused, marked as stopped, and the children follow.
void Node::onExit() {
    if (!attachments_.empty()) {
        auto held = attachments_;
        for (auto& [key, a] : held) a->retain();
        for (auto& [key, a] : held) a->onNodeExit(this);
        for (auto& [key, a] : held) a->release();
    }
    // Only suspends actions and schedules, so the node can enter again with them intact; cleanup
    // is what drops them.
    pause();
    running_ = false;
    enterTransitionFinished_ = false;
    std::vector<Node*> copy = retainedChildren();
    for (Node* c : copy)
        if (c->parent_ == this && c->running_) c->onExit();
    releaseAll(copy);
}

// Drops the actions and schedules of the whole subtree for good. Event listeners stay registered,
// but the dispatcher passes over them while their node is not running.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    std::vector<Node*> copy = retainedChildren();
    for (Node* c : copy)
        if (c->parent_ == this) c->cleanup();
    releaseAll(copy);
}

// ---- drawing

void Node::visit(DrawContext& context, const AffineTransform& parentWorld) {
    // Hides the whole subtree, as the children are reached only from here.
    if (!visible_) return;
    AffineTransform world = getNodeToParentTransform().concat(parentWorld);
    const float inherited = context.inheritedGlobalZ();
    // Zero means not set, so the nearest ancestor with a non-zero value decides, as in
    // getEffectiveGlobalZOrder. The two must agree, since drawTree builds its passes from that
    // method.
    const float z = globalZOrder_ != 0.f ? globalZOrder_ : inherited;
    context.setInheritedGlobalZ(z);
    std::vector<Node*> copy = retainedChildren();
    std::size_t i = 0;
    // The list is sorted, so children with negative z come first and are drawn behind this node;
    // the second loop draws the rest over it.
    for (; i < copy.size() && copy[i]->localZOrder_ < 0; ++i) copy[i]->visit(context, world);
    // drawTree may walk the tree several times; this test picks the pass in which the node draws.
    if (context.drawsInPass(z)) draw(context, world);
    for (; i < copy.size(); ++i) copy[i]->visit(context, world);
    releaseAll(copy);
    // Put back, so that siblings visited next do not inherit this node's value.
    context.setInheritedGlobalZ(inherited);
}

float Node::getEffectiveGlobalZOrder() const {
    for (const Node* n = this; n; n = n->parent_)
        if (n->globalZOrder_ != 0.f) return n->globalZOrder_;
    return 0.f;
}

// Lists nodes from back to front; the dispatcher reverses this for touches. Invisible nodes are
// included, although visit skips them.
std::vector<Node*> Node::drawingOrder(Node* root) {
    std::vector<Node*> order;
    if (!root) return order;
    root->collectDrawOrder(order);
    std::vector<std::pair<float, Node*>> keyed;
    keyed.reserve(order.size());
    bool raised = false;
    for (Node* n : order) {
        keyed.emplace_back(n->getEffectiveGlobalZOrder(), n);
        raised = raised || keyed.back().first != 0.f;
    }
    // With all values at zero the tree order is already final.
    if (!raised) return order;
    // Stable, so nodes of equal global z keep their tree order: A, B, C with 0, 1, 0 become A, C,
    // B.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i) order[i] = keyed[i].second;
    return order;
}

// Walks the tree once for each distinct global z, lowest first. Values 0, 5, 0, -1 give the passes
// -1, 0 and 5. When all nodes share one value, a single walk without beginPass is enough.
void Node::drawTree(Node* root, DrawContext& context) {
    if (!root) return;
    std::vector<Node*> order;
    root->collectDrawOrder(order);
    std::vector<float> passes;
    for (Node* n : order) passes.push_back(n->getEffectiveGlobalZOrder());
    std::sort(passes.begin(), passes.end());
    passes.erase(std::unique(passes.begin(), passes.end()), passes.end());
    context.setInheritedGlobalZ(0.f);
    if (passes.size() <= 1) {
        root->visit(context, AffineTransform::kIdentity);
        return;
    }
    for (float z : passes) {
        context.beginPass(z);
        root->visit(context, AffineTransform::kIdentity);
    }
    context.endPasses();
}

// Must follow the same order as visit, or touches would reach nodes in a different order from the
// one seen on screen.
void Node::collectDrawOrder(std::vector<Node*>& out) {
    const std::vector<Node*>& kids = getChildren();
    std::size_t i = 0;
    for (; i < kids.size() && kids[i]->localZOrder_ < 0; ++i) kids[i]->collectDrawOrder(out);
    out.push_back(this);
    for (; i < kids.size(); ++i) kids[i]->collectDrawOrder(out);
}

// ---- actions

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // Added as paused if the node is not running; the resume() in onEnter then starts it.
    getActionManager()->addAction(action, this, !running_);
    return action;
}

void Node::stopAction(Action* action) {
    getActionManager()->removeAction(action);
}
void Node::stopActionByTag(int tag) {
    getActionManager()->removeActionByTag(tag, this);
}
void Node::stopAllActionsByTag(int tag) {
    getActionManager()->removeAllActionsByTag(tag, this);
}
void Node::stopAllActions() {
    getActionManager()->removeAllActionsFromTarget(this);
}
Action* Node::getActionByTag(int tag) const {
    return getActionManager()->getActionByTag(tag, this);
}
std::size_t Node::getNumberOfRunningActions() const {
    return getActionManager()->getNumberOfRunningActionsByTarget(this);
}

// ---- schedules

void Node::scheduleUpdateWithPriority(int priority) {
    // The callback holds a bare this, so it must not outlive the node; the destructor unschedules
    // everything for this target.
    getScheduler()->scheduleUpdate(this, priority, !running_, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() {
    getScheduler()->unscheduleUpdate(this);
}

void Node::schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    getScheduler()->schedule(std::move(callback), this, interval, repeat, delay, !running_, key);
}

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    schedule(std::move(callback), interval, Scheduler::kRepeatForever, 0.f, key);
}

void Node::schedule(std::function<void(float)> callback, const std::string& key) {
    schedule(std::move(callback), 0.f, Scheduler::kRepeatForever, 0.f, key);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    // A repeat count of 0 gives a single call once the delay has passed.
    schedule(std::move(callback), 0.f, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    getScheduler()->unschedule(key, this);
}
bool Node::isScheduled(const std::string& key) const {
    return getScheduler()->isScheduled(key, this);
}
void Node::unscheduleAllCallbacks() {
    getScheduler()->unscheduleAllForTarget(this);
}

// Affects this node only. The children are paused because onExit reaches each of them in turn, and
// a direct call leaves them going.
void Node::pause() {
    getScheduler()->pauseTarget(this);
    getActionManager()->pauseTarget(this);
}

void Node::resume() {
    getScheduler()->resumeTarget(this);
    getActionManager()->resumeTarget(this);
}

}  // namespace engine
