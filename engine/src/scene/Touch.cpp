/*
 * Stores a touch's id and positions; a start resets all three design points, while a later call
 * moves the current point to the previous one.
 */
#include "engine/scene/Touch.h"

namespace engine {

void Touch::setTouchInfo(int id, const Vec2& designPoint, const Vec2& screenPoint, bool start) {
    id_ = id;
    screenPoint_ = screenPoint;
    if (start) {
        startPoint_ = prevPoint_ = point_ = designPoint;
    } else {
        prevPoint_ = point_;
        point_ = designPoint;
    }
}

}  // namespace engine
