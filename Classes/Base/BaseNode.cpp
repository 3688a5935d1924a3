/*
 * Sets a layout node's size from the window: a 1920 x 1080 window gives scale 2 and a rect of 640
 * x 540.
 */
#include "Base/BaseNode.h"

#include "engine/scene/Director.h"

bool BaseNode::init() {
    if (!Node::init()) return false;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const float scale = win.width / 960.f;
    // A window of zero width gives height 0 instead of a division by zero.
    rect = engine::Rect(0.f, 0.f, 640.f, scale > 0.f ? win.height / scale : 0.f);
    setContentSize(rect.size);
    setAnchorPoint(engine::Vec2(0.f, 0.f));
    setPosition(engine::Vec2(0.f, 0.f));
    return true;
}
