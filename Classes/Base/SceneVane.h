#pragma once

#include <functional>
#include <string>

#include "engine/scene/Scene.h"

class BaseNode;
class CSCommonHeader;
class GameManager;
class SoundManager;
namespace engine {
class Event;
class EventCustom;
class Touch;
}  // namespace engine

// Base of every screen. Set-up order: the engine's scene, the base node, then initUI. A
// screen leaves by moveScene(id); a latch lets only the first move with a non-zero id
// through until the screen enters the stage again. While on the stage the screen hears the
// seven rewarded-video events; once its entering transition has finished it runs a per-frame
// hook that the background/foreground events stop and restart. Main thread only.
class SceneVane : public engine::Scene {
public:
    // Key of the per-frame hook's schedule.
    static constexpr const char* kInterSceneTaskKey = "SceneVane::doInterSceneTask";

    SceneVane();
    ~SceneVane() override;

    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;

    // The base adds an empty wrap node; a screen calls it first, then fills the wrap node.
    virtual void initUI();
    virtual void cancelMoveScene() { moveLatch_ = false; }
    virtual void onVideoAdFailedToStart() {}
    virtual void onVideoAdRewarded() {}
    // The base marks the next video as ready; an override calls it first.
    virtual void onVideoAdFinished();
    // The setters store the pointer only; the nodes live as children of the screen.
    virtual BaseNode* getBaseNode() const { return baseNode_; }
    virtual void setBaseNode(BaseNode* node) { baseNode_ = node; }
    virtual engine::Node* getLoadingNode() const { return loadingNode_; }
    virtual void setLoadingNode(engine::Node* node) { loadingNode_ = node; }
    virtual engine::Node* getWrapNode() const { return wrapNode_; }
    virtual void setWrapNode(engine::Node* node) { wrapNode_ = node; }
    virtual CSCommonHeader* getCSCommonHeader() const { return commonHeader_; }
    virtual void setCSCommonHeader(CSCommonHeader* header) { commonHeader_ = header; }
    // Builds the next screen for the ids this screen accepts and replaces the running scene;
    // other ids do nothing.
    virtual void onMoveScene(long sceneId) = 0;

    // Called with each screen as it enters the stage, after the base's own enter steps; the
    // headless host prints the screens with it. Empty clears it.
    using EnterHook = std::function<void(SceneVane*)>;
    static void setEnterHook(EnterHook hook);

    // Ignored while latched; a non-zero id latches.
    void moveScene(long sceneId);
    bool isMoveLatched() const { return moveLatch_; }

    void initBaseNode();
    void addLifeCycleEventListener();
    void removeLifeCycleEventListener();
    void addVideoEventListener();
    void removeVideoEventListner();
    void videoEventHandler(engine::EventCustom* event);
    // The per-frame hook; no work of its own.
    void doInterSceneTask(float delta) {}
    // Drops the sprite frames, then the textures, that nothing uses.
    void textureCacheClear();

protected:
    // A one-by-one touch listener on the screen (scene-graph priority) that hands every touch to
    // the screen's own onTouchBegan, onTouchMoved and onTouchEnded.
    template <typename Screen>
    void addScreenTouchListener(Screen* screen) {
        addTouchListener([screen](engine::Touch* t, engine::Event* e) { return screen->onTouchBegan(t, e); },
                         [screen](engine::Touch* t, engine::Event* e) { screen->onTouchMoved(t, e); },
                         [screen](engine::Touch* t, engine::Event* e) { screen->onTouchEnded(t, e); });
    }
    void addTouchListener(std::function<bool(engine::Touch*, engine::Event*)> began,
                          std::function<void(engine::Touch*, engine::Event*)> moved,
                          std::function<void(engine::Touch*, engine::Event*)> ended);
    SoundManager* getSoundManager() const { return soundManager_; }
    GameManager* getGameManager() const { return gameManager_; }

private:
    void scheduleInterSceneTask();

    bool moveLatch_ = false;
    SoundManager* soundManager_ = nullptr;
    GameManager* gameManager_ = nullptr;
    BaseNode* baseNode_ = nullptr;
    engine::Node* loadingNode_ = nullptr;
    engine::Node* wrapNode_ = nullptr;
    CSCommonHeader* commonHeader_ = nullptr;
};
