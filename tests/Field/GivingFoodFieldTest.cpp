// The feeding field stepped by hand: the toss rule, the handover to the services, placement,
// the eating sequence, touches by finger, fever and booster, renumbering and the tutorial hooks.

#include <algorithm>
#include <cmath>

#include "Csb/CSGivingFoodChara.h"
#include "Csb/CSGivingFoodCharaBalloon.h"
#include "Csb/CSGivingFoodFoodMass.h"
#include "Csb/CSGivingFoodSuperMogTimeParticle.h"
#include "Field/FeedingWorld.h"
#include "Field/GivingFoodField.h"
#include "Service/GivingFoodService.h"
#include "Service/OrbService.h"
#include "Service/TutorialService.h"
#include "engine/scene/EventDispatcher.h"

namespace {

using feedingtest::FeedingWorld;
using feedingtest::kBronze;
using feedingtest::kGold;
using feedingtest::kSilver;

// Both spots lie 220 points to the side of the character at (320, 454.4) and about 104 below it.
// That is roughly 244 points away, so a touch on a food does not also hit the character.
const engine::Vec2 kLeft(100.f, 350.f);  // a food spot away from the character
const engine::Vec2 kRight(540.f, 350.f);

class FeedingFieldTest : public FeedingWorld {
protected:
    // Phase 10 lets normal generation run, so a test that stays for 20 s or longer gets a food of
    // its own accord. The result is null if the field could not be created, and one tick has
    // passed otherwise.
    GivingFoodField* build(int phase = 10) {
        startAt(phase);
        scene_ = engine::Scene::create();
        field_ = GivingFoodField::create();
        if (!field_) return nullptr;
        scene_->addChild(field_);
        runScene(scene_);
        return field_;
    }
    // A flick that tosses the piece lying at `at`.
    void toss(const engine::Vec2& at, int finger = 0) { flick(at, at + engine::Vec2(0.f, 60.f), finger); }

