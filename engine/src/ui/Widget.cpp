/*
 * Gives a node touch handling, a press state and a size rule. setTouchEnabled registers a listener
 * whose handlers pass each phase to the parent widget through propagate, then to the hook
 * onTouchPhase, then to the user's callback through emit. highlighted_, touchStolen_ and the three
 * touch positions carry the state of a touch from one phase to the next. Handlers hold a reference
 * to the widget while they run, because outside code may release it.
 */
#include "engine/ui/Widget.h"

#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListenerTouchOneByOne.h"
#include "engine/scene/Touch.h"
#include "engine/ui/Layout.h"

namespace engine::ui {

Widget::Widget() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
}

Widget::~Widget() {
    if (listener_) {
        // The listener may already be unregistered, but the widget's own reference has to be given
        // back either way.
        if (listener_->isRegistered()) getEventDispatcher()->removeEventListener(listener_);
        listener_->release();
    }
}

bool Widget::init() {
    return Node::init();
}

void Widget::setTouchEnabled(bool enabled) {
    // Without this return a second enabling would overwrite listener_ and lose the reference to
    // the first listener.
    if (enabled == touchEnabled_) return;
    touchEnabled_ = enabled;
    if (enabled) {
        listener_ = EventListenerTouchOneByOne::create();
        listener_->retain();
        listener_->setSwallowTouches(swallowTouches_);
        // The lambdas hold a bare this, so the listener must be removed before the widget is gone;
        // the destructor sees to that.
        listener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        listener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        listener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        listener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
    } else if (listener_) {
        getEventDispatcher()->removeEventListener(listener_);
        listener_->release();
        listener_ = nullptr;
    }
}

void Widget::setSwallowTouches(bool swallow) {
    // Stored as well, because the listener may not exist yet; setTouchEnabled hands the value to a
    // new one.
    swallowTouches_ = swallow;
    if (listener_) listener_->setSwallowTouches(swallow);
}

void Widget::setBright(bool bright) {
    bright_ = bright;
    onPressStateChanged();
}

void Widget::setHighlighted(bool highlighted) {
    // onTouchMoved calls this for each move, so the hook runs only when the state really changes.
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    onPressStateChanged();
}

void Widget::setContentSize(const Size& size) {
    // A size set from outside ends automatic sizing: adaptSizeTo does nothing from then on.
    ignoreSize_ = false;
    Node::setContentSize(size);
}

void Widget::adaptSizeTo(const Size& pictureSize) {
    // Uses Node's setter so that ignoreSize_ stays set and the next picture can resize the widget
    // again.
    if (ignoreSize_) Node::setContentSize(pictureSize);
}

bool Widget::hitTest(const Vec2& worldPoint) const {
    Vec2 p = convertToNodeSpace(worldPoint);
    const Size& s = getContentSize();
    return Rect(0.f, 0.f, s.width, s.height).containsPoint(p);
}

bool Widget::isClippingParentContainsPoint(const Vec2& worldPoint) const {
    for (Node* n = getParent(); n != nullptr; n = n->getParent()) {
        auto* layout = dynamic_cast<Layout*>(n);
        // A point outside any clipping ancestor is cut away on screen, so the widget must not
        // react there.
        if (layout && layout->isClippingEnabled() && !layout->hitTest(worldPoint)) return false;
    }
    return true;
}

bool Widget::isVisibleWithAncestors() const {
    for (const Node* n = this; n != nullptr; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// Looks at the direct parent only, so a plain node in between ends the chain of touch propagation.
Widget* Widget::getWidgetParent() const {
    return dynamic_cast<Widget*>(getParent());
}

// The original sender is passed up unchanged. The climb ends at a widget with
// propagateTouchEvents_ off or without a widget parent.
void Widget::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    if (Widget* parent = getWidgetParent(); parent && propagateTouchEvents_)
        parent->interceptTouchEvent(type, sender, touch);
}

void Widget::propagate(TouchEventType type, Touch* touch) {
    if (!propagateTouchEvents_) return;
    if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(type, this, touch);
}

void Widget::emit(TouchEventType type) {
    if (!touchCallback_) return;
    auto callback = touchCallback_;  // the callback may replace itself
    retain();
    callback(this, type);
    release();
}

bool Widget::onTouchBegan(Touch* touch, Event*) {
    // A refused touch returns false before any state has changed.
    if (!isRunning() || !enabled_ || !touchEnabled_ || !isVisibleWithAncestors()) return false;
    Vec2 p = touch->getLocation();
    if (!hitTest(p) || !isClippingParentContainsPoint(p)) return false;
    retain();
    touchStolen_ = false;
    // All three positions start equal, so none still holds a value from an earlier touch.
    touchBeganPosition_ = touchMovePosition_ = touchEndPosition_ = p;
    setHighlighted(true);
    propagate(TouchEventType::Began, touch);
    onTouchPhase(TouchEventType::Began, touch);
    emit(TouchEventType::Began);
    release();
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*) {
    retain();
    touchMovePosition_ = touch->getLocation();
    // Dragging off the widget removes the highlight and dragging back restores it, unless the
    // touch was stolen.
    if (!touchStolen_) setHighlighted(hitTest(touchMovePosition_));
    propagate(TouchEventType::Moved, touch);
    onTouchPhase(TouchEventType::Moved, touch);
    emit(TouchEventType::Moved);
    release();
}

void Widget::onTouchEnded(Touch* touch, Event*) {
    retain();
    touchEndPosition_ = touch->getLocation();
    // Parents are told before the outcome is worked out, so a touchStolen_ set during this call
    // still turns it into Canceled. They receive Ended even when the widget itself then reports
    // Canceled.
    propagate(TouchEventType::Ended, touch);
    bool inside =
        !touchStolen_ && hitTest(touchEndPosition_) && isClippingParentContainsPoint(touchEndPosition_);
    // Reset before the hook and the callback, which therefore see the widget released.
    setHighlighted(false);
    TouchEventType type = inside ? TouchEventType::Ended : TouchEventType::Canceled;
    onTouchPhase(type, touch);
    emit(type);
    release();
}

void Widget::onTouchCancelled(Touch* touch, Event*) {
    retain();
    touchEndPosition_ = touch->getLocation();
    setHighlighted(false);
    propagate(TouchEventType::Canceled, touch);
    onTouchPhase(TouchEventType::Canceled, touch);
    emit(TouchEventType::Canceled);
    release();
}

}  // namespace engine::ui
