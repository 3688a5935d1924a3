#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {

class Event;
class EventCustom;
class EventListener;
class EventListenerCustom;
class EventTouch;
class Node;
class Touch;

// Synchronous dispatch to listeners. Adding or removing listeners during a dispatch is safe:
// removed ones get nothing more, added ones get the next event. While switched off, every
// event (touches and custom events) is dropped, not queued.
class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // The dispatcher retains the listener. A listener can be added only once.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    // A listener with fixed priority 1 for the named event; returns it (owned by the dispatcher).
    EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                                std::function<void(EventCustom*)> callback);

    void removeEventListener(EventListener* listener);
    // Every listener registered under the name.
    void removeCustomEventListeners(const std::string& eventName);
    // Listeners bound to the node (and its descendants when recursive).
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeAllEventListeners();

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    void dispatchEvent(Event* event);
    void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);
    // Touches come from GLView, one touch per call; the dispatcher keeps which listeners
    // claimed each touch id.
    void dispatchTouchEvent(EventTouch* event);

    std::size_t getListenerCount() const;
    // True when some listener is bound to the node.
    bool hasListenersForTarget(const Node* node) const;

private:
    void addListener(EventListener* listener);
    // Listeners in dispatch order for the type, each retained; caller releases.
    std::vector<EventListener*> orderedListeners(int type, const std::string* customName) const;
    static void releaseAll(const std::vector<EventListener*>& listeners);
    bool isLive(const EventListener* listener) const;
    void dispatchCustom(EventCustom* event);

    std::vector<EventListener*> listeners_;
    std::map<int, std::vector<EventListener*>> claims_;  // touch id -> claimers in order (retained)
    unsigned long long nextOrder_ = 1;
    bool enabled_ = true;
};

}  // namespace engine
