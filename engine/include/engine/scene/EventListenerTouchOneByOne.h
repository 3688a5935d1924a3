#pragma once

#include <functional>

#include "engine/scene/EventListener.h"

namespace engine {

class Event;
class Touch;

// Gets each touch on its own. onTouchBegan returns whether the listener claims the touch; a
// claimed touch's moved/ended/cancelled phases go to the claimers only. A swallowing listener
// that claims a touch keeps it from every listener after it.
class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();

    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

private:
    EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne) {}
    bool swallow_ = false;
};

}  // namespace engine