    engine::Scene* scene_ = nullptr;
    GivingFoodField* field_ = nullptr;
};

// Needs no fixture, because the rule is a static function of two points. Both conditions must
// hold: a distance of at least 50 and a release above the start. (30, 40) is exactly 50 long and
// passes, (50, 0) fails for not ending higher, and (-50, 0.01) passes because a hundredth of a
// point is enough.
TEST(GivingFoodFieldRule, TossNeedsFiftyPointsEndingHigher) {
    struct Case {
        engine::Vec2 start, release;
        bool toss;
    } cases[] = {
        {{0, 0}, {0, 49.9f}, false}, {{0, 0}, {0, 50}, true},   {{0, 0}, {50, 0}, false},
        {{0, 0}, {30, -40}, false},  {{0, 0}, {30, 40}, true},  {{0, 0}, {-50, 0.01f}, true},
        {{10, 10}, {10, 10}, false}, {{0, 0}, {0, -80}, false}, {{0, 0}, {49.9f, 0.1f}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GivingFoodField::isToss(c.start, c.release), c.toss)
            << "(" << c.start.x << "," << c.start.y << ") -> (" << c.release.x << "," << c.release.y << ")";
}

TEST_F(FeedingFieldTest, BuiltWithCharacterPileAndBalloonAtTheirDepths) {
    ASSERT_NE(build(), nullptr);
    CSGivingFoodChara* chara = field_->getCSGivingFoodChara();
    ASSERT_NE(chara, nullptr);
    EXPECT_FLOAT_EQ(chara->getPositionX(), 320.f);
    EXPECT_NEAR(chara->getPositionY(), 454.4f, 1e-3);
    // Depth grows towards the bottom of the screen: 1136 - 454.4 is cut to 681, which puts the
    // character at 683, the food mass at 684 and the balloon at 685.
    const int base = static_cast<int>(1136.f - chara->getPositionY());
    EXPECT_EQ(chara->getLocalZOrder(), base + 2);
    EXPECT_EQ(field_->getFoodMass()->getLocalZOrder(), base + 3);
    EXPECT_EQ(field_->getCSGivingFoodCharaBalloon()->getLocalZOrder(), base + 4);
    EXPECT_EQ(playing(chara), "Loop");
    EXPECT_NEAR(field_->getTalkTimer(), 100.f - kTick, 1e-4);  // one tick has run

    // Food below the character's height gets 5 extra, so at 300 it has 841 and is drawn in front
    // of the balloon's 685. At 600 it has 536 and goes behind the character. Without the extra 5,
    // food just below the character could end up under the balloon.
    GivingFood* below = field_->addFood(1, engine::Vec2(100, 300), false);
    GivingFood* behind = field_->addFood(1, engine::Vec2(100, 600), false);
    ASSERT_TRUE(below && behind);
    EXPECT_EQ(below->getLocalZOrder(), static_cast<int>(1136 - 300) + 5);
    EXPECT_EQ(behind->getLocalZOrder(), static_cast<int>(1136 - 600));
}

// The cases share one field and run in order, so each pass clears what the one before left. The
// special foods give one mog even in the booster; the larger count applies to ordinary food.
TEST_F(FeedingFieldTest, TossHandsMogsOverByFoodKind) {
    struct Case {
        const char* what;
        int foodId;
        bool booster;
        std::size_t mogs;
    } cases[] = {
        {"ordinary", 2, false, 3},
        {"gold", kGold, false, 1},
        {"silver", kSilver, false, 1},
        {"bronze", kBronze, false, 1},
        {"ordinary in the booster", 2, true, 6},
        {"gold in the booster", kGold, true, 1},
    };
    ASSERT_NE(build(), nullptr);
    GivingFoodService* foods = GameManager::getInstance()->getGivingFoodSvc();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty list makes the ids expected below start from 0 again and keeps the count to
        // this toss alone.
        GameManager::getInstance()->setMogList({});
        if (c.booster) foods->registerSuperMogTime(GivingFoodService::kSuperMogTime30);
        // Clearing the start time switches the booster off for the ordinary cases, whatever the
        // player record held before.
        editPlayer([&](PlayerEntity& p) {
            if (!c.booster) p.super_mog_time_started_at = 0;
        });
        GivingFood* piece = field_->addFood(c.foodId, kLeft, false);
        ASSERT_NE(piece, nullptr);
        // Read before the toss, because the toss removes the record and the id is needed to show
        // that it is gone.
        const int recordId = piece->getId();
        const long eaten = eatCount(c.foodId);
        // No step follows before the checks, so the mogs, the record and the eat count have to
        // change at the release itself and not when the food reaches the mouth.
        toss(kLeft);
        EXPECT_EQ(piece->getState(), GivingFood::kStateTossed);
        const auto mogs = GameManager::getInstance()->getMogList();
        ASSERT_EQ(mogs.size(), c.mogs);
        for (std::size_t i = 0; i < mogs.size(); ++i) {
            EXPECT_EQ(mogs[i].mog_id, c.foodId);
            EXPECT_EQ(mogs[i].id, static_cast<int>(i));
            EXPECT_FLOAT_EQ(mogs[i].position_x, 320.f);
            // Solves y = 1136 + k * 568 / 6 for k. It has to be a whole number from 1 to 5, so
            // mogs start above the top edge at heights from about 1230.7 to 1609.3. The tolerance
            // absorbs float error in the division.
            const float k = (mogs[i].position_y - 1136.f) / (568.f / 6.f);
            EXPECT_NEAR(k, std::round(k), 1e-3);
            EXPECT_GE(std::lround(k), 1);
            EXPECT_LE(std::lround(k), 5);
        }
        const std::vector<int> ids = recordIds();
        EXPECT_EQ(std::count(ids.begin(), ids.end(), recordId), 0);
        EXPECT_EQ(eatCount(c.foodId), eaten + 1);
        // This count follows the mogs handed over by the toss, 3 or 6 for ordinary food, and not
        // the pieces on the floor.
        EXPECT_EQ(field_->getFoodCount(), static_cast<int>(c.mogs));
        const auto lying = field_->getFoods();
        // Compares the pointer without reading through it, which shows that a tossed piece leaves
        // the lying list at once.
        EXPECT_EQ(std::count(lying.begin(), lying.end(), piece), 0);
        // Gives the eating sequence time to finish, so the next case starts with an idle
        // character.
        runFor(4);
    }
}

TEST_F(FeedingFieldTest, ShortSidewaysOrDownwardFlicksLeaveTheFoodLying) {
    ASSERT_NE(build(), nullptr);
    GivingFood* piece = field_->addFood(1, kLeft, false);
    ASSERT_NE(piece, nullptr);
    // One release for each way to miss the rule: 49 points up is too short, 70 sideways does not
    // end higher, and 70 down ends lower.
    const engine::Vec2 releases[] = {kLeft + engine::Vec2(0, 49.f), kLeft + engine::Vec2(70, 0),
                                     kLeft + engine::Vec2(0, -70)};
    for (const engine::Vec2& r : releases) {
        flick(kLeft, r);
        EXPECT_EQ(piece->getState(), GivingFood::kStateLying);
        EXPECT_EQ(field_->getCSGivingFoodChara()->getState(), CSCommonChara::kCharaStatePout);
        // Waits before the next flick so that the pout being checked belongs to that flick and not
        // to the last one.
        runFor(2);
    }
    EXPECT_EQ(mogCount(), 0u);
    EXPECT_EQ(recordIds().size(), 1u);
    // Picking a piece up raises its depth, and putting it back does not lower it again, so it
    // stays above food that was never touched.
    EXPECT_EQ(piece->getLocalZOrder(), GivingFoodField::heldDepth());
}

TEST_F(FeedingFieldTest, TwoTossesInARowMakeOneEatingSequence) {
    ASSERT_NE(build(), nullptr);
    GivingFood* first = field_->addFood(1, kLeft, false);
    GivingFood* second = field_->addFood(2, kRight, false);
    ASSERT_TRUE(first && second);
    // Eating removes the pieces from the field, which could free them. The extra references keep
    // both valid for the parent checks and are given back at the end of the test.
    first->retain();
    second->retain();
    toss(kLeft, 1);
    // Three ticks are 0.1 s, well within the 0.5 s toss time, so the second food is thrown while
    // the first is still in the air.
    steps(3);
    toss(kRight, 2);
    EXPECT_EQ(mogCount(), 6u);
    int eats = 0;
    // Starts at a value that is no state, so the first state seen counts as a change. Both checks
    // below react to entering a state, not to each tick spent in it.
    int lastState = -1;
    bool bothGoneAtChew = false;
    for (int i = 0; i < 150; ++i) {
        steps(1);
        const int state = field_->getCSGivingFoodChara()->getState();
        if (state == CSCommonChara::kCharaStateEat && lastState != state) ++eats;
        if (state == CSCommonChara::kCharaStateChewing && lastState != state) {
            // The pieces are taken off around the start of chewing, so one more tick runs before
            // their parents are read. A null parent means the piece has left the field.
            steps(1);
            bothGoneAtChew = first->getParent() == nullptr && second->getParent() == nullptr;
        }
        lastState = state;
    }
    // One entry into the eating state for two foods shows that the second toss joined the running
    // sequence instead of starting another.
    EXPECT_EQ(eats, 1);
    EXPECT_TRUE(bothGoneAtChew);
    EXPECT_TRUE(field_->getEatenFoods().empty());
    EXPECT_TRUE(field_->getCanBtnGetAnimation());
    EXPECT_TRUE(field_->getIsShowEatInterstitialAd());
    EXPECT_EQ(field_->getCSGivingFoodChara()->getState(), CSCommonChara::kCharaStateLoop);
    first->release();
    second->release();
}

TEST_F(FeedingFieldTest, PickupDuringTheEatingSequenceDoesNotCutIt) {
    ASSERT_NE(build(), nullptr);
    ASSERT_TRUE(field_->addFood(1, kLeft, false) && field_->addFood(2, kRight, false));
    toss(kLeft);
    CSGivingFoodChara* chara = field_->getCSGivingFoodChara();
    // Stops as soon as eating starts and gives up after 90 ticks, or 3 s, so a character that
    // stays idle fails the assertion below instead of hanging the test.
    for (int i = 0; i < 90 && chara->getState() != CSCommonChara::kCharaStateEat; ++i) steps(1);
    ASSERT_EQ(chara->getState(), CSCommonChara::kCharaStateEat);
    touchDown(kRight, 3);  // the second food is picked up while the character eats
    EXPECT_EQ(chara->getState(), CSCommonChara::kCharaStateEat);
    // The finger is still down during these 3 s, so the sequence has to finish while a food is
    // being held.
    runFor(3);
    EXPECT_TRUE(field_->getCanBtnGetAnimation());
    EXPECT_EQ(field_->getFoodMass()->getItemCount(), 0);
    // Ends the open touch without a toss, so none is left pending at teardown.
    touchCancel(kRight, 3);
}

TEST_F(FeedingFieldTest, EachFingerReleasesOnlyItsOwnFoodAndCancelNeverTosses) {
    ASSERT_NE(build(), nullptr);
    GivingFood* left = field_->addFood(1, kLeft, false);
    GivingFood* right = field_->addFood(2, kRight, false);
    ASSERT_TRUE(left && right);
    touchDown(kLeft, 1);
    touchDown(kRight, 2);
    // 80 points up is a toss for finger 2. Finger 1 has not moved, and its food must stay held.
    touchUp(kRight + engine::Vec2(0, 80), 2);  // finger 2 tosses its own food only
    EXPECT_EQ(right->getState(), GivingFood::kStateTossed);
    EXPECT_EQ(left->getState(), GivingFood::kStateHeld);
    // 200 points up would be a toss if this were a release. A cancel has to skip the rule and put
    // the food back where it was picked up.
    touchCancel(kLeft + engine::Vec2(0, 200), 1);
    EXPECT_EQ(left->getState(), GivingFood::kStateLying);
    EXPECT_EQ(left->getPosition(), kLeft);
    // The three mogs come from the right food alone, and the record that remains belongs to the
    // left one.
    EXPECT_EQ(mogCount(), 3u);
    EXPECT_EQ(recordIds().size(), 1u);
}

TEST_F(FeedingFieldTest, PiecesKeepTheirOwnRecordsThroughASave) {
    ASSERT_NE(build(), nullptr);
    // ids far from their positions, as after earlier play
    GivingFood* a = field_->addFood(1, engine::Vec2(100, 350), false);
    GivingFood* b = field_->addFood(2, engine::Vec2(300, 700), false);
    GivingFood* c = field_->addFood(3, engine::Vec2(540, 350), false);
    ASSERT_TRUE(a && b && c);
    // Removes the first record but leaves its piece on the field, which opens a gap that the save
    // has to close.
    GameManager::getInstance()->getGivingFoodSvc()->removeGivingFoodsInfo({a->getId()});
    ASSERT_EQ(GameManager::getInstance()->savePlayerData(), 0);
    // Saving renumbers the records from 0, and the pieces have to follow: the one without a record
    // gets -1, and the other two move to 0 and 1.
    EXPECT_EQ(a->getId(), -1);
    EXPECT_EQ(b->getId(), 0);
    EXPECT_EQ(c->getId(), 1);
    // The third piece now points to record 1. With a stale id the toss would miss its record or
    // take another one; food 2 being left shows that the right one went.
    toss(engine::Vec2(540, 350));
    const auto left = GameManager::getInstance()->getGivingFoodList();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].food_id, 2);
}

