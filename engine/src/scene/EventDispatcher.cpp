/*
 * Keeps the registered listeners and delivers custom and touch events to them. A dispatch builds
 * an ordered list of retained candidates, tests each again just before its call and releases the
 * list at the end, so callbacks may add or remove listeners meanwhile. A touch is offered to the
 * touch listeners on Began; those that accept it are stored under its id in claims_, and its later
 * events go to them alone. listeners_ and claims_ hold separate references.
 */
#include "engine/scene/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventCustom.h"
#include "engine/scene/EventListenerCustom.h"
#include "engine/scene/EventListenerTouchOneByOne.h"
#include "engine/scene/EventTouch.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Touch.h"

namespace engine {

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() {
    removeAllEventListeners();
}

// Takes the reference that removeEventListener gives back. order_ grows with each registration and
// settles ties between listeners of equal rank.
void EventDispatcher::addListener(EventListener* listener) {
    listener->retain();
    listener->registered_ = true;
    listener->order_ = nextOrder_++;
    listeners_.push_back(listener);
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node || listener->registered_) {
        ENGINE_CHECK(listener && node && !listener->registered_);
        return;
    }
    // No reference is taken on the node; its destructor removes the listeners bound to it.
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    addListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority) {
    // Zero is the value given to scene-graph listeners, so it is refused as a fixed priority.
    if (!listener || listener->registered_ || fixedPriority == 0) {
        ENGINE_CHECK(listener && !listener->registered_ && fixedPriority != 0);
        return;
    }
    listener->node_ = nullptr;
    listener->fixedPriority_ = fixedPriority;
    addListener(listener);
}

// Returns null for an empty name, since create() does. Priority 1 puts the listener after all
// negative and scene-graph ones.
EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& eventName,
                                                             std::function<void(EventCustom*)> callback) {
    EventListenerCustom* l = EventListenerCustom::create(eventName, std::move(callback));
    if (l) addEventListenerWithFixedPriority(l, 1);
    return l;
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener) return;
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it == listeners_.end()) return;
    listeners_.erase(it);
    // Cleared at once, so that a dispatch already under way skips this listener through isLive.
    // The claims then give up their references, and the registration's own goes last, which keeps
    // the listener valid throughout the loop.
    listener->registered_ = false;
    for (auto& [id, claimers] : claims_) {
        auto c = std::find(claimers.begin(), claimers.end(), listener);
        if (c != claimers.end()) {
            claimers.erase(c);
            listener->release();
        }
    }
    listener->release();
}

void EventDispatcher::removeCustomEventListeners(const std::string& eventName) {
    // Collected first, because removeEventListener erases from listeners_ and would invalidate
    // this loop's iterators.
    std::vector<EventListener*> doomed;
    for (EventListener* l : listeners_)
        if (l->type_ == EventListener::Type::Custom &&
            static_cast<EventListenerCustom*>(l)->getEventName() == eventName)
            doomed.push_back(l);
    for (EventListener* l : doomed) removeEventListener(l);
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    if (!node) return;
    std::vector<EventListener*> doomed;
    for (EventListener* l : listeners_)
        if (l->node_ == node) doomed.push_back(l);
    for (EventListener* l : doomed) removeEventListener(l);
    if (recursive)
        for (Node* c : node->getChildren()) removeEventListenersForTarget(c, true);
}

void EventDispatcher::removeAllEventListeners() {
    // A copy, for the same reason: each removal shrinks listeners_.
    std::vector<EventListener*> doomed = listeners_;
    for (EventListener* l : doomed) removeEventListener(l);
    for (auto& [id, claimers] : claims_) releaseAll(claimers);
    claims_.clear();
}

std::size_t EventDispatcher::getListenerCount() const {
    return listeners_.size();
}

bool EventDispatcher::hasListenersForTarget(const Node* node) const {
    for (const EventListener* l : listeners_)
        if (l->node_ == node) return true;
    return false;
}

