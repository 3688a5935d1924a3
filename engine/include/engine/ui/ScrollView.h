#pragma once

#include <functional>

#include "engine/ui/Layout.h"

namespace engine::ui {

// A clipping Layout whose children live in an inner container that a drag moves. A drag
// that starts on a child widget scrolls too: once the finger has moved more than
// kDragThreshold points the child's touch is taken over and ends as canceled. The container
// is kept inside the view (no bounce, no inertia).
class ScrollView : public Layout {
public:
    enum class Direction { None, Vertical, Horizontal, Both };
    enum class EventType { ScrollToTop = 0, ScrollToBottom = 1, ScrollToLeft = 2, ScrollToRight = 3, Scrolling = 4 };
    using ScrollCallback = std::function<void(Ref* sender, EventType type)>;

    static constexpr float kDragThreshold = 10.f;  // points

    ENGINE_CREATE_FUNC(ScrollView)
    ScrollView();
    ~ScrollView() override;
    bool init() override;

    void setDirection(Direction direction) { direction_ = direction; }
    Direction getDirection() const { return direction_; }
    Layout* getInnerContainer() const { return inner_; }
    // At least the view's size.
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    // Clamped to the scroll range.
    void setInnerContainerPosition(const Vec2& position);
    const Vec2& getInnerContainerPosition() const;
    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    bool isDragging() const { return dragging_; }
    void addEventListener(ScrollCallback callback) { scrollCallback_ = std::move(callback); }

    // Children go to the inner container.
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void setContentSize(const Size& size) override;

    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

protected:
    // Moves the container by `delta` along the allowed axes.
    void scrollBy(const Vec2& delta);
    virtual void onDragEnded() {}
    void beginTracking(Touch* touch);
    void trackMove(Touch* touch, Widget* child);
    void endTracking();
    void fire(EventType type);

    Layout* inner_ = nullptr;  // also a child; retained
    Direction direction_ = Direction::Vertical;
    int trackedTouch_ = -1;
    Vec2 trackStart_;
    bool dragging_ = false;
    ScrollCallback scrollCallback_;
};

}  // namespace engine::ui