TEST_F(FeedingFieldTest, PlacementDrawsAtLeastOnceAndPrefersFarUncrowdedPoints) {
    ASSERT_NE(build(), nullptr);
    const engine::Vec2 chara = field_->getCSGivingFoodChara()->getPosition();
    // an empty floor: the first far draw is taken, never the candidate itself
    const engine::Vec2 candidate(330.f, 460.f);
    // (600, 300) is about 320 from the character and would pass the distance test, yet it must not
    // come back. The argument is only a starting value, and at least one draw replaces it.
    const engine::Vec2 chosen = field_->getCompareFoodGeneratePosition(engine::Vec2(600, 300));
    EXPECT_GT(chosen.distance(chara), GivingFoodField::kFarFromChara);
    EXPECT_NE(chosen, engine::Vec2(600, 300));
    EXPECT_NE(field_->getCompareFoodGeneratePosition(candidate), candidate);

    // a floor crowded everywhere: the fifth far draw is taken although it is crowded
    for (float x = 50; x <= 600; x += 80)
        for (float y = 300; y <= 720; y += 80) field_->addFood(1, engine::Vec2(x, y), false);
    // Seeding makes the draws repeatable: this run predicts them, and the same seed further down
    // makes the field see the same sequence. Nothing that uses random numbers may run between a
    // seed and its draws.
    QVUtils::MathUtil::setSeed(77);
    GivingFoodService* foods = GameManager::getInstance()->getGivingFoodSvc();
    std::vector<engine::Vec2> draws;
    for (int i = 0; i < 20; ++i) draws.push_back(foods->getFoodGeneratePosition());
    // Only draws beyond the distance limit are counted, as the increment stands behind the && and
    // is skipped for near ones. The loop stops at the fifth.
    int far = 0;
    engine::Vec2 fifthFar;
    for (const engine::Vec2& d : draws)
        if (d.distance(chara) > GivingFoodField::kFarFromChara && ++far == 5) {
            fifthFar = d;
            break;
        }
    // Makes sure that twenty draws contained five far ones; otherwise fifthFar would be unset and
    // the comparison would mean nothing.
    ASSERT_EQ(far, 5);
    QVUtils::MathUtil::setSeed(77);
    EXPECT_EQ(field_->getCompareFoodGeneratePosition(engine::Vec2(600, 300)), fifthFar);
}

