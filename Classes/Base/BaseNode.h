#pragma once

#include "engine/base/Types.h"
#include "engine/scene/Node.h"

// The layout node of every screen: 640 points wide and as high as the window allows at the
// screen's scale of window width / 960.
class BaseNode : public engine::Node {
public:
    ENGINE_CREATE_FUNC(BaseNode)

    bool init() override;
    // (0, 0, 640, H / (W / 960)) for a window of W x H points.
    virtual engine::Rect getRect() const { return rect; }

protected:
    engine::Rect rect;
};
