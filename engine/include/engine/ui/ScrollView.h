#pragma once

#include <functional>

#include "engine/base/WeakRef.h"
#include "engine/ui/Layout.h"

namespace engine::ui {

// A clipping Layout whose children live in an inner container that a drag moves. A drag
// that starts on a child widget scrolls too: once the finger has moved more than the drag
// threshold the child's touch is taken over and ends as canceled. The container is kept
// inside the view (no bounce, no inertia). When the item a tracked touch began on is removed
// (or leaves the stage) while the finger is down, the tracking ends: that item will report
// nothing more, and the next touch starts afresh.
class ScrollView : public Layout {
public:
    enum class Direction { None, Vertical, Horizontal, Both };
    enum class EventType {
        ScrollToTop = 0,
        ScrollToBottom = 1,
        ScrollToLeft = 2,
        ScrollToRight = 3,
        Scrolling = 4
    };
    using ScrollCallback = std::function<void(Ref* sender, EventType type)>;

    static constexpr float kDefaultDragThreshold = 10.f;  // points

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
    // Points of finger travel after which a touch is a drag.
    void setDragThreshold(float points) { dragThreshold_ = points < 0.f ? 0.f : points; }
    float getDragThreshold() const { return dragThreshold_; }
    bool isDragging() const { return dragging_; }
    // Moves to an edge, or to a percent of the scroll range (vertical: 0 top, 100 bottom;
    // horizontal: 0 left, 100 right), over `seconds` (0: at once; attenuated: slowing down).
    // A drag stops it.
    void scrollToTop(float seconds, bool attenuated);
    void scrollToBottom(float seconds, bool attenuated);
    void scrollToLeft(float seconds, bool attenuated);
    void scrollToRight(float seconds, bool attenuated);
    void scrollToPercentVertical(float percent, float seconds, bool attenuated);
    void scrollToPercentHorizontal(float percent, float seconds, bool attenuated);
    bool isAutoScrolling() const { return autoScrolling_; }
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
    void beginTracking(Touch* touch, Widget* from = nullptr);
    // Ends a tracking whose item has gone (freed, off the stage or out of this view).
    void dropLostTracking();
    void trackMove(Touch* touch, Widget* child);
    void endTracking();
    void fire(EventType type);
    void autoScrollTo(const Vec2& target, float seconds, bool attenuated);
    void stopAutoScroll();
    Vec2 minPosition() const;

    Layout* inner_ = nullptr;  // also a child; retained
    Direction direction_ = Direction::Vertical;
    int trackedTouch_ = -1;
    WeakRef<Widget> trackedFrom_;   // the item the tracked touch began on
    bool trackedFromItem_ = false;  // false: it began on the view itself
    Vec2 trackStart_;
    bool dragging_ = false;
    float dragThreshold_ = kDefaultDragThreshold;
    bool autoScrolling_ = false;
    ScrollCallback scrollCallback_;
};

}  // namespace engine::ui
