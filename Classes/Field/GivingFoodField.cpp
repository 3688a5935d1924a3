/*
 * Runs the feeding field: a touch holds a lying food, an upward swipe tosses it, and the character
 * eats it through a chain of animation callbacks. The data moves ahead of the pictures:
 * digestFoods turns a tossed food into orbs at once, while its node waits in eatenFoods_ until
 * onEatEnd. The id of a piece in foods_ ties it to its record in GivingFoodService, and
 * onRenumbered follows changes of those ids. Once per frame, update drives food generation, the
 * fever mode and the talk, all steered by gameModeType_.
 */
#include "Field/GivingFoodField.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "Base/create_func.h"
#include "Csb/CSGivingFoodChara.h"
#include "Csb/CSGivingFoodCharaBalloon.h"
#include "Csb/CSGivingFoodFeverParticle.h"
#include "Csb/CSGivingFoodFoodMass.h"
#include "Csb/CSGivingFoodSuperMogTimeParticle.h"
#include "Field/GivingFood.h"
#include "Manager/GameManager.h"
#include "Service/CostumeService.h"
#include "Service/GivingFoodService.h"
#include "Service/OrbService.h"
#include "Service/TutorialService.h"
#include "Service/WordService.h"
#include "Utils/QVUtils.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventCustom.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListenerCustom.h"
#include "engine/scene/EventListenerTouchOneByOne.h"
#include "engine/scene/Touch.h"