// A listener bound to a node also needs that node to be running; one with a fixed priority has no
// node and needs only to be registered and enabled.
bool EventDispatcher::isLive(const EventListener* l) const {
    if (!l->registered_ || !l->enabled_) return false;
    return !l->node_ || l->node_->isRunning();
}

void EventDispatcher::releaseAll(const std::vector<EventListener*>& listeners) {
    for (EventListener* l : listeners) l->release();
}

// Returns the candidates in calling order: negative priorities, scene-graph listeners from front
// to back, then positive priorities. A null customName means no filter by name. Each returned
// listener carries an extra reference, which the caller must give back with releaseAll.
std::vector<EventListener*> EventDispatcher::orderedListeners(int type, const std::string* customName) const {
    std::vector<EventListener*> fixedNeg, graph, fixedPos;
    for (EventListener* l : listeners_) {
        if (static_cast<int>(l->type_) != type) continue;
        if (customName && static_cast<EventListenerCustom*>(l)->getEventName() != *customName) continue;
        if (l->node_)
            graph.push_back(l);
        else if (l->fixedPriority_ < 0)
            fixedNeg.push_back(l);
        else
            fixedPos.push_back(l);
    }
    // The lower number goes first; on a tie, the earlier registration.
    auto byPriority = [](const EventListener* a, const EventListener* b) {
        if (a->fixedPriority_ != b->fixedPriority_) return a->fixedPriority_ < b->fixedPriority_;
        return a->order_ < b->order_;
    };
    std::stable_sort(fixedNeg.begin(), fixedNeg.end(), byPriority);
    std::stable_sort(fixedPos.begin(), fixedPos.end(), byPriority);
    if (!graph.empty()) {
        // Front-most first: the reverse of drawing order over the running scene.
        std::unordered_map<const Node*, std::size_t> rank;
        if (Scene* scene = Director::getInstance()->getRunningScene()) {
            std::vector<Node*> order = Node::drawingOrder(scene);
            // Three nodes drawn as A, B, C get ranks 3, 2, 1, so C, which is drawn last and lies
            // on top, is asked first.
            for (std::size_t i = 0; i < order.size(); ++i) rank[order[i]] = order.size() - i;
        }
        // Listeners whose node is not in the running scene's tree have no rank and are left out;
        // with no running scene that means all scene-graph listeners.
        std::vector<EventListener*> ranked;
        for (EventListener* l : graph)
            if (rank.count(l->node_)) ranked.push_back(l);
        std::stable_sort(ranked.begin(), ranked.end(), [&](const EventListener* a, const EventListener* b) {
            std::size_t ra = rank[a->node_], rb = rank[b->node_];
            if (ra != rb) return ra < rb;
            return a->order_ > b->order_;  // on one node, the later listener first
        });
        graph.swap(ranked);
    }
    std::vector<EventListener*> out;
    out.reserve(fixedNeg.size() + graph.size() + fixedPos.size());
    out.insert(out.end(), fixedNeg.begin(), fixedNeg.end());
    out.insert(out.end(), graph.begin(), graph.end());
    out.insert(out.end(), fixedPos.begin(), fixedPos.end());
    for (EventListener* l : out) l->retain();
    return out;
}

void EventDispatcher::dispatchEvent(Event* event) {
    if (!event || !enabled_) return;
    // Any type other than Custom is cast to EventTouch, so a new event type needs its own branch
    // here.
    if (event->getType() == Event::Type::Custom)
        dispatchCustom(static_cast<EventCustom*>(event));
    else
        dispatchTouchEvent(static_cast<EventTouch*>(event));
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* userData) {
    if (!enabled_) return;
    // Lives on the stack, so a listener must not keep the pointer after its callback returns.
    EventCustom event(eventName);
    event.setUserData(userData);
    dispatchCustom(&event);
}

