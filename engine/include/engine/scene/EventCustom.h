#pragma once

#include <string>

#include "engine/scene/Event.h"

namespace engine {

// An event known by its name; the user data is optional and not owned.
class EventCustom : public Event {
public:
    explicit EventCustom(const std::string& name) : Event(Type::Custom), name_(name) {}
    const std::string& getEventName() const { return name_; }
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }

private:
    std::string name_;
    void* userData_ = nullptr;
};

}  // namespace engine
