/*
 * Runs a screen's life from set-up to leaving. init adds the base node and the wrap node; onEnter
 * listens for video events and reopens the move latch; the end of the entering transition starts
 * the per-frame task and the events that stop and restart it. The start of the leaving transition
 * undoes these registrations. Moves go through moveScene to the subclass's onMoveScene, and video
 * events go through videoEventHandler to the overridable hooks and to static flags of
 * CommonService.
 */
#include "Base/SceneVane.h"

#include "Base/BaseNode.h"
#include "Base/GameEvents.h"
#include "Base/SoundManager.h"
#include "Manager/GameManager.h"
#include "Service/CommonService.h"
#include "engine/base/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventCustom.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListenerCustom.h"
#include "engine/scene/EventListenerTouchOneByOne.h"

SceneVane::SceneVane()
    : soundManager_(SoundManager::getInstance()), gameManager_(GameManager::getInstance()) {}

SceneVane::~SceneVane() = default;

bool SceneVane::init() {
    if (!Scene::init()) return false;
    // Before initUI, which is virtual: a screen's override can already count on getBaseNode,
    // unless the node could not be created.
    initBaseNode();
    initUI();
    return true;
}

void SceneVane::initBaseNode() {
    BaseNode* node = BaseNode::create();
    if (!node) return;
    setBaseNode(node);
    // The scale comes from the width alone, against a layout 960 wide: a window 1920 wide gives 2,
    // one 480 wide gives 0.5.
    node->setScale(engine::Director::getInstance()->getWinSize().width / 960.f);
    addChild(node);
}

void SceneVane::initUI() {
    engine::Node* wrap = engine::Node::create();
    if (!wrap) return;
    setWrapNode(wrap);
    addChild(wrap);
}

namespace {
// A local static is built on first use, so the hook can be set at any time, even during static
// initialisation.
SceneVane::EnterHook& enterHook() {
    static SceneVane::EnterHook hook;
    return hook;
}
}  // namespace

void SceneVane::setEnterHook(EnterHook hook) {
    enterHook() = std::move(hook);
}

void SceneVane::onEnter() {
    Scene::onEnter();
    addVideoEventListener();
    // Cleared before the hook runs, so a move the hook asks for is not dropped by a latch left
    // from the last visit.
    moveLatch_ = false;
    if (enterHook()) {
        retain();  // the hook may replace the running scene
        // Called through a copy, since the hook may call setEnterHook and replace the stored
        // function while it is running.
        EnterHook hook = enterHook();
        hook(this);
        // This may free the screen, so nothing after it may touch a member.
        release();
    }
}

void SceneVane::onEnterTransitionDidFinish() {
    Scene::onEnterTransitionDidFinish();
    scheduleInterSceneTask();
    addLifeCycleEventListener();
    // Done after the transition rather than in onEnter, so the purge does not fall in the middle
    // of it.
    textureCacheClear();
}

void SceneVane::onExitTransitionDidStart() {
    Scene::onExitTransitionDidStart();
    // Both the task and its start listener have to go: with the listener left in place, a later
    // start event would schedule the task again on a leaving screen.
    unschedule(kInterSceneTaskKey);
    removeLifeCycleEventListener();
    removeVideoEventListner();
}

void SceneVane::onExit() {
    Scene::onExit();
}

void SceneVane::moveScene(long sceneId) {
    if (moveLatch_) return;
    // Set before onMoveScene, so a second request made during the move is already ignored. For
    // example, moveScene(0) passes and leaves the latch open, moveScene(3) passes and closes it,
    // and moveScene(5) is then dropped until onEnter or cancelMoveScene. The latch also closes for
    // an id that onMoveScene does not accept.
    moveLatch_ = sceneId != 0;
    onMoveScene(sceneId);
}

void SceneVane::scheduleInterSceneTask() {
    schedule([this](float dt) { doInterSceneTask(dt); }, kInterSceneTaskKey);
}

// Listeners are bound to this screen, so they go with it and hear nothing while it is off
// the stage.
void SceneVane::addLifeCycleEventListener() {
    engine::EventDispatcher* dispatcher = getEventDispatcher();
    dispatcher->addEventListenerWithSceneGraphPriority(
        engine::EventListenerCustom::create(EVENT_CUSTOM_START_COMMON_SCHEDULER,
                                            [this](engine::EventCustom*) { scheduleInterSceneTask(); }),
        this);
    dispatcher->addEventListenerWithSceneGraphPriority(
        engine::EventListenerCustom::create(EVENT_CUSTOM_STOP_COMMON_SCHEDULER,
                                            [this](engine::EventCustom*) { unschedule(kInterSceneTaskKey); }),
        this);
}

void SceneVane::removeLifeCycleEventListener() {
    engine::EventDispatcher* dispatcher = getEventDispatcher();
    // Removed by event name, because the listener objects are not kept when they are created.
    dispatcher->removeCustomEventListeners(EVENT_CUSTOM_START_COMMON_SCHEDULER);
    dispatcher->removeCustomEventListeners(EVENT_CUSTOM_STOP_COMMON_SCHEDULER);
}

void SceneVane::addVideoEventListener() {
    engine::log("SceneVane::addCustomEventListener");
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    for (const char* name : kVideoAdEventNames) {
        dispatcher->addEventListenerWithSceneGraphPriority(
            engine::EventListenerCustom::create(name,
                                                [this](engine::EventCustom* e) { videoEventHandler(e); }),
            this);
    }
}

void SceneVane::removeVideoEventListner() {
    engine::log("SceneVane::removeCustomEventListner");
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    for (const char* name : kVideoAdEventNames) dispatcher->removeCustomEventListeners(name);
}

// Start clears the ready mark and the base onVideoAdFinished sets it again, so an override that
// leaves out the base call keeps the mark off. The load, failed and reward-cancelled events are
// only logged.
void SceneVane::videoEventHandler(engine::EventCustom* event) {
    if (!event) return;
    const std::string& name = event->getEventName();
    engine::log("SceneVane::eventHandler > %s", name.c_str());
    if (name == "adstirVideoOnStart") {
        CommonService::setAdstirVideoInitialized(false);
    } else if (name == "adstirVideoOnStartFailed") {
        onVideoAdFailedToStart();
    } else if (name == "adstirVideoOnFinished") {
        onVideoAdFinished();
    } else if (name == "adstirVideoOnReward") {
        onVideoAdRewarded();
        // Set after the hook: onVideoAdRewarded still sees the earlier value, and the flag ends up
        // true whatever the hook did to it.
        CommonService::setAdstirVideoRewarded(true);
    }
}

void SceneVane::onVideoAdFinished() {
    CommonService::setAdstirVideoInitialized(true);
}

void SceneVane::textureCacheClear() {
    // Frames go first, because a cached frame can keep its texture in use and so out of reach of
    // the second call.
    engine::SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
    engine::TextureCache::getInstance()->removeUnusedTextures();
}

void SceneVane::addTouchListener(std::function<bool(engine::Touch*, engine::Event*)> began,
                                 std::function<void(engine::Touch*, engine::Event*)> moved,
                                 std::function<void(engine::Touch*, engine::Event*)> ended) {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = std::move(began);
    listener->onTouchMoved = std::move(moved);
    listener->onTouchEnded = std::move(ended);
    // Bound to this screen and not stored; each call adds one more listener beside the earlier
    // ones.
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}