void EventDispatcher::dispatchCustom(EventCustom* event) {
    if (!enabled_) return;
    const std::string name = event->getEventName();
    std::vector<EventListener*> list = orderedListeners(static_cast<int>(EventListener::Type::Custom), &name);
    for (EventListener* l : list) {
        // Tested before each call, since an earlier callback may have stopped the event, or
        // removed or disabled a listener further down the list.
        if (event->isStopped()) break;
        if (!isLive(l)) continue;
        event->setCurrentTarget(l->node_);
        static_cast<EventListenerCustom*>(l)->invoke(event);
    }
    releaseAll(list);
}

// Works on the first touch of the event only. Began looks for claimers, and the other codes go to
// the claimers stored under the touch id.
void EventDispatcher::dispatchTouchEvent(EventTouch* event) {
    if (!event || event->getTouches().empty()) return;
    Touch* touch = event->getTouches().front();
    const int id = touch->getId();
    const auto code = event->getEventCode();
    const bool finishing = code == EventTouch::EventCode::Ended || code == EventTouch::EventCode::Cancelled;

    // A Moved event dropped here leaves the claims alone, so the touch carries on if the
    // dispatcher is enabled again before it ends.
    if (!enabled_) {
        // Dropped; a finished touch still forgets its claimers.
        if (finishing) {
            auto it = claims_.find(id);
            if (it != claims_.end()) {
                releaseAll(it->second);
                claims_.erase(it);
            }
        }
        return;
    }
    if (code == EventTouch::EventCode::Began) {
        // A Began for an id that still has claimers starts afresh; the old ones are released
        // without a Cancelled call.
        auto old = claims_.find(id);
        if (old != claims_.end()) {
            releaseAll(old->second);
            claims_.erase(old);
        }
        std::vector<EventListener*> list =
            orderedListeners(static_cast<int>(EventListener::Type::TouchOneByOne), nullptr);
        std::vector<EventListener*> claimers;
        for (EventListener* l : list) {
            if (event->isStopped()) break;
            if (!isLive(l)) continue;
            auto* t = static_cast<EventListenerTouchOneByOne*>(l);
            if (!t->onTouchBegan) continue;
            event->setCurrentTarget(l->node_);
            // Checked after the callback, which may have removed its own listener; a claim made
            // then would outlast the removal.
            if (t->onTouchBegan(touch, event) && t->isRegistered()) {
                t->retain();
                claimers.push_back(t);
                // Listeners further back never see a swallowed touch, while those that claimed it
                // earlier keep their claim.
                if (t->isSwallowTouches()) break;
            }
        }
        releaseAll(list);
        if (!claimers.empty()) {
            // A callback may itself have dispatched a Began with this id and filled the slot, so
            // its references are released before being overwritten.
            auto& slot = claims_[id];
            releaseAll(slot);
            slot = std::move(claimers);
        }
    } else {
        std::vector<EventListener*> claimers;
        auto it = claims_.find(id);
        if (it != claims_.end()) {
            // A retained copy, because a callback that removes a listener also edits the list in
            // claims_.
            claimers = it->second;
            for (EventListener* l : claimers) l->retain();
            // Erased before the callbacks run, so a touch with the same id begun inside one of
            // them keeps its own claims.
            if (finishing) {
                releaseAll(it->second);
                claims_.erase(it);
            }
        }
        for (EventListener* l : claimers) {
            if (event->isStopped()) break;
            if (!isLive(l)) continue;
            auto* t = static_cast<EventListenerTouchOneByOne*>(l);
            event->setCurrentTarget(l->node_);
            switch (code) {
                case EventTouch::EventCode::Moved:
                    if (t->onTouchMoved) t->onTouchMoved(touch, event);
                    break;
                case EventTouch::EventCode::Ended:
                    if (t->onTouchEnded) t->onTouchEnded(touch, event);
                    break;
                case EventTouch::EventCode::Cancelled:
                    if (t->onTouchCancelled) t->onTouchCancelled(touch, event);
                    break;
                default:
                    break;
            }
            // Began stops at a swallowing listener, so that one is normally last here; the test
            // matters when the flag was turned on after the claim.
            if (t->isSwallowTouches()) break;
        }
        releaseAll(claimers);
    }
}

}  // namespace engine
