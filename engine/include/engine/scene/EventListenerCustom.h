/*
 * Pairs an event name with a callback; the constructor is private, so outside code gets instances
 * through create().
 */
#pragma once

#include <functional>
#include <string>

#include "engine/scene/EventListener.h"

namespace engine {

class EventCustom;

class EventListenerCustom : public EventListener {
public:
    using Callback = std::function<void(EventCustom*)>;

    // Autoreleased; null for an empty name.
    static EventListenerCustom* create(const std::string& eventName, Callback callback);

    const std::string& getEventName() const { return eventName_; }
    void invoke(EventCustom* event) {
        // Calling an empty std::function throws std::bad_function_call, so a listener without a
        // callback ignores the event.
        if (callback_) callback_(event);
    }

private:
    EventListenerCustom() : EventListener(Type::Custom) {}
    std::string eventName_;
    Callback callback_;
};

}  // namespace engine