TEST_F(FeedingFieldTest, PlacementEndsInAWindowTooSmallForTheRule) {
    // 200 x 800 with a 10-point strip: every draw lies within 120 points of the character
    Params params;
    // The strip height and the view size are both set before build, so the character and the food
    // area are laid out for the small window.
    params.areaHeight = 10;
    writeFeedingMasters(params);
    view_->setFrameSize(200, 800);
    view_->setDesignResolutionSize(200, 800, engine::ResolutionPolicy::ShowAll);
    ASSERT_NE(build(), nullptr);
    const engine::Vec2 chara = field_->getCSGivingFoodChara()->getPosition();
    // Seeded after build, so random numbers used while building do not shift the sequence.
    QVUtils::MathUtil::setSeed(5);
    GivingFoodService* foods = GameManager::getInstance()->getGivingFoodSvc();
    // Starts from the same point that is later passed as the candidate, because the field may keep
    // it if no draw lies farther out. The strict comparison keeps the earlier point on a tie.
    engine::Vec2 farthest(100, 300);
    for (int i = 0; i < GivingFoodService::kMaxFoodRedraws; ++i) {
        const engine::Vec2 d = foods->getFoodGeneratePosition();
        // Checks the premise of the test: if a draw passed the distance rule, the field would take
        // it and the fallback would not be reached.
        ASSERT_LE(d.distance(chara), GivingFoodField::kFarFromChara);
        if (d.distance(chara) > farthest.distance(chara)) farthest = d;
    }
    QVUtils::MathUtil::setSeed(5);
    // With no acceptable draw, the search ends after kMaxFoodRedraws tries and returns the
    // farthest point seen.
    EXPECT_EQ(field_->getCompareFoodGeneratePosition(engine::Vec2(100, 300)), farthest);
}

