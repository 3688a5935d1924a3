/*
 * Changes scenes behind a cut animation. onEnter keeps the new scene hidden while the in-animation
 * plays over the old one, swaps their visibility at its last frame, then plays the out-animation
 * after outDelay_ and calls finish. Each stage is started by the callback of the one before, so
 * playCommonAnimation has to run its callback even when there is nothing to play.
 */
#include "Base/TransitionQV.h"

#include <new>

#include "Base/SoundManager.h"
#include "engine/base/Log.h"
#include "engine/ui/ActionTimeline.h"
#include "engine/ui/SceneReader.h"

const char* TransitionQV::csbNameOf(Type type) {
    switch (type) {
        case kTypeCut:
            return "cut.csb";
        case kTypeCutBlack:
            return "cut_black.csb";
        case kTypeCutWhite:
            return "cut_white.csb";
    }
    return "";
}

TransitionQV* TransitionQV::create(Type type, engine::Scene* nextScene, float outDelay) {
    auto* transition = new (std::nothrow) TransitionQV();
    if (!transition) return nullptr;
    transition->setType(type);
    transition->setCsbName(csbNameOf(type));
    transition->setInAnimation("in");
    transition->setOutAnimation("out");
    transition->outDelay_ = outDelay;
    // The duration is zero because the animations set the real length and finish is called by
    // hand.
    if (!transition->initWithDuration(0.f, nextScene)) {
        // Deleted directly, since autorelease has not been called yet at this point.
        delete transition;
        return nullptr;
    }
    transition->autorelease();
    return transition;
}

void TransitionQV::onEnter() {
    TransitionScene::onEnter();
    engine::Scene* in = getInScene();
    engine::Scene* out = getOutScene();
    if (in) in->setVisible(false);
    if (out) out->setVisible(true);

    cutNode_ = engine::ui::SceneReader::createNode(csbName_);
    if (cutNode_) {
        addChild(cutNode_);
    } else {
        engine::log("TransitionQV: no cut \"%s\"", csbName_.c_str());
    }
    if (!se_.empty()) SoundManager::getInstance()->playEffect(se_.c_str(), false, 1.0f);

    // The scenes are fetched again inside the callback, which may run many frames later.
    playCommonAnimation(inAnimation_, 0.f, [this] {
        if (engine::Scene* in = getInScene()) in->setVisible(true);
        if (engine::Scene* out = getOutScene()) out->setVisible(false);
        playCommonAnimation(outAnimation_, outDelay_, [this] { finish(); });
    });
}

void TransitionQV::onExit() {
    TransitionScene::onExit();
}

void TransitionQV::playCommonAnimation(const std::string& name, float delay, std::function<void()> callback) {
    // An empty name skips the stage: the callback runs at once, inside this call, and the delay is
    // ignored.
    if (name.empty()) {
        if (callback) callback();
        return;
    }
    scheduleOnce(
        [this, name, callback](float) {
            // Each stage gets a timeline of its own; a cut that failed to load gives null here and
            // takes the same way out as a missing animation.
            engine::ui::ActionTimeline* timeline =
                cutNode_ ? engine::ui::SceneReader::createTimeline(csbName_) : nullptr;
            // Without the animation the move would never finish and engine events would stay
            // off: go on at once instead.
            if (!timeline || !timeline->isAnimationInfoExists(name)) {
                engine::log("TransitionQV: \"%s\" has no animation \"%s\"", csbName_.c_str(), name.c_str());
                if (callback) callback();
                return;
            }
            cutNode_->runAction(timeline);
            // Played without looping, so the last frame that triggers the callback marks the end
            // of the stage.
            timeline->play(name, false);
            timeline->setLastFrameCallFunc([callback] {
                if (callback) callback();
            });
        },
        delay, kScheduleKey);
}
