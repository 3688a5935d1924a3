#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Action;
class DrawContext;
class EventDispatcher;
class NodeAttachment;
class Scene;
class Scheduler;
class ActionManager;
class Touch;

// A scene-graph node. Children are owned (retained) and kept in child order: z-order first,
// then arrival order (the order of addChild / setLocalZOrder calls). Position is the anchor
// point's place in the parent's space; rotation in degrees, clockwise positive.
//
// Life moments, each overridable; an override calls the base first, which propagates the
// moment to the children: onEnter, onEnterTransitionDidFinish, onExitTransitionDidStart,
// onExit, cleanup. Leaving the stage (onExit) pauses the node's schedules and actions;
// cleanup (the default on removal, always for a replaced scene) stops them for good.
class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    ENGINE_CREATE_FUNC(Node)
    Node();
    ~Node() override;

    virtual bool init() { return true; }

    // ---- tree
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);

    Node* getParent() const { return parent_; }
    // Children in child order.
    const std::vector<Node*>& getChildren() const;
    std::size_t getChildrenCount() const { return children_.size(); }
    void sortAllChildren() const;
    // Direct children only; first match in child order.
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    // "//name" matches at any depth (pre-order, children in child order); a plain name
    // matches direct children only. First match or null.
    Node* findChildByName(const std::string& name) const;
    template <typename T>
    T getChildByName(const std::string& name) const {
        return dynamic_cast<T>(getChildByName(name));
    }
    // The scene this node is in, or null.
    Scene* getScene() const;

    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    // Global z orders drawing and touch priority across the whole scene: higher draws later
    // and gets touches first; equal values keep scene-graph order. 0 (the default) means the
    // nearest ancestor's non-zero value, so a panel raised to 1000 takes its children along.
    void setGlobalZOrder(float z) { globalZOrder_ = z; }
    float getGlobalZOrder() const { return globalZOrder_; }
    // The value that orders this node: its own, else its nearest ancestor's non-zero one, else 0.
    float getEffectiveGlobalZOrder() const;
    uint64_t getOrderOfArrival() const { return orderOfArrival_; }

    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }

    // ---- geometry (points)
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    // 0..1 of the content size; (0, 0) is the bottom left, the default.
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchorPoint_; }
    Vec2 getAnchorPointInPoints() const {
        return {anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height};
    }
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }
    virtual void setScale(float scale) { setScale(scale, scale); }
    virtual void setScale(float scaleX, float scaleY);
    void setScaleX(float s) { setScale(s, scaleY_); }
    void setScaleY(float s) { setScale(scaleX_, s); }
    // The x scale (the common value when both are equal).
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }

    // ---- colour and opacity. Displayed values multiply in the parent's displayed value when
    // the parent has the cascade flag on (off by default).
    virtual void setOpacity(uint8_t opacity) { opacity_ = opacity; }
    uint8_t getOpacity() const { return opacity_; }
    uint8_t getDisplayedOpacity() const;
    virtual void setColor(const Color3B& color) { color_ = color; }
    const Color3B& getColor() const { return color_; }
    Color3B getDisplayedColor() const;
    void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeColorEnabled(bool on) { cascadeColor_ = on; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }

    // ---- transforms
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const { return getNodeToParentTransform().invert(); }
    // To design space (the root of the tree is taken as placed in design space).
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().invert(); }
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    // Relative to the anchor point instead of the bottom left.
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    // Content rectangle in the parent's space.
    Rect getBoundingBox() const;

    // ---- life
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions and schedules of this node and its children.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // ---- drawing
    // Draws this node only; `world` maps node space to design space.
    virtual void draw(DrawContext& context, const AffineTransform& world) {}
    // Draws the subtree when visible: children with z < 0, this node, the other children;
    // a node draws only in the context's pass for its global z (see drawTree).
    virtual void visit(DrawContext& context, const AffineTransform& parentWorld);
    // Appends the subtree in scene-graph drawing order (hidden nodes included).
    virtual void collectDrawOrder(std::vector<Node*>& out);
    // The subtree of `root` in drawing order: scene-graph order stably sorted by global z.
    // Touch priority is its reverse.
    static std::vector<Node*> drawingOrder(Node* root);
    // Draws the subtree of `root` (placed in design space): one pass a global z, lowest first.
    static void drawTree(Node* root, DrawContext& context);

    // ---- actions
    // Starts `action` on this node and returns it (null for null). The first tick after the
    // call advances the action by that tick's time.
    Action* runAction(Action* action);
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    void stopAllActions();
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // ---- schedules (all on the director's scheduler; paused while the node is off stage)
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    // Lower priorities run first.
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt) {}
    // Every `interval` seconds (0 = every tick), `repeat` extra runs after the first
    // (Scheduler::kRepeatForever), first run after `delay`. Same key replaces the old one.
    void schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    void schedule(std::function<void(float)> callback, const std::string& key);
    // Runs once after `delay` seconds; 0 runs at the next tick.
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();
    // Pauses/resumes this node's schedules and actions (not the children's).
    virtual void pause();
    virtual void resume();

    Scheduler* getScheduler() const;
    ActionManager* getActionManager() const;
    EventDispatcher* getEventDispatcher() const;

    // Attachments by key (retained; null removes). The physics body's link is one.
    void setAttachment(const std::string& key, NodeAttachment* attachment);
    NodeAttachment* getAttachment(const std::string& key) const;

    // Free slot for owners.
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }

protected:
    // Children copy, each retained, for walks during which the tree may change.
    std::vector<Node*> retainedChildren() const;
    static void releaseAll(const std::vector<Node*>& nodes);
    bool enterTransitionFinished_ = false;

private:
    void insertChild(Node* child, int z);
    void detachChild(Node* child, bool cleanup);

    Node* parent_ = nullptr;
    mutable std::vector<Node*> children_;
    mutable bool reorderDirty_ = false;
    int localZOrder_ = 0;
    float globalZOrder_ = 0.f;
    uint64_t orderOfArrival_ = 0;
    int tag_ = kInvalidTag;
    std::string name_;
    Vec2 position_;
    Vec2 anchorPoint_;
    Size contentSize_;
    float scaleX_ = 1.f;
    float scaleY_ = 1.f;
    float rotation_ = 0.f;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_;
    bool cascadeOpacity_ = false;
    bool cascadeColor_ = false;
    bool running_ = false;
    void* userData_ = nullptr;
    std::vector<std::pair<std::string, NodeAttachment*>> attachments_;
};

}  // namespace engine
