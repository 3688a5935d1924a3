#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

// One finger. Locations are in design space (points, y up); "in view" ones are the screen
// points given by the platform (pixels, y down).
class Touch : public Ref {
public:
    Touch() = default;

    int getId() const { return id_; }
    Vec2 getLocation() const { return point_; }
    Vec2 getPreviousLocation() const { return prevPoint_; }
    Vec2 getStartLocation() const { return startPoint_; }
    // Location minus previous location.
    Vec2 getDelta() const { return point_ - prevPoint_; }
    Vec2 getLocationInView() const { return screenPoint_; }

    // First call (start) sets all three points; later calls move the previous point along.
    void setTouchInfo(int id, const Vec2& designPoint, const Vec2& screenPoint, bool start);

private:
    int id_ = 0;
    Vec2 point_, prevPoint_, startPoint_, screenPoint_;
};

}  // namespace engine
