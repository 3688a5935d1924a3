#pragma once

#include <map>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Touch;

struct GLContextAttrs {
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int depthBits = 24;
    int stencilBits = 8;
};

enum class ResolutionPolicy {
    ExactFit,  // stretch each axis to the frame
    NoBorder,  // uniform scale filling the frame; parts of the design area may be cut off
    ShowAll,   // uniform scale keeping the whole design area visible; empty strips remain
};

// The headless view: a frame in screen pixels (y down, origin top left) showing the design
// area in points (y up, origin bottom left). No display is opened.
class GLView : public Ref {
public:
    // Autoreleased view named `viewName`.
    static GLView* create(const std::string& viewName);

    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();

    const std::string& getViewName() const { return viewName_; }
    bool isOpenGLReady() const { return true; }

    // Pixels; until set, the frame equals the design size.
    void setFrameSize(float width, float height);
    Size getFrameSize() const;
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return designSize_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    // Pixels per point on each axis.
    float getScaleX() const;
    float getScaleY() const;
    // Where the design area lies in the frame, in pixels (origin top left).
    Rect getViewPortRect() const;
    // Part of the design area inside the frame, in points.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;

    Vec2 convertToDesign(const Vec2& screenPoint) const;
    Vec2 convertToScreen(const Vec2& designPoint) const;

    // Touch input in screen pixels; reaches the director's event dispatcher. Moved, ended and
    // cancelled for an id that has not begun are ignored; began for a live id is ignored.
    void handleTouchBegan(int id, const Vec2& screenPoint);
    void handleTouchMoved(int id, const Vec2& screenPoint);
    void handleTouchEnded(int id, const Vec2& screenPoint);
    void handleTouchCancelled(int id, const Vec2& screenPoint);
    std::size_t getActiveTouchCount() const { return touches_.size(); }

    ~GLView() override;

private:
    explicit GLView(const std::string& name) : viewName_(name) {}
    void dispatch(int code, Touch* touch);
    void endTouch(int id, const Vec2& screenPoint, int code);
    void computeScale(float& sx, float& sy) const;

    std::string viewName_;
    Size frameSize_;
    Size designSize_;
    ResolutionPolicy policy_ = ResolutionPolicy::ShowAll;
    std::map<int, Touch*> touches_;  // retained
};

}  // namespace engine
