#pragma once

#include <functional>
#include <string>

#include "Base/ButtonVaneAdapter.h"
#include "engine/scene/Node.h"

class GameManager;
namespace engine::ui {
class ActionTimeline;
}

// A node showing one scene file: the file's tree is its one child (the root), the file's
// timeline runs on the root under kTimelineTag, and the buttons of the file are kept by int
// key. Subclasses set the scene file in their constructor, run this set-up first, then find
// their parts in the root. Main thread only.
class BaseCsb : public engine::Node, public ButtonVaneAdapter<int> {
public:
    static constexpr int kTimelineTag = 1000;

    BaseCsb();
    ~BaseCsb() override;

    // Loads the scene file. False only when the engine's node set-up fails; a file that cannot
    // be loaded leaves the node without a root (logged).
    bool init() override;

    // Replaces the root pointer only; the tree is not re-parented.
    virtual void setCsb(engine::Node* root) { root_ = root; }
    // Plays at the next tick, in call order; onLastFrame runs each time the animation reaches
    // its last frame (an empty one clears the callback).
    virtual void playAnimation(const std::string& name, bool loop, std::function<void()> onLastFrame);

    engine::Node* getCsb() const { return root_; }
    const std::string& getCsbName() const { return csbName_; }
    // The root's timeline, created and run under kTimelineTag when none runs; null without a root.
    engine::ui::ActionTimeline* getActionTimeline();
    void playAnimationWithNoDelay(const std::string& name, bool loop, std::function<void()> onLastFrame);
    void stopAnimation();
    bool isPlayingAnimation() const;
    void setActionTimeSpeed(float speed);
    float getActionTimeSpeed();
    void gotoFrameAndPause(int frame);

protected:
    std::string csbName_;
    engine::Node* root_ = nullptr;
    int timelineTag_ = kTimelineTag;
    GameManager* gameManager_ = nullptr;
};

// An empty singleton.
class CsbManager {
public:
    static CsbManager* getInstance();
    virtual ~CsbManager() = default;

private:
    CsbManager() = default;
};
