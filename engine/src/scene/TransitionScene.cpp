/*
 * Acts as a scene that holds an outgoing and an incoming scene and draws both until it ends.
 * onEnter() disables event dispatch, starts the incoming scene and sets a timer for finish(),
 * which hands that scene to the director. If the transition is left earlier, onExit() and
 * cleanup() pass the call on to the held scenes, and onExit() enables dispatch again.
 */
#include "engine/scene/TransitionScene.h"

#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"

namespace engine {

namespace {
const char* const kFinishKey = "TransitionScene::finish";
}

TransitionScene* TransitionScene::create(float duration, Scene* incoming) {
    auto* t = new (std::nothrow) TransitionScene();
    if (t && t->initWithDuration(duration, incoming)) {
        t->autorelease();
        return t;
    }
    delete t;
    return nullptr;
}

TransitionScene::~TransitionScene() {
    safeRelease(inScene_);
    safeRelease(outScene_);
}

bool TransitionScene::initWithDuration(float duration, Scene* incoming) {
    if (!incoming || !Scene::init()) return false;
    duration_ = duration > 0.f ? duration : 0.f;
    assignRef(inScene_, incoming);
    assignRef(outScene_, Director::getInstance()->getRunningScene());
    return true;
}

void TransitionScene::setOutScene(Scene* out) {
    // One scene in both roles would be visited twice, so the outgoing side is left empty then.
    assignRef(outScene_, out == inScene_ ? nullptr : out);
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    getEventDispatcher()->setEnabled(false);
    if (outScene_ && outScene_->isRunning()) outScene_->onExitTransitionDidStart();
    if (!inScene_->isRunning()) inScene_->onEnter();
    // A zero duration sets no timer, so finish() then needs another caller.
    if (duration_ > 0.f) scheduleOnce([this](float) { finish(); }, duration_, kFinishKey);
}

void TransitionScene::finish() {
    // Takes effect once, and only while this is the running scene, so a late timer cannot push out
    // a scene that has taken over.
    if (finished_ || Director::getInstance()->getRunningScene() != this) return;
    // Set before the director is called, so that an onExit() or cleanup() resulting from that call
    // leaves the held scenes alone.
    finished_ = true;
    Director::getInstance()->transitionFinished(this, inScene_);
}

void TransitionScene::onExit() {
    Scene::onExit();
    if (!finished_) {
        // Left before finishing (the director was reset): both held scenes leave too.
        if (outScene_ && outScene_->isRunning()) outScene_->onExit();
        if (inScene_->isRunning()) inScene_->onExit();
        getEventDispatcher()->setEnabled(true);
    }
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    if (!finished_) {
        if (outScene_) outScene_->cleanup();
        inScene_->cleanup();
    }
}

void TransitionScene::visit(DrawContext& context, const AffineTransform& parentWorld) {
    if (!isVisible()) return;
    // The scene visited second ends up on top, and this node's own content comes after both.
    Scene* first = isInSceneOnTop() ? outScene_ : inScene_;
    Scene* second = isInSceneOnTop() ? inScene_ : outScene_;
    if (first) first->visit(context, parentWorld);
    if (second) second->visit(context, parentWorld);
    Scene::visit(context, parentWorld);
}

void TransitionScene::collectDrawOrder(std::vector<Node*>& out) {
    // Follows the order used in visit(), so the collected order agrees with what is drawn.
    Scene* first = isInSceneOnTop() ? outScene_ : inScene_;
    Scene* second = isInSceneOnTop() ? inScene_ : outScene_;
    if (first) first->collectDrawOrder(out);
    if (second) second->collectDrawOrder(out);
    Scene::collectDrawOrder(out);
}

}  // namespace engine