namespace {

engine::Size winSize() {
    return engine::Director::getInstance()->getWinSize();
}

GameManager* manager() {
    return GameManager::getInstance();
}

// Null when there is no manager, so callers need to test one pointer instead of two.
GivingFoodService* foodService() {
    GameManager* gm = manager();
    return gm ? gm->getGivingFoodSvc() : nullptr;
}

OrbService* orbService() {
    GameManager* gm = manager();
    return gm ? gm->getOrbSvc() : nullptr;
}

float distance(const engine::Vec2& a, const engine::Vec2& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace

GivingFoodField* GivingFoodField::create() {
    return create_func<GivingFoodField>::create();
}

GivingFoodField::GivingFoodField() = default;

GivingFoodField::~GivingFoodField() {
    // The listener set in init captures this field, so it has to go before the field does. The
    // service is looked up again because it may already be gone.
    if (GivingFoodService* foods = foodService()) foods->clearRenumberListener(this);
}

bool GivingFoodField::isToss(const engine::Vec2& start, const engine::Vec2& release) {
    // Distance alone is not enough: a long swipe sideways or downwards leaves the food lying,
    // since the release must be above the start.
    return distance(start, release) >= kTossDistance && release.y - start.y > 0.f;
}

int GivingFoodField::foodDepth(float y, float charaY) {
    // A lower food is nearer to the viewer and gets a higher order. The 5 lifts foods at or below
    // the character's height over its balloon. With a window height of 1000 and the character at
    // 400, the balloon has 604: a food at 400 gets 605 and is in front, one at 401 gets 599 and is
    // behind.
    const int base = static_cast<int>(winSize().height - y);
    return charaY >= y ? base + 5 : base;
}

int GivingFoodField::heldDepth() {
    // Above any foodDepth inside the window: for a height of 1000 this is 2006, while a food at y
    // = 0 gets 1005 at most.
    return 2 * (static_cast<int>(winSize().height) + 3);
}

engine::Vec2 GivingFoodField::getMogDropPosition() {
    const engine::Size win = winSize();
    // k is 1 to 5, which gives five start heights above the top edge. For a window height of 1000
    // they run from about 1083 to 1417, so mogs dropped together do not all start at one point.
    const std::uint32_t k = static_cast<std::uint32_t>(QVUtils::MathUtil::getSource()()) % 5u + 1u;
    return {win.width * 0.5f, win.height + (win.height * 0.5f) * static_cast<float>(k) / 6.f};
}

int GivingFoodField::tutorialPhase() const {
    GameManager* gm = manager();
    return gm ? gm->getPlayerEntity().tutorial_phase : 0;
}

int GivingFoodField::playerGrade() const {
    GameManager* gm = manager();
    return gm ? gm->getPlayerEntity().grade : 0;
}

bool GivingFoodField::init() {
    if (!Node::init()) return false;
    GameManager* gm = manager();
    GivingFoodService* foods = foodService();
    if (!gm || !foods || !orbService()) {
        engine::log("GivingFoodField: the game manager is not initialised");
        return false;
    }
    const engine::Size win = winSize();

    engine::EventDispatcher* dispatcher = getEventDispatcher();
    dispatcher->addEventListenerWithSceneGraphPriority(
        engine::EventListenerCustom::create("EVENT_COME_TO_FOREGROUND_GIVINGFOOD_FIELD",
                                            [this](engine::EventCustom*) {
                                                // The service goes first because initFoods rebuilds
                                                // the pieces from the service's list.
                                                if (GivingFoodService* svc = foodService())
                                                    svc->backFromTheBackground();
                                                initFoods();
                                            }),
        this);
    foods->setRenumberListener(this, [this](const std::vector<int>& oldIds) { onRenumbered(oldIds); });

    // During the tutorial the flag stays set, so the return from another scene is handled by a
    // later field, once the tutorial is over.
    if (foods->getIsOtherSceneMove() && tutorialPhase() >= TutorialService::kPhaseFinished) {
        foods->backFromTheOtherScene();
        foods->setIsOtherSceneMove(false);
    }

    engine::EventListenerTouchOneByOne* touches = engine::EventListenerTouchOneByOne::create();
    // Touches are shared with the listeners behind this one, because onTouchBegan claims every
    // touch, including those that hit nothing here.
    touches->setSwallowTouches(false);
    touches->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    touches->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
    touches->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    touches->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) { onTouchCancelled(t, e); };
    dispatcher->addEventListenerWithSceneGraphPriority(touches, this);
    scheduleUpdate();

    chara_ = CSGivingFoodChara::create();
    foodMass_ = CSGivingFoodFoodMass::create();
    balloon_ = CSGivingFoodCharaBalloon::create();
    if (!chara_ || !foodMass_ || !balloon_) {
        engine::log("GivingFoodField: a widget of the field cannot be built");
        return false;
    }
    chara_->setPosition(win.width * 0.5f, win.height * 2.f / 5.f);
    // The character, the food mass and the balloon take this base plus 2, 3 and 4. The offsets
    // must stay below the 5 of foodDepth, or foods in front would slip behind them.
    const int charaBase = static_cast<int>(win.height - chara_->getPositionY());
    addChild(chara_, charaBase + 2);
    chara_->playLoop();
    foodMass_->setPosition(chara_->getMouthPos());
    addChild(foodMass_, charaBase + 3);
    updateSuperMogTimeEffect();

    balloon_->setPosition(chara_->getBalloonPos());
    addChild(balloon_, charaBase + 4);
    talkTimer_ = gm->getGivingFoodParameterEntity().talk_interval;

    // Comes after the character is placed, since food positions and depths are measured against
    // it.
    initFoods();
    foodCount_ = static_cast<int>(orbService()->getOrbList().size());
    return true;
}

// ---- foods

void GivingFoodField::addFoodBackOrFront(GivingFood* piece) {
    if (!piece) return;
    const float charaY = chara_ ? chara_->getPositionY() : winSize().height * 2.f / 5.f;
    addChild(piece, foodDepth(piece->getPositionY(), charaY));
}

// Looks for a place far from the character and not crowded by listed foods, drawing new positions
// from the service. Two limits end the search: after enough far draws crowding is accepted, and
// after kMaxFoodRedraws draws the farthest position seen is returned, even if it is near or
// crowded.
engine::Vec2 GivingFoodField::getCompareFoodGeneratePosition(const engine::Vec2& candidate) {
    GivingFoodService* foods = foodService();
    if (!foods) return candidate;
    const engine::Vec2 chara =
        chara_ ? chara_->getPosition() : engine::Vec2(winSize().width * 0.5f, winSize().height * 2.f / 5.f);
    auto isFar = [&](const engine::Vec2& p) { return distance(p, chara) > kFarFromChara; };
    auto isCrowded = [&](const engine::Vec2& p) {
        return std::any_of(foods_.begin(), foods_.end(), [&](const GivingFood* f) {
            return distance(p, f->getPosition()) <= kCrowdedWithin;
        });
    };
    engine::Vec2 current = candidate;
    engine::Vec2 farthest = candidate;
    bool crowded = true;
    int farDraws = 0;
    for (int draws = 0;; ++draws) {
        if (isFar(current) && !crowded) return current;
        // a window too small for the rule must not hang the field
        if (draws >= GivingFoodService::kMaxFoodRedraws) return farthest;
        current = foods->getFoodGeneratePosition();
        crowded = isCrowded(current);
        if (distance(current, chara) > distance(farthest, chara)) farthest = current;
        // Counts far draws only, crowded or not. Once the limit is reached, this far position
        // passes the test at the top of the next round.
        if (isFar(current) && ++farDraws >= kFarDrawsBeforeCrowdOk) crowded = false;
    }
}

// Adds a new food as a node, an entry of foods_ and a service record together. A foodId of 0 lets
// the service choose by the player's grade, and position (0, 0) means no given place. Returns
// null, with nothing added, when the field is full or the picture cannot be loaded.
GivingFood* GivingFoodField::addFood(int foodId, const engine::Vec2& position, bool checkCapacity) {
    GivingFoodService* foods = foodService();
    if (!foods) return nullptr;
    if (checkCapacity && !foods->canAddFood(static_cast<int>(foods_.size()))) return nullptr;
    if (foodId == 0) foodId = foods->getFoodId(playerGrade());
    GivingFood* piece = GivingFood::create(foodId);
    if (!piece) return nullptr;
    // the placement rule only for a food without a given place: it looks at every food
    const bool placed = position.x != 0.f || position.y != 0.f;
    const engine::Vec2 at = placed ? position : getCompareFoodGeneratePosition(foods->getFoodGeneratePosition());
    // The position has to be set before addFoodBackOrFront, which derives the depth from it, and
    // the piece joins foods_ only afterwards, so that it does not count as crowding its own place.
    piece->setPosition(at);
    addFoodBackOrFront(piece);
    foods_.push_back(piece);
    foods->addGivingFoodInfo(foodId, at.x, at.y);
    // Read after the record is added. digestFoods later removes the record by this id.
    piece->setId(foods->getId());
    return piece;
}

void GivingFoodField::initFoods() {
    GameManager* gm = manager();
    GivingFoodService* foods = foodService();
    CostumeService* costumes = gm ? gm->getCostumeSvc() : nullptr;
    if (!gm || !foods) return;
    const float bonus =
        costumes ? costumes->getCostumeInfo(gm->getPlayerEntity().equipment_costume_id).up_food_gen_sec : 0.f;
    // The costume's bonus shortens the wait: an interval of 10 seconds with a bonus of 2 gives 8.
    // It is set before the tutorial check, so it is ready when the tutorial ends.
    foodInterval_ = gm->getGivingFoodParameterEntity().food_generate_interval - bonus;
    if (tutorialPhase() < TutorialService::kPhaseFinished) return;
    resetFoods();
    for (const PlayerGivingFoodEntity& record : foods->getGivingFoodList()) {
        GivingFood* piece = GivingFood::create(record.food_id);
        // A food whose picture fails to load is left out of the field, but its record stays.
        if (!piece) continue;
        piece->setPosition(
            getCompareFoodGeneratePosition(engine::Vec2(record.position_x, record.position_y)));
        piece->setId(record.id);
        addFoodBackOrFront(piece);
        foods_.push_back(piece);
    }
}

void GivingFoodField::resetFoods() {
    for (GivingFood* piece : foods_) {
        const int state = piece->getState();
        // Tossed and eaten pieces stay attached: eatenFoods_ still points to them and onEatEnd
        // removes them. The others leave their parent here, so foods_ and holds_ must be emptied
        // with them or they would keep dangling pointers.
        if (state != GivingFood::kStateTossed && state != GivingFood::kStateEaten) piece->removeFromParent();
    }
    foods_.clear();
    holds_.clear();
}

void GivingFoodField::tutorialAddFood() {
    GivingFoodService* foods = foodService();
    OrbService* orbs = orbService();
    if (!foods || !orbs) return;
    resetFoods();
    // the records of an earlier, interrupted attempt go with their pieces
    foods->removeAllGivingFoodsInfo();
    orbs->removeAllOrbsInfo();
    const engine::Size win = winSize();
    // One food gets a fixed place: with a window width of 750 it lies at x = 550. The nine after
    // it go by the placement rule, so they are spread around the ones already added.
    addFood(0, engine::Vec2(win.width * 4.f / 5.f - 50.f, 350.f), true);
    for (int i = 1; i < 10; ++i) addFood(0, engine::Vec2(), true);
}

void GivingFoodField::tutorialAddFoodMax() {
    GivingFoodService* foods = foodService();
    if (!foods) return;
    resetFoods();
    foods->removeAllGivingFoodsInfo();
    // the records count, so kept special foods take their room too
    while (foods->canAddFood(static_cast<int>(foods->getGivingFoodList().size()))) {
        // The capacity was just checked against the records, so addFood need not check it again. A
        // failed add leaves the record count as it was, and without the break the loop would not
        // end.
        if (!addFood(0, engine::Vec2(), false)) break;
    }
}

void GivingFoodField::updateFoodsInfo() {
    if (GivingFoodService* foods = foodService()) foods->renumberIds();
}

void GivingFoodField::onRenumbered(const std::vector<int>& oldIds) {
    std::unordered_map<int, int> newIdOf;
    // The index in oldIds is the new id. With oldIds {0, 2, 3} the piece with id 3 becomes 2, and
    // a piece with id 1 gets -1. Looking up in a map keeps an id already rewritten from being
    // matched a second time.
    for (std::size_t i = 0; i < oldIds.size(); ++i) newIdOf.emplace(oldIds[i], static_cast<int>(i));
    for (GivingFood* piece : foods_) {
        auto found = newIdOf.find(piece->getId());
        // a piece whose record is gone must not take over another record's new id
        piece->setId(found == newIdOf.end() ? -1 : found->second);
    }
}

bool GivingFoodField::getIsExistTossedFood() const {
    return std::any_of(eatenFoods_.begin(), eatenFoods_.end(),
                       [](const GivingFood* f) { return f->getState() == GivingFood::kStateTossed; });
}

// Compares pointers without following them, so it may be asked about a piece that has already been
// removed.
bool GivingFoodField::isListed(const GivingFood* piece) const {
    return std::find(foods_.begin(), foods_.end(), piece) != foods_.end();
}

// ---- touches

bool GivingFoodField::onTouchBegan(engine::Touch* touch, engine::Event*) {
    const engine::Vec2 p = touch->getLocation();
    if (chara_ && chara_->getCsbRect().containsPoint(p)) {
        const int state = chara_->getState();
        // In other states a tap is ignored, so it cannot cut the eating chain, whose callbacks
        // carry the flow on.
        if (state == CSCommonChara::kCharaStateLoop || state == CSCommonChara::kCharaStateTap) {
            chara_->playTap([this] { chara_->playLoop(); });
            GameManager* gm = manager();
            talkTimer_ = gm ? gm->getGivingFoodParameterEntity().talk_interval : 0.f;
            // no talk over the fever's balloon
            if (balloon_ && balloon_->getAnimeState() == CSGivingFoodCharaBalloon::kAnimeStateHidden &&
                gameModeType_ == kGameModeNormal)
                popupTalk(true);
        }
    }
    if (holds_.count(touch->getId())) return true;
    for (GivingFood* piece : foods_) {
        // Requiring the lying state keeps a second finger from taking a food that is already held.
        // If several foods lie under the touch, the first in foods_ is taken, not the one drawn in
        // front.
        if (piece->getState() != GivingFood::kStateLying || !piece->getBoundingBox().containsPoint(p))
            continue;
        piece->setState(GivingFood::kStateHeld);
        piece->setLocalZOrder(heldDepth());
        holds_[touch->getId()] = Hold{piece, p};
        touchStart_ = p;
        // the eating sequence runs on the character's timeline: a swipe would cut it
        const int state = chara_ ? chara_->getState() : CSCommonChara::kCharaStateSwipe;
        if (state == CSCommonChara::kCharaStateLoop || state == CSCommonChara::kCharaStateTap ||
            state == CSCommonChara::kCharaStatePout)
            chara_->playSwipe();
        break;
    }
    return true;
}

void GivingFoodField::onTouchMoved(engine::Touch*, engine::Event*) {}

void GivingFoodField::onTouchEnded(engine::Touch* touch, engine::Event*) {
    releaseHold(touch->getId(), touch->getLocation(), false);
}

void GivingFoodField::onTouchCancelled(engine::Touch* touch, engine::Event*) {
    releaseHold(touch->getId(), touch->getLocation(), true);
}

void GivingFoodField::releaseHold(int touchId, const engine::Vec2& release, bool cancelled) {
    auto held = holds_.find(touchId);
    if (held == holds_.end()) return;
    // Copied before the erase, which makes the iterator invalid.
    const Hold hold = held->second;
    holds_.erase(held);
    GivingFood* piece = hold.piece;
    // The list is searched first, because reading the state of a piece that has left the field
    // would follow a dead pointer.
    if (!isListed(piece) || piece->getState() != GivingFood::kStateHeld) return;
    if (!cancelled && isToss(hold.start, release)) {
        piece->setState(GivingFood::kStateTossed);
        eatenFoods_.push_back(piece);
        GameManager* gm = manager();
        talkTimer_ = gm ? gm->getGivingFoodParameterEntity().talk_interval : 0.f;
        piece->playJumpActionAndRemove(chara_, [this, piece] { onPieceLanded(piece); });
        // The handover happens at the toss, not at the landing. The piece must be in eatenFoods_
        // by now, because digestFoods takes it out of foods_.
        digestFoods();
        return;
    }
    piece->setState(GivingFood::kStateLying);
    // The pout belongs to a swipe that came to nothing: it is skipped if another food is still
    // flying to the mouth or the character has gone on to another animation.
    if (!cancelled && chara_ && chara_->getState() == CSCommonChara::kCharaStateSwipe &&
        !getIsExistTossedFood())
        chara_->playPout([this] { chara_->playLoop(); });
}

// ---- handing over and eating

void GivingFoodField::digestFoods() {
    GivingFoodService* foods = foodService();
    OrbService* orbs = orbService();
    if (!foods || !orbs) return;
    std::vector<int> handedOver;
    for (auto it = foods_.begin(); it != foods_.end();) {
        GivingFood* piece = *it;
        if (piece->getState() != GivingFood::kStateTossed) {
            ++it;
            continue;
        }
        const int foodId = piece->getFoodId();
        // A special food gives one orb, another as many as the service says: with a count of 3,
        // three orbs of the same food id, each with its own drop height.
        const int n = orbs->isSpecialOrb(foodId) ? 1 : foods->getFoodAddMogCount();
        for (int i = 0; i < n; ++i) {
            const engine::Vec2 drop = getMogDropPosition();
            orbs->addOrbInfo(foodId, drop.x, drop.y);
        }
        handedOver.push_back(piece->getId());
        it = foods_.erase(it);
        foods->updateEatFood(foodId);
    }
    // The records go in one call after the loop, so the ids being gathered cannot shift halfway
    // through.
    foods->removeGivingFoodsInfo(handedOver);
    orbs->renumberIds();
    foodCount_ = static_cast<int>(orbs->getOrbList().size());
}

void GivingFoodField::onPieceLanded(GivingFood* piece) {
    piece->setState(GivingFood::kStateEaten);
    // Only hidden here, since this call comes from the piece's own action; onEatEnd takes the node
    // away.
    piece->setVisible(false);
    if (foodMass_) {
        foodMass_->updateItem(piece->getFoodId());
        foodMass_->playGet();
    }
    // With several foods in the air the last landing starts the meal: of two tossed foods, the
    // first finds the other still tossed and returns here.
    if (getIsExistTossedFood() || !chara_) return;
    chara_->playEat([this] { onEatEnd(); });
}

void GivingFoodField::onEatEnd() {
    if (!chara_) return;
    // Chewing leads to swallowing and then to onSwallowEnd, which starts the idle loop again. A
    // play that replaces one of these steps would break the chain.
    chara_->playChewing([this] { chara_->playSwallow([this] { onSwallowEnd(); }); });
    if (foodMass_) foodMass_->hideItems();
    for (GivingFood* piece : eatenFoods_) piece->playRemove();
    eatenFoods_.clear();
    canBtnGetAnimation_ = true;
    if (gameModeType_ == kGameModeNormal) popupTalk(false);
    // foods_ loses a food at its toss, so an empty list means that the last food of the first
    // tutorial phase has been thrown.
    if (tutorialPhase() == TutorialService::kPhaseFirst && foods_.empty()) {
        GameManager* gm = manager();
        if (TutorialService* tutorial = gm ? gm->getTutorialSvc() : nullptr) {
            tutorial->hideTutorialFinger();
            tutorial->proceedTutorial();
        }
        isShowNextTutorial_ = true;
    }
}

void GivingFoodField::onSwallowEnd() {
    if (chara_) chara_->playLoop();
    // Tested when the swallow ends, so a food added since the toss keeps the flag unset.
    if (foods_.empty()) isShowEatInterstitialAd_ = true;
}

void GivingFoodField::popupTalk(bool randomTalk) {
    GameManager* gm = manager();
    WordService* words = gm ? gm->getWordSvc() : nullptr;
    if (!balloon_ || !words) return;
    const int grade = playerGrade();
    balloon_->popupCharaBalloon(randomTalk ? words->getGivingFoodRandomTalk(grade)
                                           : words->getGivingFoodEatTalk(grade));
}

// ---- timed behaviour

void GivingFoodField::update(float dt) {
    // Placed before the tutorial check, so a running particle can also end during the tutorial.
    checkSuperMogTimeEnd(dt);
    if (tutorialPhase() < TutorialService::kPhaseFinished) return;
    updateAddFoodNormal(dt);
    updateFever(dt);
    updateCharaBalloon(dt);
    if (gameModeType_ == kGameModeFeverEnd) {
        // the balloon's "out" ends the fever; whatever replaced that play, the mode comes back
        // once the balloon has stopped playing
        if (++feverEndTicks_ > 1 && (!balloon_ || !balloon_->isPlayingAnimation()))
            gameModeType_ = kGameModeNormal;
    }
}

void GivingFoodField::updateAddFoodNormal(float dt) {
    // The timer also runs outside the normal mode, so a food may be due as soon as a fever is
    // over. It restarts even when the field is full, which means a full interval passes before the
    // next try.
    addFoodTimer_ += dt;
    if (gameModeType_ == kGameModeNormal && addFoodTimer_ >= foodInterval_) {
        addFood(0, engine::Vec2(), true);
        addFoodTimer_ = 0.f;
    }
}

void GivingFoodField::updateFever(float dt) {
    GivingFoodService* foods = foodService();
    if (!foods) return;
    if (gameModeType_ == kGameModeNormal && foods->getIsGivingFoodFever() && !isShowPopup_) {
        // The request is used up here, so one flag starts one fever. While a popup is shown the
        // flag stays set and the fever waits.
        foods->setIsGivingFoodFever(false);
        feverFoodTimer_ = 0.f;
        startFeverMode();
        feverTimeLeft_ = foods->getGivingFoodFever();
    }
    if (gameModeType_ != kGameModeFever) return;
    feverFoodTimer_ += dt;
    GameManager* gm = manager();
    if (gm && feverFoodTimer_ >= gm->getGivingFoodParameterEntity().fever_food_generate_interval) {
        addFood(0, engine::Vec2(), true);
        feverFoodTimer_ = 0.f;
    }
    // The end comes in the frame after the time runs out: 0.01 seconds left and a step of 0.016
    // give -0.006, and the next frame closes the fever.
    if (feverTimeLeft_ > 0.f) {
        feverTimeLeft_ -= dt;
    } else {
        feverTimeLeft_ = 0.f;
        endFeverMode();
    }
}

void GivingFoodField::updateCharaBalloon(float dt) {
    if (talkTimer_ > 0.f) {
        talkTimer_ -= dt;
        return;
    }
    GameManager* gm = manager();
    // Restarted in any mode, so a talk that falls due during a fever is dropped rather than saved
    // up.
    talkTimer_ = gm ? gm->getGivingFoodParameterEntity().talk_interval : 0.f;
    if (gameModeType_ == kGameModeNormal) popupTalk(true);
}

void GivingFoodField::startFeverMode() {
    gameModeType_ = kGameModeFever;
    if (balloon_) {
        // a talk still waiting would close the fever's balloon
        balloon_->stopAllActions();
        GameManager* gm = manager();
        balloon_->updateBalloonText(gm ? gm->getSystemWordEntity().giving_food_fever_chara_balloon_text : "");
        balloon_->playIn(nullptr);
    }
    if (feverParticle_) feverParticle_->setVisible(true);
}

void GivingFoodField::endFeverMode() {
    // Set before playOut, because the callback restores the normal mode only from this one.
    gameModeType_ = kGameModeFeverEnd;
    feverEndTicks_ = 0;
    if (balloon_)
        balloon_->playOut([this] {
            // update may have restored the normal mode already and a new fever may have begun; the
            // check keeps a late callback from ending it.
            if (gameModeType_ == kGameModeFeverEnd) gameModeType_ = kGameModeNormal;
        });
    if (feverParticle_) feverParticle_->setVisible(false);
}

void GivingFoodField::addFeverParticle(int z, engine::Node* scene) {
    if (!scene) return;
    feverParticle_ = CSGivingFoodFeverParticle::create();
    if (!feverParticle_) return;
    feverParticle_->setVisible(false);
    // The particle hangs on the given scene, not on this field, and stays hidden until
    // startFeverMode shows it.
    scene->addChild(feverParticle_, z);
}

void GivingFoodField::updateSuperMogTimeEffect() {
    GivingFoodService* foods = foodService();
    if (foods && foods->isSuperMogTime()) {
        // one particle at a time, however often the booster is announced
        if (superMogParticle_ || !chara_) return;
        superMogParticle_ = CSGivingFoodSuperMogTimeParticle::create();
        if (!superMogParticle_) return;
        superMogParticle_->setPosition(chara_->getMouthPos());
        addChild(superMogParticle_, 1);
    } else if (superMogParticle_) {
        superMogParticle_->stopAndRemove();
        // The null pointer marks that no particle is running; it stops the checks in update and
        // lets the next booster create a new one.
        superMogParticle_ = nullptr;
    }
}

// Watches for the end only, and only while a particle exists. The service is asked once per
// kSuperMogCheckInterval instead of every frame, so the effect may outlast the booster by up to
// about that time.
void GivingFoodField::checkSuperMogTimeEnd(float dt) {
    if (!superMogParticle_) return;
    superMogCheckTimer_ += dt;
    if (superMogCheckTimer_ < kSuperMogCheckInterval) return;
    superMogCheckTimer_ = 0.f;
    GivingFoodService* foods = foodService();
    if (!foods || !foods->isSuperMogTime()) updateSuperMogTimeEffect();
}