TEST_F(FeedingFieldTest, FeverRunsItsTimeAndAlwaysEndsInNormalMode) {
    ASSERT_NE(build(), nullptr);
    GivingFoodService* foods = GameManager::getInstance()->getGivingFoodSvc();
    // An open popup holds the fever back. The request stays set during the three ticks and takes
    // effect on the first tick after the popup closes.
    field_->setIsShowPopup(true);
    foods->setIsGivingFoodFever(true);
    steps(3);
    EXPECT_EQ(field_->getGameModeType(), GivingFoodField::kGameModeNormal);  // waits for the popup
    field_->setIsShowPopup(false);
    steps(1);
    ASSERT_EQ(field_->getGameModeType(), GivingFoodField::kGameModeFever);
    // Starting the fever uses up the request, so it cannot start a second time when this one ends.
    EXPECT_FALSE(foods->getIsGivingFoodFever());
    EXPECT_NEAR(field_->getFeverTimeLeft(), 4.f - kTick, 1e-4);  // its first tick counts
    runFor(2.5f);
    // About 2.53 s of fever have run, which gives foods at 1 s and 2 s. The normal interval of 20
    // s is far off, so both come from the fever.
    EXPECT_EQ(field_->getFoods().size(), 2u);  // one food a second
    // About 1.47 s are left, or 44 ticks; the limit of 90 only keeps a stuck fever from looping
    // on.
    for (int i = 0; i < 90 && field_->getGameModeType() == GivingFoodField::kGameModeFever; ++i) steps(1);
    ASSERT_EQ(field_->getGameModeType(), GivingFoodField::kGameModeFeverEnd);
    // a tap on the character and another play on the balloon while the fever ends
    touchDown(field_->getCSGivingFoodChara()->getPosition(), 4);
    touchUp(field_->getCSGivingFoodChara()->getPosition(), 4);
    steps(1);
    // This play carries no callback and breaks into whatever the balloon was showing. The field
    // must still get back to normal mode, so the return cannot hang on that animation ending
    // undisturbed.
    field_->getCSGivingFoodCharaBalloon()->playIn(nullptr);
    runFor(2);
    EXPECT_EQ(field_->getGameModeType(), GivingFoodField::kGameModeNormal);
}

