/*
 * Carries a touch phase and the touches it concerns to listeners, both replaceable through
 * setters.
 */
#pragma once

#include <vector>

#include "engine/scene/Event.h"

namespace engine {

class Touch;

class EventTouch : public Event {
public:
    enum class EventCode { Began, Moved, Ended, Cancelled };

    EventTouch() : Event(Type::Touch) {}
    EventCode getEventCode() const { return code_; }
    void setEventCode(EventCode code) { code_ = code; }
    const std::vector<Touch*>& getTouches() const { return touches_; }
    void setTouches(const std::vector<Touch*>& touches) { touches_ = touches; }

private:
    EventCode code_ = EventCode::Began;
    // Plain pointers, not retained here, so the touches must stay alive while the event is in use.
    std::vector<Touch*> touches_;
};

}  // namespace engine
