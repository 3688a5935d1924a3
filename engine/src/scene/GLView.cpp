/*
 * Converts between frame and design coordinates under a resolution policy, and turns raw touch
 * input into events. computeScale is the base for the viewport, the visible area and both point
 * conversions. An active touch has one Touch object in touches_, made on began, updated on moved
 * and taken out on ended or cancelled. Events are dispatched to the director's dispatcher before
 * the handler returns.
 */
#include "engine/scene/GLView.h"

#include <algorithm>

#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventTouch.h"
#include "engine/scene/Touch.h"

namespace engine {

namespace {
GLContextAttrs gAttrs;
}

GLView* GLView::create(const std::string& viewName) {
    auto* v = new GLView(viewName);
    v->autorelease();
    return v;
}

GLView::~GLView() {
    for (auto& [id, t] : touches_) t->release();
}

void GLView::setGLContextAttrs(const GLContextAttrs& attrs) {
    gAttrs = attrs;
}
GLContextAttrs GLView::getGLContextAttrs() {
    return gAttrs;
}

void GLView::setFrameSize(float width, float height) {
    frameSize_ = Size(width, height);
}

// Without a usable frame size the design size stands in, which makes the scale 1.
Size GLView::getFrameSize() const {
    if (frameSize_.width > 0.f && frameSize_.height > 0.f) return frameSize_;
    return designSize_;
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    // A bad size changes nothing, and the policy is not taken over either.
    if (width <= 0.f || height <= 0.f) return;
    designSize_ = Size(width, height);
    policy_ = policy;
}

// An 800x600 design in a 1600x900 frame gives raw scales of 2 and 1.5. ExactFit keeps both,
// NoBorder uses 2 for each axis and ShowAll 1.5. With no design size the result stays 1, so
// callers can still divide by it.
void GLView::computeScale(float& sx, float& sy) const {
    sx = sy = 1.f;
    if (designSize_.width <= 0.f || designSize_.height <= 0.f) return;
    Size f = getFrameSize();
    sx = f.width / designSize_.width;
    sy = f.height / designSize_.height;
    switch (policy_) {
        case ResolutionPolicy::ExactFit:
            break;
        case ResolutionPolicy::NoBorder:
            sx = sy = std::max(sx, sy);
            break;
        case ResolutionPolicy::ShowAll:
            sx = sy = std::min(sx, sy);
            break;
    }
}

float GLView::getScaleX() const {
    float sx, sy;
    computeScale(sx, sy);
    return sx;
}

float GLView::getScaleY() const {
    float sx, sy;
    computeScale(sx, sy);
    return sy;
}

// Centres the scaled design in the frame. In the example above, ShowAll gives 1200x900 at x 200,
// and NoBorder gives 1600x1200 at y -150, with the overhang outside the frame.
Rect GLView::getViewPortRect() const {
    float sx, sy;
    computeScale(sx, sy);
    Size f = getFrameSize();
    float w = designSize_.width * sx, h = designSize_.height * sy;
    return Rect((f.width - w) / 2.f, (f.height - h) / 2.f, w, h);
}

Size GLView::getVisibleSize() const {
    if (policy_ != ResolutionPolicy::NoBorder) return designSize_;
    float sx, sy;
    computeScale(sx, sy);
    Size f = getFrameSize();
    // With the same numbers the visible part is 800 by 900 / 2 = 450, and getVisibleOrigin puts it
    // at (0, 75).
    return Size(std::min(designSize_.width, f.width / sx), std::min(designSize_.height, f.height / sy));
}

Vec2 GLView::getVisibleOrigin() const {
    Size v = getVisibleSize();
    return Vec2((designSize_.width - v.width) / 2.f, (designSize_.height - v.height) / 2.f);
}

// Screen y grows downwards and design y upwards, hence the subtraction from the height. Under
// ShowAll in the same example, screen point (200, 0) becomes (0, 600), the top left corner.
// convertToScreen is the inverse.
Vec2 GLView::convertToDesign(const Vec2& s) const {
    float sx, sy;
    computeScale(sx, sy);
    Rect vp = getViewPortRect();
    return Vec2((s.x - vp.origin.x) / sx, designSize_.height - (s.y - vp.origin.y) / sy);
}

Vec2 GLView::convertToScreen(const Vec2& d) const {
    float sx, sy;
    computeScale(sx, sy);
    Rect vp = getViewPortRect();
    return Vec2(vp.origin.x + d.x * sx, vp.origin.y + (designSize_.height - d.y) * sy);
}

void GLView::dispatch(int code, Touch* touch) {
    EventTouch event;
    event.setEventCode(static_cast<EventTouch::EventCode>(code));
    event.setTouches({touch});
    Director::getInstance()->getEventDispatcher()->dispatchTouchEvent(&event);
}

void GLView::handleTouchBegan(int id, const Vec2& p) {
    // A repeated began for an id that is still down is ignored.
    if (touches_.count(id)) return;
    auto* t = new Touch();
    t->setTouchInfo(id, convertToDesign(p), p, true);
    touches_[id] = t;
    // The map owns the first reference. This second one keeps the touch valid if a callback ends
    // the same touch and so removes it from the map.
    t->retain();
    dispatch(static_cast<int>(EventTouch::EventCode::Began), t);
    t->release();
}

void GLView::handleTouchMoved(int id, const Vec2& p) {
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    Touch* t = it->second;
    t->retain();
    t->setTouchInfo(id, convertToDesign(p), p, false);
    dispatch(static_cast<int>(EventTouch::EventCode::Moved), t);
    t->release();
}

void GLView::endTouch(int id, const Vec2& p, int code) {
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    Touch* t = it->second;
    // Taken out before the dispatch, so a callback can begin a new touch with the same id. The
    // map's reference passes to this method, which releases it last.
    touches_.erase(it);
    t->setTouchInfo(id, convertToDesign(p), p, false);
    dispatch(code, t);
    t->release();
}

void GLView::handleTouchEnded(int id, const Vec2& p) {
    endTouch(id, p, static_cast<int>(EventTouch::EventCode::Ended));
}

void GLView::handleTouchCancelled(int id, const Vec2& p) {
    endTouch(id, p, static_cast<int>(EventTouch::EventCode::Cancelled));
}

}  // namespace engine