TEST_F(FeedingFieldTest, OneBoosterParticleRemovedWhenTheBoosterEnds) {
    ASSERT_NE(build(), nullptr);
    GivingFoodService* foods = GameManager::getInstance()->getGivingFoodSvc();
    // Counts children by type, because the field's getter returns one pointer and would hide a
    // second particle.
    auto particles = [this] {
        int n = 0;
        for (engine::Node* child : field_->getChildren())
            if (dynamic_cast<CSGivingFoodSuperMogTimeParticle*>(child)) ++n;
        return n;
    };
    foods->registerSuperMogTime(GivingFoodService::kSuperMogTime30);
    field_->updateSuperMogTimeEffect();
    field_->updateSuperMogTimeEffect();
    // Changing to the longer kind while the first still runs must reuse the particle or replace
    // it, not add one beside it.
    foods->registerSuperMogTime(GivingFoodService::kSuperMogTime90);
    field_->updateSuperMogTimeEffect();
    EXPECT_EQ(particles(), 1);
    ASSERT_NE(field_->getCSGivingFoodSuperMogTimeParticle(), nullptr);
    // 91 minutes are 5460 s, one minute past the 5400 s of the booster. Only the clock moves here;
    // the steps that follow let the field notice.
    setNow(now_ + 91 * 60);  // the 90 kind is over
    runFor(1.5f);
    EXPECT_EQ(particles(), 0);
    EXPECT_EQ(field_->getCSGivingFoodSuperMogTimeParticle(), nullptr);
}

TEST_F(FeedingFieldTest, NormalGenerationWaitsForTheTutorialAndTheInterval) {
    struct Case {
        int phase;
        float seconds;
        // Expected pieces at one food per 20 s: none after 19 s, one after 21 and two after 41.
        // Phase 9 stays at none even after 25 s, since the tutorial is still running.
        std::size_t foods;
    } cases[] = {{9, 25.f, 0}, {10, 19.f, 0}, {10, 21.f, 1}, {10, 41.f, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "phase " << c.phase << ", " << c.seconds << " s");
        // A new manager and new player tables for each row keep records and phase from the case
        // before out of the counts.
        GameManager::destroy();
        managertest::initPlayerTables();
        ASSERT_NE(build(c.phase), nullptr);
        runFor(c.seconds);
        EXPECT_EQ(field_->getFoods().size(), c.foods);
        EXPECT_EQ(recordIds().size(), c.foods);
        // Leaves field_ and scene_ pointing at objects of the old stage until the next build sets
        // them again.
        resetStage();
    }
}

TEST_F(FeedingFieldTest, TutorialFoodsReplaceTheRecordsOfAnEarlierAttempt) {
    ASSERT_NE(build(1), nullptr);
    field_->tutorialAddFood();
    field_->tutorialAddFood();  // entered again after an interruption
    // Ten and not twenty: the second call clears the pieces and the records of the first, so both
    // lists stay in step.
    EXPECT_EQ(field_->getFoods().size(), 10u);
    EXPECT_EQ(recordIds().size(), 10u);
    // 640 * 4 / 5 - 50 puts the first tutorial food at x = 462.
    EXPECT_EQ(field_->getFoods().front()->getPosition(), engine::Vec2(640.f * 4 / 5 - 50, 350));

    editPlayer([](PlayerEntity& p) { p.tutorial_phase = 8; });
    GivingFoodService* foods = GameManager::getInstance()->getGivingFoodSvc();
    field_->tutorialAddFoodMax();
    const std::size_t full = recordIds().size();
    // The filled floor sits exactly at the limit: no more food at this count, but one more if
    // there were one less. That shows the fill stops neither early nor late.
    EXPECT_FALSE(foods->canAddFood(static_cast<int>(full)));
    EXPECT_TRUE(foods->canAddFood(static_cast<int>(full) - 1));
    // A second fill must leave the same number of records and pieces, as it replaces them instead
    // of adding to them.
    field_->tutorialAddFoodMax();
    EXPECT_EQ(recordIds().size(), full);
    EXPECT_EQ(field_->getFoods().size(), full);
}

