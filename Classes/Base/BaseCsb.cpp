/*
 * Loads a scene file into a node and drives the animations on its timeline. The timeline is a
 * single action on the root, found by tag, created on first need and reused by later calls.
 * playAnimation queues its work for the main thread and then takes the same path as the no-delay
 * form. csbName_ must be set before init, and without a root the animation calls find no timeline
 * and play nothing.
 */
#include "Base/BaseCsb.h"

#include <memory>

#include "Manager/GameManager.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "engine/ui/ActionTimeline.h"
#include "engine/ui/SceneReader.h"

BaseCsb::BaseCsb() : gameManager_(GameManager::getInstance()) {}

BaseCsb::~BaseCsb() = default;

bool BaseCsb::init() {
    if (!Node::init()) return false;
    root_ = engine::ui::SceneReader::createNode(csbName_);
    timelineTag_ = kTimelineTag;
    if (root_) {
        addChild(root_);
    } else {
        engine::log("BaseCsb: no scene file \"%s\"", csbName_.c_str());
    }
    return true;
}

engine::ui::ActionTimeline* BaseCsb::getActionTimeline() {
    if (!root_) return nullptr;
    // Looked up each time instead of being kept in a member, since stopAnimation removes the
    // action and a kept pointer could dangle.
    if (auto* running = dynamic_cast<engine::ui::ActionTimeline*>(root_->getActionByTag(timelineTag_)))
        return running;
    engine::ui::ActionTimeline* timeline = engine::ui::SceneReader::createTimeline(csbName_);
    if (!timeline) return nullptr;
    // Without the tag the next lookup would miss this timeline and start a second one.
    timeline->setTag(timelineTag_);
    root_->runAction(timeline);
    return timeline;
}

void BaseCsb::playAnimation(const std::string& name, bool loop, std::function<void()> onLastFrame) {
    // The queued play holds the node until it has run (or the queue is dropped), so a node
    // removed before the next tick is never used after it is freed.
    retain();
    std::shared_ptr<BaseCsb> hold(this, [](BaseCsb* node) { node->release(); });
    engine::Director::getInstance()->getScheduler()->performFunctionInMainThread(
        [hold, name, loop, onLastFrame = std::move(onLastFrame)]() mutable {
            hold->playAnimationWithNoDelay(name, loop, std::move(onLastFrame));
        });
}

void BaseCsb::playAnimationWithNoDelay(const std::string& name, bool loop,
                                       std::function<void()> onLastFrame) {
    // Done before the timeline is fetched, so the node is shown even when there is nothing to
    // play.
    setVisible(true);
    engine::ui::ActionTimeline* timeline = getActionTimeline();
    if (!timeline) return;
    timeline->play(name, loop);
    // Plays share one timeline, so the callback is replaced each time; otherwise that of an
    // earlier animation would still fire.
    timeline->setLastFrameCallFunc(std::move(onLastFrame));
}

void BaseCsb::stopAnimation() {
    if (root_) root_->stopActionByTag(timelineTag_);
}

bool BaseCsb::isPlayingAnimation() const {
    if (!root_) return false;
    // Does not go through getActionTimeline, which would create and run a timeline just to answer
    // the question.
    auto* timeline = dynamic_cast<engine::ui::ActionTimeline*>(root_->getActionByTag(timelineTag_));
    return timeline && timeline->isPlaying();
}

void BaseCsb::setActionTimeSpeed(float speed) {
    // The speed is held by the timeline and not by this node, so a timeline created after
    // stopAnimation is not given it here.
    if (auto* timeline = getActionTimeline()) timeline->setTimeSpeed(speed);
}

float BaseCsb::getActionTimeSpeed() {
    auto* timeline = getActionTimeline();
    // A result of 0 can mean that there is no timeline.
    return timeline ? timeline->getTimeSpeed() : 0.f;
}

void BaseCsb::gotoFrameAndPause(int frame) {
    if (auto* timeline = getActionTimeline()) timeline->gotoFrameAndPause(frame);
}

CsbManager* CsbManager::getInstance() {
    static CsbManager* instance = new CsbManager();
    return instance;
}
