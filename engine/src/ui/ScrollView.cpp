/*
 * Shows a clipped window onto a larger inner container, and scrolls by moving that container.
 * Children added to the view go into the container, which init must have created before most other
 * methods are used. Drags and timed scrolls both end in scrollBy, which honours the direction,
 * clamps the position and fires events; the jump methods only clamp. Touches arrive either from
 * child widgets through interceptTouchEvent or directly through the onTouch handlers, and both
 * routes share one tracked touch.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/scene/Touch.h"

namespace engine::ui {

ScrollView::ScrollView() {
    setClippingEnabled(true);
}

// Gives back the reference taken in init, which is separate from the one held by the parent link.
ScrollView::~ScrollView() {
    safeRelease(inner_);
}

bool ScrollView::init() {
    if (!Layout::init()) return false;
    inner_ = Layout::create();
    if (!inner_) return false;
    inner_->retain();
    inner_->setName("");
    // The base version is called explicitly, because this class's addChild would put the container
    // into itself.
    Node::addChild(inner_, 0);
    setTouchEnabled(true);
    return true;
}

// Widens the container to at least the new view size and returns to the top, so a resize loses the
// scroll position. The null check covers calls made before init has created the container.
void ScrollView::setContentSize(const Size& size) {
    Layout::setContentSize(size);
    if (!inner_) return;
    Size in = inner_->getContentSize();
    setInnerContainerSize(in);
    jumpToTop();
}

// The container is never smaller than the view. With a view 300 high and a container of 500 at y
// -200, the top edge is at 300; growing to 800 moves y to -500 and the top stays at 300.
void ScrollView::setInnerContainerSize(const Size& size) {
    const Size& view = getContentSize();
    Size s(std::max(size.width, view.width), std::max(size.height, view.height));
    float top = inner_->getPositionY() + inner_->getContentSize().height;  // keep the top edge where it is
    inner_->setContentSize(s);
    inner_->setPositionY(top - s.height);
    setInnerContainerPosition(inner_->getPosition());
}

const Size& ScrollView::getInnerContainerSize() const {
    return inner_->getContentSize();
}

// Lower limit of the container position; the upper limit is 0. A view 300 high with a container of
// 800 gives y from -500, showing the top, to 0, showing the bottom.
Vec2 ScrollView::minPosition() const {
    const Size& view = getContentSize();
    const Size& in = inner_->getContentSize();
    return Vec2(std::min(0.f, view.width - in.width), std::min(0.f, view.height - in.height));
}

// minPosition never exceeds 0, which std::clamp needs for a valid range. No event is fired here.
void ScrollView::setInnerContainerPosition(const Vec2& position) {
    Vec2 lo = minPosition();
    inner_->setPosition(Vec2(std::clamp(position.x, lo.x, 0.f), std::clamp(position.y, lo.y, 0.f)));
}

namespace {
const char* const kAutoScrollKey = "engine.ui.autoScroll";
}

void ScrollView::stopAutoScroll() {
    if (!autoScrolling_) return;
    autoScrolling_ = false;
    unschedule(kAutoScrollKey);
}

// A new scroll replaces the one in progress.
void ScrollView::autoScrollTo(const Vec2& target, float seconds, bool attenuated) {
    stopAutoScroll();
    // Written as a negation so that NaN also takes the immediate path, as zero and negative times
    // do.
    if (!(seconds > 0.f)) {
        scrollBy(target - inner_->getPosition());
        return;
    }
    const Vec2 from = inner_->getPosition();
    // Shared through a pointer, so copies of the callback advance the same clock.
    auto elapsed = std::make_shared<float>(0.f);
    autoScrolling_ = true;
    schedule(
        [this, from, target, seconds, attenuated, elapsed](float dt) {
            *elapsed += dt;
            float t = std::min(*elapsed / seconds, 1.f);
            // Eases out: halfway through the time, t becomes 0.75.
            if (attenuated) t = 1.f - (1.f - t) * (1.f - t);
            Vec2 want = from + (target - from) * t;
            // The step is measured from the current position, not from the last step, so a shift
            // made in between is corrected.
            scrollBy(want - inner_->getPosition());
            if (*elapsed >= seconds) stopAutoScroll();
        },
        kAutoScrollKey);
}

void ScrollView::scrollToTop(float seconds, bool attenuated) {
    autoScrollTo(Vec2(inner_->getPositionX(), minPosition().y), seconds, attenuated);
}
void ScrollView::scrollToBottom(float seconds, bool attenuated) {
    autoScrollTo(Vec2(inner_->getPositionX(), 0.f), seconds, attenuated);
}
void ScrollView::scrollToLeft(float seconds, bool attenuated) {
    autoScrollTo(Vec2(0.f, inner_->getPositionY()), seconds, attenuated);
}
void ScrollView::scrollToRight(float seconds, bool attenuated) {
    autoScrollTo(Vec2(minPosition().x, inner_->getPositionY()), seconds, attenuated);
}
// 0 is the top and 100 the bottom. With a lowest y of -500, 25 percent goes to -375. NaN counts as
// 0.
void ScrollView::scrollToPercentVertical(float percent, float seconds, bool attenuated) {
    float p = std::isnan(percent) ? 0.f : std::clamp(percent, 0.f, 100.f);
    autoScrollTo(Vec2(inner_->getPositionX(), minPosition().y * (1.f - p / 100.f)), seconds, attenuated);
}
// 0 is the left edge and 100 the right: with a lowest x of -400, 25 percent goes to -100.
void ScrollView::scrollToPercentHorizontal(float percent, float seconds, bool attenuated) {
    float p = std::isnan(percent) ? 0.f : std::clamp(percent, 0.f, 100.f);
    autoScrollTo(Vec2(minPosition().x * (p / 100.f), inner_->getPositionY()), seconds, attenuated);
}

const Vec2& ScrollView::getInnerContainerPosition() const {
    return inner_->getPosition();
}

// Unlike scrollToTop, this ignores the scroll direction and fires no events. It also leaves a
// running timed scroll active.
void ScrollView::jumpToTop() {
    setInnerContainerPosition(
        Vec2(inner_->getPositionX(), getContentSize().height - inner_->getContentSize().height));
}
void ScrollView::jumpToBottom() {
    setInnerContainerPosition(Vec2(inner_->getPositionX(), 0.f));
}
void ScrollView::jumpToLeft() {
    setInnerContainerPosition(Vec2(0.f, inner_->getPositionY()));
}
void ScrollView::jumpToRight() {
    setInnerContainerPosition(
        Vec2(getContentSize().width - inner_->getContentSize().width, inner_->getPositionY()));
}

// The child's parent becomes the container, not this view, which is why removeChild looks there.
void ScrollView::addChild(Node* child) {
    inner_->addChild(child);
}
void ScrollView::addChild(Node* child, int localZOrder) {
    inner_->addChild(child, localZOrder);
}
void ScrollView::addChild(Node* child, int localZOrder, int tag) {
    inner_->addChild(child, localZOrder, tag);
}
void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
    inner_->addChild(child, localZOrder, name);
}
// The container itself cannot be removed this way. Tracking is checked afterwards because the
// removed child may hold the item being touched.
void ScrollView::removeChild(Node* child, bool cleanup) {
    if (child == inner_) return;
    if (child && child->getParent() == inner_)
        inner_->removeChild(child, cleanup);
    else
        Layout::removeChild(child, cleanup);
    dropLostTracking();
}
// Empties the container but keeps it in place.
void ScrollView::removeAllChildrenWithCleanup(bool cleanup) {
    if (inner_) inner_->removeAllChildrenWithCleanup(cleanup);
    dropLostTracking();
}

// Ends tracking when the item the touch began on is gone, no longer running or moved out of this
// view. Otherwise trackedTouch_ could stay set and interceptTouchEvent would accept no new touch.
// trackedFromItem_ tells a vanished item from a touch that had none.
void ScrollView::dropLostTracking() {
    if (trackedTouch_ < 0 || !trackedFromItem_) return;  // a touch on the view itself loses nothing
    Widget* item = trackedFrom_.get();
    bool inside = false;
    for (const Node* n = item; n; n = n->getParent())
        if (n == this) inside = true;
    if (!item || !item->isRunning() || !inside) endTracking();
}

// The callback is copied because it may replace itself, and the view is retained because the
// callback may drop the last other reference.
void ScrollView::fire(EventType type) {
    if (!scrollCallback_) return;
    auto cb = scrollCallback_;
    retain();
    cb(this, type);
    release();
}

// With a lowest y of -500, a step of -30 from -490 stops at -500 and fires Scrolling, then
// ScrollToTop.
void ScrollView::scrollBy(const Vec2& delta) {
    Vec2 d = delta;
    if (direction_ == Direction::Vertical)
        d.x = 0.f;
    else if (direction_ == Direction::Horizontal)
        d.y = 0.f;
    else if (direction_ == Direction::None)
        return;
    Vec2 before = inner_->getPosition();
    setInnerContainerPosition(before + d);
    Vec2 after = inner_->getPosition();
    // Pushing further against an edge moves nothing and so does not repeat the edge event.
    if (after == before) return;
    fire(EventType::Scrolling);
    const Size& view = getContentSize();
    const Size& in = inner_->getContentSize();
    if (after.y != before.y) {
        if (after.y <= std::min(0.f, view.height - in.height))
            fire(EventType::ScrollToTop);
        else if (after.y >= 0.f)
            fire(EventType::ScrollToBottom);
    }
    if (after.x != before.x) {
        if (after.x >= 0.f)
            fire(EventType::ScrollToLeft);
        else if (after.x <= std::min(0.f, view.width - in.width))
            fire(EventType::ScrollToRight);
    }
}

// from is the child widget that reported the touch, or null when it began on the view itself.
void ScrollView::beginTracking(Touch* touch, Widget* from) {
    trackedTouch_ = touch->getId();
    trackedFrom_ = from;
    trackedFromItem_ = from != nullptr;
    trackStart_ = touch->getLocation();
    dragging_ = false;
}

void ScrollView::trackMove(Touch* touch, Widget* child) {
    dropLostTracking();
    if (touch->getId() != trackedTouch_) return;
    if (!dragging_) {
        // Movement up to the threshold is not yet a drag, so a slightly shaky tap still belongs to
        // the child.
        if (touch->getLocation().distance(trackStart_) <= dragThreshold_) return;
        dragging_ = true;
        stopAutoScroll();
        if (child) child->cancelCurrentTouch();
        // The first step covers the whole way since the touch began, so the content catches up
        // with the finger; later moves add only their own delta.
        scrollBy(touch->getLocation() - trackStart_);
        return;
    }
    if (child) child->cancelCurrentTouch();
    scrollBy(touch->getDelta());
}

// The state is cleared before onDragEnded runs, so the hook already sees the touch as finished. It
// is called only if the threshold was passed.
void ScrollView::endTracking() {
    bool was = dragging_;
    trackedTouch_ = -1;
    trackedFrom_.reset();
    trackedFromItem_ = false;
    dragging_ = false;
    if (was) onDragEnded();
}

// Child widgets report their touches here. A disabled view does no tracking and just hands the
// event to Layout.
void ScrollView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    if (!isEnabled() || !isTouchEnabled()) {
        Layout::interceptTouchEvent(type, sender, touch);
        return;
    }
    switch (type) {
        case TouchEventType::Began:
            // Releases a touch whose item has disappeared, so that the new one can be accepted.
            // Only one touch is tracked at a time.
            dropLostTracking();
            if (trackedTouch_ < 0) beginTracking(touch, sender != this ? sender : nullptr);
            break;
        case TouchEventType::Moved:
            trackMove(touch, sender);
            break;
        case TouchEventType::Ended:
        case TouchEventType::Canceled:
            if (touch->getId() == trackedTouch_) endTracking();
            break;
    }
    Layout::interceptTouchEvent(type, sender, touch);
}

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
    dropLostTracking();
    if (touch->getId() == trackedTouch_) return false;  // a child claimed it and reported it already
    // A touch refused by Layout leaves the tracking state as it is.
    if (!Layout::onTouchBegan(touch, event)) return false;
    beginTracking(touch);
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
    Layout::onTouchMoved(touch, event);
    // The touch belongs to the view itself, so there is no child press to cancel.
    trackMove(touch, nullptr);
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
    Layout::onTouchEnded(touch, event);
    // Compared after the base call: if tracking has ended by then, the id no longer matches and
    // onDragEnded is not called twice.
    if (touch->getId() == trackedTouch_) endTracking();
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
    Layout::onTouchCancelled(touch, event);
    if (touch->getId() == trackedTouch_) endTracking();
}

}  // namespace engine::ui