TEST_F(FeedingFieldTest, EatingTheLastTutorialFoodAdvancesTheTutorial) {
    ASSERT_NE(build(1), nullptr);
    // The single food on the floor is also the last one, so eating it is enough to move the
    // tutorial from phase 1 to 2.
    GivingFood* only = field_->addFood(1, kLeft, false);
    ASSERT_NE(only, nullptr);
    toss(kLeft);
    runFor(3);
    EXPECT_TRUE(field_->getIsShowNextTutorial());
    EXPECT_EQ(GameManager::getInstance()->getPlayerEntity().tutorial_phase, 2);
}

TEST_F(FeedingFieldTest, RecordsBackFromTheOtherScreenBecomePieces) {
    // Does not use build, because the last played time and the scene move flag have to be set
    // after the manager starts but before the field is created and reads them.
    startAt(10);
    editPlayer([this](PlayerEntity& p) {
        p.last_played_giving_food_scene_at = static_cast<std::int32_t>(now_ - 65);
    });
    GameManager::getInstance()->getGivingFoodSvc()->setIsOtherSceneMove(true);
    scene_ = engine::Scene::create();
    field_ = GivingFoodField::create();
    ASSERT_NE(field_, nullptr);
    scene_->addChild(field_);
    runScene(scene_);
    // 65 / 20 is 3.25, and the part of a food is dropped.
    EXPECT_EQ(recordIds().size(), 3u);  // 65 s at one food per 20 s
    EXPECT_EQ(field_->getFoods().size(), 3u);
    // The flag is used up by creating the field, so the same absence is not paid out again.
    EXPECT_FALSE(GameManager::getInstance()->getGivingFoodSvc()->getIsOtherSceneMove());
    const auto records = GameManager::getInstance()->getGivingFoodList();
    // Pieces are made in record order, so index i has to match in both lists.
    for (std::size_t i = 0; i < records.size(); ++i) EXPECT_EQ(field_->getFoods()[i]->getId(), records[i].id);
}

}  // namespace

namespace {

class FeedingForegroundTest : public feedingtest::FeedingWorld {};

TEST_F(FeedingForegroundTest, ComingBackAddsTheFoodsDueForTheTimeAwayAndRebuildsThePieces) {
    startAt(10);
    engine::Scene* scene = engine::Scene::create();
    GivingFoodField* field = GivingFoodField::create();
    ASSERT_NE(field, nullptr);
    scene->addChild(field);
    runScene(scene);
    // Set after the scene is running, so the time away falls on a field that already exists,
    // unlike a return from the other screen.
    editPlayer([this](PlayerEntity& p) {
        p.last_played_giving_food_scene_at = static_cast<std::int32_t>(now_ - 65);
    });
    // Sends the event by hand in place of the app's return to the foreground. The name has to
    // match the one the field listens for, or nothing happens and the counts stay at 0.
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(
        "EVENT_COME_TO_FOREGROUND_GIVINGFOOD_FIELD");
    // 65 / 30 is about 2.17, so two foods are due. This path counts with seconds_to_get_food and
    // not with the 20 s generation interval.
    EXPECT_EQ(recordIds().size(), 2u);  // 65 s at one food per 30 s
    ASSERT_EQ(field->getFoods().size(), 2u);
    // Moving the time stamp to now closes the absence, so a second event right after would not add
    // the same foods again.
    EXPECT_EQ(GameManager::getInstance()->getPlayerEntity().last_played_giving_food_scene_at, now_);
    const auto records = GameManager::getInstance()->getGivingFoodList();
    for (std::size_t i = 0; i < records.size(); ++i) EXPECT_EQ(field->getFoods()[i]->getId(), records[i].id);
}

}  // namespace
