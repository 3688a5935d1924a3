/*
 * Creates listeners with their first reference already handed to autorelease, so a caller must
 * register or retain one to keep it.
 */
#include "engine/scene/EventListenerCustom.h"
#include "engine/scene/EventListenerTouchOneByOne.h"

namespace engine {

EventListenerCustom* EventListenerCustom::create(const std::string& eventName, Callback callback) {
    // addCustomEventListener passes this null on to its caller.
    if (eventName.empty()) return nullptr;
    auto* l = new EventListenerCustom();
    l->eventName_ = eventName;
    l->callback_ = std::move(callback);
    l->autorelease();
    return l;
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* l = new EventListenerTouchOneByOne();
    l->autorelease();
    return l;
}

}  // namespace engine
