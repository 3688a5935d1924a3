#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

namespace engine {

class Action;
class Node;

// Running actions of every node, stepped once per tick after the scheduler's timers and
// updates. Actions added while the manager steps start at the next tick. Each action is
// retained while it runs; the node is not (a destroyed node drops its actions).
class ActionManager {
public:
    ActionManager() = default;
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts `action` on `target` at once (startWithTarget) and steps it from the next update.
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    // First running action of the target with the tag, or null.
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsByTarget(const Node* target) const;

    // Actions added to a paused target start paused.
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const { return pausedTargets_.count(target) > 0; }

    void update(float dt);

private:
    struct Entry {
        Action* action;
        Node* target;
        bool paused;
        bool alive;
        uint64_t addedTick;
    };
    void kill(Entry& e);
    void compact();

    std::vector<Entry> entries_;
    std::unordered_set<const Node*> pausedTargets_;
    uint64_t tick_ = 0;
    bool updating_ = false;
    bool dirty_ = false;
};

}  // namespace engine
