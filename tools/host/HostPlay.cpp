// The lines that play the game's loop as a player does: chains dragged through neighbouring
// like orbs of the digestion bowl, and foods flicked into the mouth on the feeding screen.

#include <cstdio>
#include <string>
#include <vector>

#include "ChainPlan.h"
#include "Field/GivingFood.h"
#include "Field/OrbFood.h"
#include "Field/OrbFoodField.h"
#include "Host.h"
#include "Manager/GameManager.h"
#include "ScriptTarget.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace host {

namespace {

// Game seconds the bowl settles after a chain, a tilt lasts when it has none, and tilts
// before the player gives up on the bowl and goes feeding.
constexpr double kSettleSeconds = 1.0;
constexpr double kShakeSeconds = 1.5;
constexpr int kShakesBeforeFeeding = 4;
// Game seconds the player waits on the feeding screen for a food before going to the bowl,
// and after a tap or a flick.
constexpr double kFoodWaitSeconds = 8.0;
constexpr double kTapRestSeconds = 1.0;
constexpr double kFlickRestSeconds = 0.4;
// A flick: up by this many points over this many ticks.
constexpr double kFlickRise = 160.0;
constexpr int kFlickTicks = 6;

const char* const kDigestScreen = "DigestScene";
const char* const kFeedingScreen = "GivingFoodScene";
const char* const kToFeeding = "btn_main";  // the bowl's footer button back to feeding
const char* const kToBowl = "btn_puzzle";
const char* const kStoryScreen = "StoryScene";
const char* const kStoryPanel = "bg_panel";  // the story's tap panel: the next line
constexpr double kStoryTapSeconds = 1.5;

OrbFoodField* findField(engine::Node* node) {
    if (!node) return nullptr;
    if (auto* field = dynamic_cast<OrbFoodField*>(node)) return field;
    for (engine::Node* child : node->getChildren())
        if (OrbFoodField* field = findField(child)) return field;
    return nullptr;
}

engine::Vec2 worldOf(const OrbFood* orb) {
    const engine::Node* parent = orb->getParent();
    return parent ? parent->convertToWorldSpace(orb->getPosition()) : orb->getPosition();
}

// Inside the window: orbs still falling in from above are not touched.
bool onScreen(const engine::Vec2& p) {
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();
    return p.x >= 0 && p.y >= 0 && p.x <= size.width && p.y <= size.height;
}

bool startsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

// The close button of an open popup (a shown node named popup...): its btn_no or btn_close;
// `popup` is set to the popup's node.
engine::Node* popupClose(engine::Node* node, engine::Node*& popup) {
    if (!node || !node->isVisible()) return nullptr;
    if (startsWith(node->getName(), "popup"))
        for (const char* name : {"btn_no", "btn_close"})
            if (engine::Node* button = node->findChildByName(std::string("//") + name);
                button && isShown(button)) {
                popup = node;
                return button;
            }
    for (engine::Node* child : node->getChildren())
        if (engine::Node* button = popupClose(child, popup)) return button;
    return nullptr;
}

}  // namespace

bool Host::startChain() {
    OrbFoodField* field = findField(engine::Director::getInstance()->getRunningScene());
    GameManager* gm = GameManager::getInstance();
    if (!field || !gm || !field->getOrbLayer()) return false;
    const GivingFoodParameterEntity giving = gm->getGivingFoodParameterEntity();
    std::vector<OrbFood*> candidates;
    std::vector<ChainOrb> orbs;
    for (engine::Node* child : field->getOrbLayer()->getChildren()) {
        auto* orb = dynamic_cast<OrbFood*>(child);
        if (!orb || orb->isBroken() || orb->getState() != OrbFood::kStateFree) continue;
        const int kind = orb->getFoodId();
        // a special orb fires its skill at the first touch: it is never chained
        if (kind == giving.special_gold_id || kind == giving.special_silver_id || kind == giving.special_bronze_id)
            continue;
        if (!onScreen(worldOf(orb))) continue;
        candidates.push_back(orb);
        orbs.push_back({orb->getPositionX(), orb->getPositionY(), orb->getWidth(), orb->getTag()});
    }
    const int minimum = field->getCanDigestChainCount();
    const std::vector<std::size_t> path =
        planChain(orbs, gm->getDigestParameterEntity().mog_distance_rate,
                  static_cast<std::size_t>(minimum > 0 ? minimum : 1));
    if (path.empty()) return false;
    chainOrbs_.clear();
    for (std::size_t i : path) chainOrbs_.emplace_back(candidates[i]);
    chainStep_ = 0;
    char buf[96];
    std::snprintf(buf, sizeof buf, "chain: %zu orbs of kind %d", path.size(),
                  candidates[path.front()]->getFoodId());
    say(buf);
    return true;
}

bool Host::stepChain() {
    // down on the first orb, one move a tick to each next orb where it is now, then up
    engine::Vec2 at(static_cast<float>(fingerX_), static_cast<float>(fingerY_));
    while (chainStep_ < chainOrbs_.size()) {
        OrbFood* orb = chainOrbs_[chainStep_].get();
        ++chainStep_;
        if (!orb) continue;  // gone since the plan: the drag goes on to the next one
        at = worldOf(orb);
        touch(fingerDown_ ? 1 : 0, at.x, at.y);
        return false;
    }
    if (fingerDown_) touch(2, at.x, at.y);
    chainOrbs_.clear();
    chainStep_ = 0;
    return true;
}

