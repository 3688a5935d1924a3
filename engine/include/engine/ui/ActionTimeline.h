#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Action.h"
#include "engine/ui/SceneDocument.h"

namespace engine::ui {

// The animation timeline of one scene file, as an action on the file's root node. It never
// finishes by itself, so it stays findable by tag on its node until removed.
//
// Time based: each tick advances dt * frameRate * timeSpeed frames. play() shows the first
// frame at once; reaching the last frame calls the last-frame callback (at most once a tick):
// a one-shot play stops there, a looping one goes on from its first frame.
//
// Frame events: the file's "event" keys and the callbacks added by code for a frame run when
// playback reaches their frame (the first frame at play(), then each frame passed in a tick,
// in frame order, before the last-frame callback); never from gotoFrameAndPause.
class ActionTimeline : public Action {
public:
    // Autoreleased; null for a null document.
    static ActionTimeline* create(std::shared_ptr<const SceneDocument> document);

    // Plays the named animation from its first frame. A name the timeline lacks changes
    // nothing (what was playing goes on); returns whether the name was found.
    bool play(const std::string& name, bool loop);
    bool isAnimationInfoExists(const std::string& name) const;
    // Shows `frame` once and stops playing.
    void gotoFrameAndPause(int frame);
    void pause() { playing_ = false; }
    // Goes on from the current frame when an animation was started.
    void resume();
    bool isPlaying() const { return playing_; }

    // Replaces the callback; an empty one clears it. Kept across plays.
    void setLastFrameCallFunc(std::function<void()> callback) { lastFrameCallback_ = std::move(callback); }
    void clearLastFrameCallFunc() { lastFrameCallback_ = nullptr; }

    // The file's event keys: (event name, the track's node). Replaces the earlier one; an
    // empty one clears it. Kept across plays.
    using FrameEventCallback = std::function<void(const std::string& event, Node* node)>;
    void setFrameEventCallFunc(FrameEventCallback callback) { frameEventCallback_ = std::move(callback); }
    void clearFrameEventCallFunc() { frameEventCallback_ = nullptr; }
    // A named callback at `frame` (several may share a frame or a name). Kept across plays.
    void addFrameCallFunc(int frame, const std::string& name, std::function<void()> callback);
    // Removes the callbacks of that name (at `frame` only, when given).
    void removeFrameCallFunc(const std::string& name);
    void removeFrameCallFunc(int frame, const std::string& name);

    // 1 = the file's frame rate.
    void setTimeSpeed(float speed) { timeSpeed_ = speed; }
    float getTimeSpeed() const { return timeSpeed_; }

    int getCurrentFrame() const;
    int getStartFrame() const { return start_; }
    int getEndFrame() const { return end_; }
    bool isLooping() const { return loop_; }
    // Name of the animation last started by play(), "" after gotoFrameAndPause.
    const std::string& getCurrentAnimationName() const { return current_; }
    float getFrameRate() const;
    const SceneDocument& getDocument() const { return *document_; }

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return false; }

private:
    ActionTimeline() = default;
    void apply(float frame);
    // Frame events with from < frame <= to (from <= frame when `inclusive`); false when a
    // callback started another play (the rest of this tick's events are dropped).
    bool fireEvents(float from, float to, bool inclusive);
    // Runs `fn` with this timeline and its target kept alive; false when it started another play.
    bool guardedCall(const std::function<void()>& fn);
    struct FrameCall {
        int frame;
        std::string name;
        std::function<void()> callback;
    };

    std::shared_ptr<const SceneDocument> document_;
    std::function<void()> lastFrameCallback_;
    FrameEventCallback frameEventCallback_;
    std::vector<FrameCall> frameCalls_;
    std::vector<const Keyframe*> shownPicture_;  // per track: the spriteFrame key last applied
    unsigned playSerial_ = 0;
    std::string current_;
    float frame_ = 0.f;
    int start_ = 0;
    int end_ = 0;
    float timeSpeed_ = 1.f;
    bool loop_ = false;
    bool playing_ = false;
    bool hasFrame_ = false;  // something to show once a target is bound
};

}  // namespace engine::ui
