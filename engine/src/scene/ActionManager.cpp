/*
 * Runs actions on nodes: each entry pairs a retained action with a target, and update() steps the
 * live, unpaused ones and drops those that are done. Removal only marks an entry dead; compact()
 * erases and releases it later, once no update is walking the list. The target is not retained by
 * its entry, so its actions must be removed before the node is destroyed. Pausing is remembered
 * per target and also covers actions added afterwards.
 */
#include "engine/scene/ActionManager.h"

#include <algorithm>

#include "engine/scene/Action.h"
#include "engine/scene/Node.h"

namespace engine {

ActionManager::~ActionManager() {
    removeAllActions();
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    // Only live entries count, so an action removed during this update can be added again at once.
    for (const Entry& e : entries_)
        if (e.alive && e.action == action) return;  // already running
    action->retain();
    paused = paused || pausedTargets_.count(target) > 0;
    // The tick stamp keeps an action added during an update from being stepped in that same pass.
    // Outside an update it is 0.
    entries_.push_back(Entry{action, target, paused, true, updating_ ? tick_ : 0});
    action->startWithTarget(target);
}

// Does not call stop() on the action; the entry keeps its reference until compact().
void ActionManager::kill(Entry& e) {
    if (!e.alive) return;
    e.alive = false;
    dirty_ = true;
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (Entry& e : entries_)
        if (e.alive && e.action == action) kill(e);
    // Erasing during an update would shift the indices that its loop is using.
    if (!updating_) compact();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    for (Entry& e : entries_)
        if (e.alive && e.target == target && e.action->getTag() == tag) {
            kill(e);
            break;
        }
    if (!updating_) compact();
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    for (Entry& e : entries_)
        if (e.alive && e.target == target && e.action->getTag() == tag) kill(e);
    if (!updating_) compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    pausedTargets_.erase(target);  // the address may be reused by a new node
    for (Entry& e : entries_)
        if (e.alive && e.target == target) kill(e);
    if (!updating_) compact();
}

void ActionManager::removeAllActions() {
    pausedTargets_.clear();
    for (Entry& e : entries_) kill(e);
    if (!updating_) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    // Otherwise this would match any action that was left without a tag.
    if (tag == Action::kInvalidTag) return nullptr;
    for (const Entry& e : entries_)
        if (e.alive && e.target == target && e.action->getTag() == tag) return e.action;
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsByTarget(const Node* target) const {
    std::size_t n = 0;
    for (const Entry& e : entries_)
        if (e.alive && e.target == target) ++n;
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    if (target) pausedTargets_.insert(target);
    for (Entry& e : entries_)
        if (e.target == target) e.paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    pausedTargets_.erase(target);
    for (Entry& e : entries_)
        if (e.target == target) e.paused = false;
}

void ActionManager::compact() {
    if (!dirty_) return;
    // Actions are collected first and released last, when entries_ is consistent again and a
    // nested call can change it freely.
    std::vector<Action*> dead;
    auto it = std::remove_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
        if (e.alive) return false;
        dead.push_back(e.action);
        return true;
    });
    entries_.erase(it, entries_.end());
    dirty_ = false;
    // Releasing may destroy objects whose destructors touch this manager.
    for (Action* a : dead) a->release();
}

void ActionManager::update(float dt) {
    ++tick_;
    const bool outer = !updating_;
    updating_ = true;
    // Uses an index and reads the size each time, because a step may add actions and reallocate
    // the vector, which would break iterators and references.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (!entries_[i].alive || entries_[i].paused || entries_[i].addedTick == tick_) continue;
        Action* action = entries_[i].action;
        Node* target = entries_[i].target;
        // Keeps both objects alive through the step, which may remove the action or drop the last
        // other reference to the node.
        action->retain();
        target->retain();
        action->step(dt);
        // entries_ may have grown; index again.
        if (entries_[i].alive && action->isDone()) {
            // Reached only if the entry is still alive: an action removed during its own step gets
            // no stop() here.
            action->stop();
            kill(entries_[i]);
        }
        target->release();
        action->release();
    }
    // A nested update leaves cleaning up to the outermost one, whose loop still depends on the
    // positions.
    if (outer) {
        updating_ = false;
        compact();
    }
}

}  // namespace engine
