// The interactive half of the digestion field: touches, chains, the hint walk, digestion and
// the special orbs' skills.
#include <algorithm>
#include <cmath>
#include <memory>

#include "Csb/CSDigestFeverCutin.h"
#include "Csb/CSDigestLayers.h"
#include "DataModel/DAO/SqliteDAOTmpl.h"
#include "DataModel/Entity/DigestParameterEntity.h"
#include "Field/OrbFood.h"
#include "Field/OrbFoodField.h"
#include "Manager/GameManager.h"
#include "Service/DigestService.h"
#include "Service/GivingFoodService.h"
#include "Service/OrbService.h"
#include "Service/RankingService.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/ActionInstant.h"
#include "engine/scene/ActionInterval.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListenerTouchOneByOne.h"
#include "engine/scene/Touch.h"

namespace {

// endSkill waits this long before special orbs answer a tap again.
constexpr float kSkillRearmSeconds = 0.5f;
// Each landing light ball sets caloryTimer_ back to this full value; landings in quick succession
// do not add up.
constexpr float kCaloryTimerSeconds = 1.0f;

GameManager* gm() {
    return GameManager::getInstance();
}
OrbService* orbService() {
    return gm() ? gm()->getOrbSvc() : nullptr;
}

// Mode 0 is the one that counts as running. A true result also proves that the manager and the
// ranking service exist, which is why specialSkillGold uses both without checking them again.
bool rankingRuns() {
    RankingService* ranking = gm() ? gm()->getRankingSvc() : nullptr;
    return ranking && ranking->getCurrentMode() == 0;
}

// Holds a reference for as long as a queued step may still use the orb.
std::shared_ptr<OrbFood> hold(OrbFood* orb) {
    // The retain is paired with the release in the deleter. Copies of the returned pointer share
    // that one reference, so a lambda can be copied freely and the orb is released once, when the
    // last copy goes. The orb must not be null.
    orb->retain();
    return std::shared_ptr<OrbFood>(orb, [](OrbFood* o) { o->release(); });
}

float distance(const engine::Vec2& a, const engine::Vec2& b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

// The reach depends on the width of b alone, so the test is not symmetric. With rate 1, a target
// of width 40 is reached up to 44 and one of width 60 up to 66, whatever the width of a. The limit
// itself still counts as within reach.
bool OrbFoodField::isWithinReach(const engine::Vec2& a, const engine::Vec2& b, float widthB, float rate) {
    return distance(a, b) <= widthB * 1.1f * rate;
}

// Shares atOnceCount out over n orbs but never goes below underLimit. With 1 and 0.1, four orbs
// give 0.25 s, while twenty would give 0.05 and are raised to 0.1. A negative or non-finite result
// becomes 0, so the value can always be used as a delay.
float OrbFoodField::digestInterval(int n, float atOnceCount, float underLimit) {
    if (n <= 0) return underLimit > 0.f ? underLimit : 0.f;
    const float d = atOnceCount / static_cast<float>(n);
    const float interval = d > underLimit ? d : underLimit;
    return std::isfinite(interval) && interval > 0.f ? interval : 0.f;
}

// Without a manager the rate is 0, which shrinks every reach to zero distance: only orbs at the
// very same place would match.
float OrbFoodField::distanceRate() const {
    return gm() ? gm()->getDigestParameterEntity().mog_distance_rate : 0.f;
}

void OrbFoodField::initTouchEvent() {
    listener_ = engine::EventListenerTouchOneByOne::create();
    if (!listener_) return;
    listener_->setSwallowTouches(true);
    // The result is handed on to the dispatcher: true claims the touch for the field, false leaves
    // it to others.
    listener_->onTouchBegan = [this](engine::Touch* t, engine::Event*) { return onTouchBegan(t); };
    listener_->onTouchMoved = [this](engine::Touch* t, engine::Event*) { onTouchMoved(t); };
    listener_->onTouchEnded = [this](engine::Touch* t, engine::Event*) { onTouchEnded(t); };
    listener_->onTouchCancelled = [this](engine::Touch* t, engine::Event*) { onTouchCancelled(t); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
}

// Several shapes can lie under one point. The first whose body has the lowest tag bit set and
// whose node really is an OrbFood wins; other bodies are passed over.
OrbFood* OrbFoodField::orbAt(const engine::Vec2& point) const {
    if (!world_) return nullptr;
    for (engine::PhysicsShape* shape : world_->getShapes(point)) {
        engine::PhysicsBody* body = shape->getBody();
        if (body && (body->getTag() & 1))
            if (auto* orb = dynamic_cast<OrbFood*>(body->getNode())) return orb;
    }
    return nullptr;
}

// chain_ stores raw pointers and owns one reference for each entry. Add and remove entries only
// through these three helpers, or the counts go wrong.
void OrbFoodField::chainAppend(OrbFood* orb) {
    orb->retain();
    chain_.push_back(orb);
}

// The release may destroy the orb, so callers must finish with it before they call this.
void OrbFoodField::chainPopBack() {
    if (chain_.empty()) return;
    chain_.back()->release();
    chain_.pop_back();
}

void OrbFoodField::clearChain() {
    for (OrbFood* orb : chain_) orb->release();
    chain_.clear();
}

bool OrbFoodField::onTouchBegan(engine::Touch* touch) {
    // One finger at a time: a negative id means that no touch is being followed, and a second
    // finger is refused until the first one ends.
    if (currentTouchId_ >= 0) return false;
    currentTouchId_ = touch->getId();
    const engine::Vec2 p = touch->getLocation();
    if (OrbFood* orb = orbAt(p)) {
        OrbService* orbs = orbService();
        const int kind = orb->getFoodId();
        // A special orb fires on the tap itself and never starts a chain. A non-null orbs also
        // means that gm() is non-null, so the parameter row can be read directly.
        if (orbs && orbs->isSpecialOrb(kind) && orb->getState() != OrbFood::kStateDigesting) {
            const GivingFoodParameterEntity giving = gm()->getGivingFoodParameterEntity();
            if (kind == giving.special_gold_id)
                specialSkillGold(orb);
            else if (kind == giving.special_silver_id)
                specialSkillSilver(orb);
            else if (kind == giving.special_bronze_id)
                specialSkillBronze(orb);
            // The touch is not claimed, so the field gives up its id here. If the id stayed set,
            // the check at the top would refuse every later touch.
            currentTouchId_ = -1;
            return false;
        }
        if (chain_.empty() && orb->getState() != OrbFood::kStateDigesting) {
            chainAppend(orb);
            orb->setState(OrbFood::kStateChained);
        }
        if (orb->getState() != OrbFood::kStateDigesting) {
            // The tag fixed here decides which orbs onTouchMoved may add. The hint walk that
            // follows compares food ids instead.
            chainTag_ = orb->getTag();
            orb->swipeOrb();
            predictChainableOrb(orb, true);
        }
    }
    lastTouch_ = p;
    return true;
}

// Walks from the centre of the last chained orb towards the finger, so a fast swipe does not jump
// over orbs lying between two touch events. The nearest match along the line is taken, and one
// event adds or removes at most one orb.
void OrbFoodField::onTouchMoved(engine::Touch* touch) {
    if (touch->getId() != currentTouchId_) return;
    const engine::Vec2 p = touch->getLocation();
    if (!chain_.empty() && world_) {
        OrbFood* last = chain_.back();
        const engine::Vec2 c = last->getPosition();
        OrbFood* candidate = nullptr;
        for (int i = 1; i <= kProbeSteps && !candidate; ++i) {
            // The fraction starts one step away from the last orb and ends at exactly 1, which is
            // the finger's own position.
            const float f = static_cast<float>(i) / kProbeSteps;
            const engine::Vec2 probe(c.x + (p.x - c.x) * f, c.y + (p.y - c.y) * f);
            for (engine::PhysicsShape* shape : world_->getShapes(probe)) {
                engine::PhysicsBody* body = shape->getBody();
                if (!body || !(body->getTag() & 1)) continue;
                auto* orb = dynamic_cast<OrbFood*>(body->getNode());
                if (orb && orb->getTag() == chainTag_ && orb->getState() != OrbFood::kStateDigesting &&
                    orb != last) {
                    candidate = orb;
                    break;
                }
            }
        }
        if (candidate) {
            // A new link must be free, not yet in the chain and within reach of the last orb, not
            // of the finger. The finger may therefore be far ahead without the chain skipping a
            // gap.
            const bool inChain = std::find(chain_.begin(), chain_.end(), candidate) != chain_.end();
            if (candidate->getState() == OrbFood::kStateFree && !inChain &&
                isWithinReach(last->getPosition(), candidate->getPosition(), candidate->getWidth(),
                              distanceRate())) {
                chainAppend(candidate);
                candidate->setState(OrbFood::kStateChained);
                candidate->swipeOrb();
                if (static_cast<int>(chain_.size()) >= minChain_) isChainBalloon_ = true;
            } else if (candidate->getState() == OrbFood::kStateChained && chain_.size() >= 2 &&
                       candidate == chain_[chain_.size() - 2]) {
                // Moving back onto the last orb but one undoes the newest link. That orb gets its
                // hint look back, since it can be chained again. All use of last comes before
                // chainPopBack, which may drop its final reference.
                if (CSDigestOrb* look = last->getCSDigestOrb()) {
                    look->playChainOut();
                    look->playNavigationOn();
                }
                last->setState(OrbFood::kStateFree);
                chainPopBack();
                // The size is the one after the pop. With a minimum of 3, going from 4 to 3 or
                // from 3 to 2 sets the flag, but going from 2 to 1 does not.
                if (static_cast<int>(chain_.size()) >= minChain_ - 1) isChainBalloon_ = true;
            }
        }
    }
    lastTouch_ = p;
}

void OrbFoodField::onTouchEnded(engine::Touch*) {
    currentTouchId_ = -1;
    releaseChain(true);
}

// A null touch cancels whatever is in progress, while a touch with another id is ignored. The
// chain is let go without digesting anything.
void OrbFoodField::onTouchCancelled(engine::Touch* touch) {
    if (touch && touch->getId() != currentTouchId_) return;
    currentTouchId_ = -1;
    releaseChain(false);
}

void OrbFoodField::releaseChain(bool digest) {
    const int n = static_cast<int>(chain_.size());
    // The test for n >= 1 keeps an empty chain out even if minChain_ is 0 or less.
    if (digest && n >= 1 && n >= minChain_) {
        canMoveScene_ = false;
        // The state must change before the walk at the end of this method, which sets every orb
        // that is not digesting back to free.
        for (OrbFood* orb : chain_) orb->setState(OrbFood::kStateDigesting);
        removeChainedOrbsWithDelay(chain_, n);
        DigestParameterEntity row;
        SqliteDAOTmpl<DigestParameterEntity>::getInstance()->getEntityDataById(1, row);
        if (n >= row.digest_chara_animation_chain) isPlayCharaEmotion_ = true;
        if (OrbService* orbs = orbService()) orbs->removeOrbsInfo(chain_);
    }
    for (OrbFood* orb : chain_)
        if (CSDigestOrb* look = orb->getCSDigestOrb()) look->playChainOut();
    // This drops the chain's references. The orbs queued for digestion stay alive because
    // removeChainedOrbsWithDelay took its own.
    clearChain();
    // The hint flag doubles as the visited mark of predictChainableOrb. Left set, it would make
    // the next hint walk skip these orbs.
    searchAllOrbsWithCallback([](OrbFood* orb) {
        if (CSDigestOrb* look = orb->getCSDigestOrb()) look->playNavigationOff();
        orb->setIsNav(false);
        if (orb->getState() != OrbFood::kStateDigesting) orb->setState(OrbFood::kStateFree);
    });
}

// Depth-first walk over orbs of one food, each step measured from the orb just reached. Three orbs
// in a row, 40 apart with width 40 and rate 1 (reach 44), all count from the first one, although
// the third is 80 away. The starting orb counts too, as its distance to itself is 0. The caller
// resets the counter and the flags.
void OrbFoodField::predictChainableOrb(OrbFood* from, bool showNavigation) {
    const float rate = distanceRate();
    searchAllOrbsWithCallback([&](OrbFood* b) {
        if (b->getFoodId() == from->getFoodId() && !b->getIsNav() &&
            isWithinReach(from->getPosition(), b->getPosition(), b->getWidth(), rate)) {
            ++predictChainCount_;
            // Marked before the recursion, otherwise two neighbours would call each other without
            // end.
            b->setIsNav(true);
            if (showNavigation)
                if (CSDigestOrb* look = b->getCSDigestOrb()) look->playNavigationOn();
            predictChainableOrb(b, showNavigation);
        }
    });
}

// The hint flags stay set from one orb to the next, so a group is counted by its first orb and the
// others then find 0. With a minimum of 3, a pair gives 2 and changes nothing, while a group of
// three gives 3 and makes the result true.
bool OrbFoodField::canMogChainRemove() {
    bool result = false;
    searchAllOrbsWithCallback([&](OrbFood* a) {
        predictChainCount_ = 0;
        predictChainableOrb(a, false);
        if (a->getIsSearch()) return;
        if (predictChainCount_ >= minChain_) {
            a->setIsSearch(true);
            result = true;
        }
    });
    // Both flags are only scratch marks for this check and are cleared before it returns.
    searchAllOrbsWithCallback([](OrbFood* orb) {
        orb->setIsNav(false);
        orb->setIsSearch(false);
    });
    return result;
}

// Builds one sequence of digest, wait, digest, wait and a closing step. For five orbs with an
// interval of 0.2 s, they go at 0, 0.2, 0.4, 0.6 and 0.8, and the closing step runs at 1.0.
void OrbFoodField::removeChainedOrbsWithDelay(const std::vector<OrbFood*>& orbs, int count) {
    float atOnce = 0.f, underLimit = 0.f;
    if (gm()) {
        const DigestParameterEntity digest = gm()->getDigestParameterEntity();
        atOnce = digest.mog_digest_at_once_count;
        underLimit = digest.mog_digest_time_under_limit;
    }
    const float d = digestInterval(count, atOnce, underLimit);
    std::vector<engine::FiniteTimeAction*> steps;
    int index = 0;
    for (OrbFood* orb : orbs) {
        const int i = ++index;
        // Each step keeps its own orb alive. The vector passed in may be chain_ itself, which the
        // caller empties long before the later steps run.
        std::shared_ptr<OrbFood> held = hold(orb);
        steps.push_back(
            engine::CallFunc::create([this, held, i, count] { digestOrb(held.get(), i, count); }));
        steps.push_back(engine::DelayTime::create(d));
    }
    // A counter rather than a flag, because a second chain can be released while the first is
    // still being digested. The closing step takes it down again.
    ++runningSequences_;
    steps.push_back(engine::CallFunc::create([this] {
        --runningSequences_;
        if (OrbService* service = orbService()) service->setIsShowDigestVideoPopup(true);
    }));
    runAction(engine::Sequence::createWithVector(steps));
}

void OrbFoodField::digestOrb(OrbFood* orb, int index, int count) {
    // an orb digested once (by a chain or a skill) is never digested again
    if (!orb || orb->isBroken()) return;
    if (CSDigestOrbParticle* burst = CSDigestOrbParticle::create()) {
        burst->setPosition(orb->getPosition());
        addChild(burst);
    }
    const int kind = orb->getFoodId();
    if (rankingRuns()) rankingFoodIds_.push_back(kind);
    // the light ball may land after the field is gone
    auto arrived = [this, self = engine::makeWeak(this), kind, count] {
        // The weak reference has to be tested before any member is touched, since this may no
        // longer point to a live field.
        if (!self) return;
        --ballsInFlight_;
        isGetCalory_ = true;
        // count is the length of the whole chain, and every orb of the chain passes the same
        // number. Skills pass 1.
        if (gm() && gm()->getDigestSvc()) getCalory_ += gm()->getDigestSvc()->addDigestCalory(kind, count);
        caloryTimer_ = kCaloryTimerSeconds;
        caloryPending_ = true;
    };
    // Raised before the ball is launched, so the count is already right even if the arrival
    // callback runs at once.
    ++ballsInFlight_;
    if (lightBall_) {
        lightBall_(orb, caloryTarget_, arrived);
    } else {
        // With no light ball set, the same arrival step runs as an action, so the calories are
        // still added.
        runAction(engine::CallFunc::create(arrived));
    }
    orb->brokenOrbFood(index);
}

// Locks special orbs until endSkill has run its delay, so a second skill cannot start on top of
// this one.
void OrbFoodField::startSkill() {
    if (OrbService* orbs = orbService()) orbs->setCanTouchSpecialMog(false);
    canMoveScene_ = false;
}

void OrbFoodField::endSkill() {
    // The callback captures nothing and looks the service up when it runs, so it copes with the
    // service having gone in the meantime.
    runAction(
        engine::Sequence::create(engine::DelayTime::create(kSkillRearmSeconds), engine::CallFunc::create([] {
                                     if (OrbService* orbs = orbService()) orbs->setCanTouchSpecialMog(true);
                                 })));
}

// Digests every orb at once, without the waits of a chain, and each as a chain of one. The state
// is set first so that later walks over the field skip these orbs.
void OrbFoodField::digestAll(const std::vector<OrbFood*>& orbs) {
    OrbService* service = orbService();
    for (OrbFood* orb : orbs) {
        orb->setState(OrbFood::kStateDigesting);
        digestOrb(orb, 1, 1);
        if (service) service->removeOrbInfo(orb);
    }
}

void OrbFoodField::specialSkillGold(OrbFood* special) {
    OrbService* orbs = orbService();
    if (!orbs || !orbs->getCanTouchSpecialMog()) return;
    startSkill();
    std::shared_ptr<OrbFood> held = hold(special);
    // The tapped orb is used up first; being in the digesting state, it is left out of the
    // conversion below.
    digestAll({special});
    int target = 0;
    if (rankingRuns()) {
        RankingService* ranking = gm()->getRankingSvc();
        target = ranking->getRanking(ranking->getActiveRankingId()).foodId;
    } else if (gm()->getGivingFoodSvc()) {
        target = gm()->getGivingFoodSvc()->getFoodId(gm()->getPlayerEntity().grade);
    }
    // The tag stays between kGroupTagBase and twice that value less one, then starts over. All
    // converted orbs share it, so onTouchMoved accepts them as one kind, whatever they were
    // before.
    const int groupTag = kGroupTagBase + (groupCounter_++ % kGroupTagBase);
    searchAllOrbsWithCallback([&](OrbFood* orb) {
        if (orbs->isSpecialOrb(orb->getFoodId()) || orb->getState() == OrbFood::kStateDigesting) return;
        orb->changeOrb(target);
        orb->setTag(groupTag);
    });
    for (PlayerMogEntity& record : waiting_) record.mog_id = target;
    endSkill();
}

// Only collects and changes nothing. The reach uses the width of each orb found, not that of the
// special one: width 40, rate 1 and an extra of 25 give 69. Other special orbs are left out, so
// one skill does not use up another.
std::vector<OrbFood*> OrbFoodField::orbsWithin(OrbFood* special, float extra) {
    std::vector<OrbFood*> hit;
    OrbService* orbs = orbService();
    const engine::Vec2 c = special->getPosition();
    const float rate = distanceRate();
    searchAllOrbsWithCallback([&](OrbFood* orb) {
        if (orb == special || orb->getState() == OrbFood::kStateDigesting) return;
        if (orbs && orbs->isSpecialOrb(orb->getFoodId())) return;
        if (distance(c, orb->getPosition()) <= orb->getWidth() * 1.1f * rate + extra) hit.push_back(orb);
    });
    return hit;
}

void OrbFoodField::specialSkillSilver(OrbFood* special) {
    OrbService* orbs = orbService();
    if (!orbs || !orbs->getCanTouchSpecialMog()) return;
    startSkill();
    std::shared_ptr<OrbFood> held = hold(special);
    // Half the special orb's width is added to the reach. The list is complete before anything is
    // digested, so it reflects the field as it was at the tap.
    const std::vector<OrbFood*> hit = orbsWithin(special, special->getWidth() * 0.5f);
    digestAll({special});
    digestAll(hit);
    endSkill();
}

void OrbFoodField::specialSkillBronze(OrbFood* special) {
    OrbService* orbs = orbService();
    if (!orbs || !orbs->getCanTouchSpecialMog()) return;
    startSkill();
    std::shared_ptr<OrbFood> held = hold(special);
    // Same steps as the silver skill but with no extra reach: an orb of width 40 at rate 1 is hit
    // up to 44.
    const std::vector<OrbFood*> hit = orbsWithin(special, 0.f);
    digestAll({special});
    digestAll(hit);
    endSkill();
}
