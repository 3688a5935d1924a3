#pragma once

#include <functional>
#include <string>

#include "engine/scene/Node.h"

namespace engine {
class EventListenerTouchOneByOne;
class Touch;
class Event;
}  // namespace engine

namespace engine::ui {

// Where a widget's pictures come from: a file (through the texture cache) or a sprite frame.
enum class TextureResType { Local = 0, Plist = 1 };

// Base of the touchable widgets. A touch-enabled widget has one touch listener with
// scene-graph priority. It claims a touch that begins on it while it, and every ancestor, is
// visible and it is enabled and touch enabled (and the point is inside every clipping
// ancestor). The widget's one touch callback then gets began, moved, and ended when released
// inside it, canceled when released outside, when the system cancels, or when a scrolling
// ancestor took the touch over for a drag.
class Widget : public Node {
public:
    enum class TouchEventType { Began = 0, Moved = 1, Ended = 2, Canceled = 3 };
    using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;

    ENGINE_CREATE_FUNC(Widget)
    Widget();
    ~Widget() override;
    bool init() override;

    // Replaces the earlier callback; an empty one clears it.
    void addTouchEventListener(TouchCallback callback) { touchCallback_ = std::move(callback); }

    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    // A disabled widget gets no touches; its look does not change (see setBright).
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // Not bright: the disabled look.
    virtual void setBright(bool bright);
    bool isBright() const { return bright_; }
    virtual void setHighlighted(bool highlighted);
    bool isHighlighted() const { return highlighted_; }
    // On by default: a claimed touch goes to no listener behind this one.
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return swallowTouches_; }
    // On by default: touch phases are offered to the nearest widget ancestor (scroll views
    // use this to drag when a touch starts on one of their items).
    void setPropagateTouchEvents(bool on) { propagateTouchEvents_ = on; }
    bool isPropagateTouchEvents() const { return propagateTouchEvents_; }

    // True when the design-space point lies in the content rectangle.
    virtual bool hitTest(const Vec2& worldPoint) const;
    // True when every clipping Layout above contains the point.
    bool isClippingParentContainsPoint(const Vec2& worldPoint) const;
    // Visible itself and all the way up.
    bool isVisibleWithAncestors() const;

    // With true (the default) a picture loaded later sets the content size; setContentSize
    // switches it off.
    void ignoreContentAdaptWithSize(bool ignore) { ignoreSize_ = ignore; }
    bool isIgnoreContentAdaptWithSize() const { return ignoreSize_; }
    void setContentSize(const Size& size) override;

    // Design-space points of the current touch.
    const Vec2& getTouchBeganPosition() const { return touchBeganPosition_; }
    const Vec2& getTouchMovePosition() const { return touchMovePosition_; }
    const Vec2& getTouchEndPosition() const { return touchEndPosition_; }

    Widget* getWidgetParent() const;
    // A touch phase of a descendant widget; the base passes it on up.
    virtual void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch);
    // A scrolling ancestor took the sender's touch: it ends as canceled.
    void cancelCurrentTouch() {
        touchStolen_ = true;
        setHighlighted(false);
    }

    // Touch-listener bodies, public so that other widgets may drive them.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

protected:
    // Called after the state changes, before the callback; subclasses react to taps here.
    virtual void onPressStateChanged() {}
    virtual void onTouchPhase(TouchEventType type, Touch* touch) {}
    // Content size of the picture just loaded, when the size follows pictures.
    void adaptSizeTo(const Size& pictureSize);
    void emit(TouchEventType type);
    void propagate(TouchEventType type, Touch* touch);

    bool enabled_ = true;
    bool bright_ = true;
    bool touchEnabled_ = false;
    bool highlighted_ = false;
    bool swallowTouches_ = true;
    bool propagateTouchEvents_ = true;
    bool ignoreSize_ = true;
    bool touchStolen_ = false;
    Vec2 touchBeganPosition_, touchMovePosition_, touchEndPosition_;

private:
    EventListenerTouchOneByOne* listener_ = nullptr;  // retained
    TouchCallback touchCallback_;
};

}  // namespace engine::ui