bool Host::stepGesture() {
    if (gestureStep_ >= gesture_.size()) return true;
    const GesturePoint& g = gesture_[gestureStep_++];
    touch(g.phase, g.x, g.y);
    if (gestureStep_ < gesture_.size()) return false;
    gesture_.clear();
    gestureStep_ = 0;
    return true;
}

void Host::endPlay() {
    chainOrbs_.clear();
    chainStep_ = 0;
    gesture_.clear();
    gestureStep_ = 0;
    if (fingerDown_) touch(2, fingerX_, fingerY_);
    playRestUntil_ = -1;
    playFoodWaitUntil_ = -1;
    chainShakes_ = 0;
    chainsDone_ = 0;
    flicksDone_ = 0;
    expectUntil_ = -1;
    tilt(0);
}

void Host::shakeBowl(double gameTime) {
    // no chain where the orbs lie: the phone tilted one way, then the other, and they roll
    ++chainShakes_;
    tilt(chainShakes_ % 2 ? -1.0 : 1.0);
    playRestUntil_ = gameTime + kShakeSeconds;
}

bool Host::chain(const ScriptCommand& c, double gameTime, double wallTime, bool& waiting) {
    waiting = true;
    if (!chainOrbs_.empty()) {
        if (!stepChain()) return true;
        endPlay();
        say("chain: done");
        waiting = false;
        return true;
    }
    if (expectUntil_ < 0) expectUntil_ = wallTime + c.a;
    if (wallTime >= expectUntil_) {
        endPlay();
        return failLine(c, "chain", "no chain in the bowl");
    }
    if (gameTime < playRestUntil_) return true;
    if (chainShakes_ > 0) tilt(0);
    OrbFoodField* field = findField(engine::Director::getInstance()->getRunningScene());
    if (!field || !touchesArrive() || fingerDown_ || field->isDigesting()) return true;
    if (!startChain()) shakeBowl(gameTime);
    return true;
}

bool Host::play(const ScriptCommand& c, double gameTime, double wallTime, bool& waiting) {
    const std::string what = "play until " + c.text;
    waiting = true;
    if (!chainOrbs_.empty()) {
        if (!stepChain()) return true;
        ++chainsDone_;
        chainShakes_ = 0;
        playRestUntil_ = gameTime + kSettleSeconds;
        return true;
    }
    if (!gesture_.empty()) {
        if (stepGesture()) playRestUntil_ = gameTime + kFlickRestSeconds;
        return true;
    }
    if (screens_.current() == c.text) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "%s: ok after %d chains and %d flicks", what.c_str(), chainsDone_,
                      flicksDone_);
        endPlay();
        say(buf);
        waiting = false;
        return true;
    }
    if (expectUntil_ < 0) expectUntil_ = wallTime + c.a;
    if (wallTime >= expectUntil_) {
        endPlay();
        return failLine(c, what,
                        "the screen is " + (screens_.current().empty() ? std::string("none") : screens_.current()));
    }
    if (gameTime < playRestUntil_ || !touchesArrive() || fingerDown_) return true;
    if (chainShakes_ > 0) tilt(0);
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    auto tapAt = [&](engine::Node* node, const std::string& name) {
        const engine::Vec2 p = centreOf(node);
        say("play: tap " + name);
        touch(0, p.x, p.y);
        touch(2, p.x, p.y);
        playRestUntil_ = gameTime + kTapRestSeconds;
    };
    // whatever popped up over the loop (a video offer, a new stage) is closed
    engine::Node* popup = nullptr;
    if (engine::Node* close = popupClose(scene, popup)) {
        tapAt(close, close->getName() + " of " + popup->getName());
        return true;
    }
    if (screens_.current() == kDigestScreen) {
        OrbFoodField* field = findField(scene);
        if (!field || field->isDigesting()) return true;
        if (startChain()) return true;
        if (chainShakes_ < kShakesBeforeFeeding) {
            shakeBowl(gameTime);
            return true;
        }
        // nothing left to chain: more food first
        if (engine::Node* button = findTarget(kToFeeding); button && isShown(button)) {
            chainShakes_ = 0;
            tapAt(button, kToFeeding);
        }
        return true;
    }
    if (screens_.current() == kStoryScreen) {
        if (engine::Node* panel = findTarget(kStoryPanel); panel && isShown(panel)) {
            tapAt(panel, kStoryPanel);
            playRestUntil_ = gameTime + kStoryTapSeconds;
        }
        return true;
    }
    if (screens_.current() == kFeedingScreen) {
        engine::Node* food = findTarget(GivingFood::kLyingName);
        if (food && isShown(food)) {
            const engine::Vec2 p = centreOf(food);
            gesture_.push_back({0, p.x, p.y});
            for (int i = 1; i <= kFlickTicks; ++i) gesture_.push_back({1, p.x, p.y + kFlickRise * i / kFlickTicks});
            gesture_.push_back({2, p.x, p.y + kFlickRise});
            gestureStep_ = 0;
            ++flicksDone_;
            playFoodWaitUntil_ = -1;
            stepGesture();
            return true;
        }
        // no food lying (the bowl is full, or they have all been eaten): to the bowl, once
        // a while has passed without one coming
        if (playFoodWaitUntil_ < 0) playFoodWaitUntil_ = gameTime + kFoodWaitSeconds;
        if (gameTime < playFoodWaitUntil_) return true;
        if (engine::Node* button = findTarget(kToBowl); button && isShown(button)) {
            playFoodWaitUntil_ = -1;
            tapAt(button, kToBowl);
        }
    }
    return true;
}

}  // namespace host
