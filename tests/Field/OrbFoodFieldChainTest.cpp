// Chains, digestion and the special skills of the digestion field, with physics stopped and
// orbs at exact places.
#include <algorithm>
#include <map>

#include "Field/DigestWorld.h"
#include "Service/RankingService.h"
#include "Service/TutorialService.h"

namespace digesttest {
namespace {

// Plays finger gestures on a digestion field whose orbs stand at known places, and checks which
// orbs chain, which records leave the service and which orbs end up digested. A test lays its orbs
// out with build(), which also swaps in a light-ball delegate that notes the orb's id and lands at
// once. The touch helpers then act as the finger, and steps() or seconds() let the queued
// digestion run. The orbs are retained in held_ so that they can still be asked about after
// digestion. build() only appends to that list, so a test that builds again and looks orbs up by
// id must first release and clear it.
class DigestChainTest : public DigestWorld {
protected:
    void SetUp() override {
        DigestWorld::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so it has to be asked for
        // here before start() runs on a half-made world.
        if (HasFatalFailure()) return;
        start();
    }

    // A row of n orbs of one kind, 80 points apart (within reach), from (x0, y).
    static std::vector<std::pair<int, engine::Vec2>> row(int kind, int n, float x0 = 60.f, float y = 400.f,
                                                         float gap = 80.f) {
        std::vector<std::pair<int, engine::Vec2>> out;
        // row(2, 6) puts its orbs at x = 60, 140, 220, 300, 380 and 460, and a count of 0 gives an
        // empty row.
        for (int i = 0; i < n; ++i) out.push_back({kind, engine::Vec2(x0 + gap * i, y)});
        return out;
    }

    // Needs a started game. The ASSERT inside leaves only this helper, not the calling test,
    // because gtest's fatal checks return from the function they stand in.
    void build(const std::vector<std::pair<int, engine::Vec2>>& mogs) {
        setMogs(records(mogs));
        ASSERT_NE(buildField(true), nullptr);
        // Calling landed() inside the delegate ends the ball's flight in the same call, so the
        // order and timing seen by the tests come from the field's own pacing and not from an
        // animation.
        field_->setLightBallDelegate([this](OrbFood* orb, const engine::Vec2&, std::function<void()> landed) {
            digested_.push_back(orb->getId());
            landed();
        });
        for (OrbFood* orb : orbs()) {
            // Without this extra reference an orb could be freed once the field drops it, and
            // reading its state after digestion would touch dead memory.
            orb->retain();
            held_.push_back(orb);
        }
    }

    void TearDown() override {
        // Pays back the references taken in build() before the base class takes the world down;
        // clearing the list afterwards leaves no pointer that could be released twice.
        for (OrbFood* orb : held_) orb->release();
        held_.clear();
        DigestWorld::TearDown();
    }

    // Both ends are included, so pathThrough(1, 5) gives five points. Positions are read when it
    // is called, so each id must still be findable at that moment.
    std::vector<engine::Vec2> pathThrough(int firstId, int lastId) {
        std::vector<engine::Vec2> path;
        for (int id = firstId; id <= lastId; ++id) path.push_back(orbWithId(id)->getPosition());
        return path;
    }

    // Counts the records in the service, which may differ from the orbs still being digested. The
    // using line keeps the base class's records(mogs) reachable, since a function of the same name
    // declared here would otherwise hide it.
    static std::size_t records() { return GameManager::getInstance()->getOrbSvc()->getOrbList().size(); }
    using DigestWorld::records;

    // Searches the retained orbs, so it also finds those already digested. The first match wins:
    // orbs left from an earlier build would answer for the new ones, as the tests number each
    // build from 1.
    OrbFood* held(int id) {
        for (OrbFood* o : held_)
            if (o->getId() == id) return o;
        return nullptr;
    }
    int brokenCount() const {
        return static_cast<int>(
            std::count_if(held_.begin(), held_.end(), [](OrbFood* o) { return o->isBroken(); }));
    }

    // Ids in the order the light balls were sent; an id appearing twice would mean an orb digested
    // twice.
    std::vector<int> digested_;
    std::vector<OrbFood*> held_;
};

TEST_F(DigestChainTest, ReachIsMeasuredWithTheTestedOrbsWidth) {
    struct Case {
        float rate, gap;
        // With orbs 80 wide the limit lies between 87.5 and 88.5 at rate 1.0 and between 105 and
        // 106 at rate 1.2, which fits 88 times the rate (105.6 for 1.2).
        bool joined;
    } cases[] = {{1.0f, 87.5f, true}, {1.0f, 88.5f, false}, {1.2f, 105.f, true}, {1.2f, 106.f, false}};
    for (const Case& c : cases) {
        DigestParams p;
        p.distanceRate = c.rate;
        // The rate is written before start(), so that the game the field is built in begins with
        // it.
        writeDigest(p);
        start();
        build({{1, {200, 400}}, {1, {200 + c.gap, 400}}});
        down(orbWithId(1)->getPosition());
        move(orbWithId(2)->getPosition());
        // The pressed orb is itself in the chain, so a size of 1 means the second orb was refused.
        EXPECT_EQ(field_->getTouchOrbFoods().size(), c.joined ? 2u : 1u) << c.rate << " / " << c.gap;
        up();
        EXPECT_EQ(OrbFoodField::isWithinReach({0, 0}, {c.gap, 0}, 80.f, c.rate), c.joined);
    }
}

TEST_F(DigestChainTest, ChainOfTheMinimumIsDigestedAndOneShorterFallsApart) {
    struct Case {
        int length;
        bool digested;
    } cases[] = {{5, true}, {4, false}, {1, false}};
    for (const Case& c : cases) {
        digested_.clear();
        build(row(2, 6));
        // Calories carry over from case to case, so each case compares with its own starting
        // value.
        const std::uint64_t before = GameManager::getInstance()->getPlayerEntity().digest_calory;
        drag(pathThrough(1, c.length));
        EXPECT_TRUE(field_->getTouchOrbFoods().empty());
        EXPECT_EQ(field_->getCurrentTouchId(), -1);
        if (c.digested) {
            EXPECT_FALSE(field_->getCanMoveScene());
            // Orb 6 is never touched, so a chain of five leaves one record. The count is taken
            // before any time passes, which shows that removal does not wait for the digestion.
            EXPECT_EQ(records(), 6u - c.length) << "records leave at once";
            for (int id = 1; id <= c.length; ++id) EXPECT_EQ(held(id)->getState(), OrbFood::kStateDigesting);
            EXPECT_TRUE(field_->isDigesting());
        } else {
            EXPECT_TRUE(field_->getCanMoveScene());
            EXPECT_EQ(records(), 6u);
            for (OrbFood* o : held_) EXPECT_EQ(o->getState(), OrbFood::kStateFree);
        }
        // Five orbs 0.4 s apart need about 1.6 s, so three seconds cover the whole chain.
        seconds(3.f);
        EXPECT_EQ(static_cast<int>(digested_.size()), c.digested ? c.length : 0) << c.length;
        EXPECT_EQ(GameManager::getInstance()->getPlayerEntity().digest_calory > before, c.digested);
        EXPECT_FALSE(field_->isDigesting());
        for (OrbFood* o : held_) o->release();
        held_.clear();
    }
}

TEST_F(DigestChainTest, DraggingBackOverTheSecondToLastDropsTheLast) {
    build(row(1, 4));
    down(orbWithId(1)->getPosition());
    move(orbWithId(2)->getPosition());
    move(orbWithId(3)->getPosition());
    ASSERT_EQ(field_->getTouchOrbFoods().size(), 3u);
    // With the chain at 1, 2, 3, orb 2 is the second to last, so touching it again takes orb 3 off
    // the end and sets it free.
    move(orbWithId(2)->getPosition());
    ASSERT_EQ(field_->getTouchOrbFoods().size(), 2u);
    EXPECT_EQ(held(3)->getState(), OrbFood::kStateFree);
    move(orbWithId(1)->getPosition());
    EXPECT_EQ(field_->getTouchOrbFoods().size(), 1u) << "back over the first: the second goes";
    // Two points off the centre is still on the orb, and a chain of one has no second-to-last orb
    // to step back to.
    move(orbWithId(1)->getPosition() + engine::Vec2(0, 2));
    EXPECT_EQ(field_->getTouchOrbFoods().size(), 1u) << "resting on the last orb changes nothing";
    up();
}

TEST_F(DigestChainTest, OtherKindsAndFarOrbsAreNotJoined) {
    // The middle orb is near enough but of another kind, and the third is of the right kind but
    // 160 points from the first, beyond the reach of 88. The chain stays at one orb and no record
    // leaves.
    build({{1, {100, 400}}, {2, {180, 400}}, {1, {260, 400}}});
    drag({{100, 400}, {180, 400}, {260, 400}});
    EXPECT_TRUE(digested_.empty());
    EXPECT_EQ(records(), 3u);
}

TEST_F(DigestChainTest, DigestionPacingAndPitch) {
    struct Case {
        int n;
        float interval;
    } cases[] = {{5, 0.4f}, {40, 0.1f}, {20, 0.1f}, {10, 0.2f}};
    // The total of 2.0 s is shared among the orbs but never falls below the minimum: 2.0 / 5 =
    // 0.4, while 2.0 / 40 = 0.05 is raised to 0.1. A count of 0 gives the minimum instead of a
    // division by zero.
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(OrbFoodField::digestInterval(c.n, 2.0f, 0.1f), c.interval) << c.n;
    EXPECT_FLOAT_EQ(OrbFoodField::digestInterval(0, 2.0f, 0.1f), 0.1f);
    EXPECT_FLOAT_EQ(OrbFoodField::digestInterval(3, 0.f, 0.f), 0.f) << "no master values: no pause, no NaN";

    build(row(1, 5));
    // Clears the sounds noted so far, so that the five counted below belong to this chain alone.
    engine::AudioEngine::getInstance()->reset();
    drag(pathThrough(1, 5));
    // The first orb breaks on the first step and the others follow 0.4 s apart, at about 0.4, 0.8,
    // 1.2 and 1.6 s. The checks fall at about 0.35, 0.45 and 1.65 s, on either side of the second
    // break and just after the last.
    steps(1);
    EXPECT_EQ(brokenCount(), 1);
    seconds(0.35f);
    EXPECT_EQ(brokenCount(), 1);
    seconds(0.1f);
    EXPECT_EQ(brokenCount(), 2);
    seconds(1.2f);
    EXPECT_EQ(brokenCount(), 5);
    std::vector<float> pitches;
    for (const auto& e : engine::AudioEngine::getInstance()->getState().started)  // the early ones have ended
        if (e.path.find("se_puzzle_vanish_01") != std::string::npos) pitches.push_back(e.pitch);
    ASSERT_EQ(pitches.size(), 5u);
    // Each further orb raises the pitch by 0.1, so the fifth sounds at 1.4.
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(pitches[i], 1.0f + 0.1f * i, 1e-5);
}

TEST_F(DigestChainTest, LongChainMakesTheCharacterJoyful) {
    for (int n : {7, 8}) {
        // Starting at 40 puts the eighth orb at x = 600. Both lengths are long enough to digest,
        // so only the joy threshold of eight tells them apart.
        build(row(1, 8, 40.f));
        drag(pathThrough(1, n));
        EXPECT_EQ(field_->getIsPlayCharaEmotion(), n >= 8) << n;
        for (OrbFood* o : held_) o->release();
        held_.clear();
    }
}

TEST_F(DigestChainTest, CancelledTouchFreesTheChainWithoutDigestion) {
    build(row(1, 6));
    down(orbWithId(1)->getPosition());
    for (int id = 2; id <= 5; ++id) move(orbWithId(id)->getPosition());
    // Five orbs would be digested on a normal release, so it is the cancel alone that keeps them.
    ASSERT_EQ(field_->getTouchOrbFoods().size(), 5u);
    field_->onTouchCancelled(&touch_);
    EXPECT_TRUE(field_->getTouchOrbFoods().empty());
    EXPECT_EQ(field_->getCurrentTouchId(), -1);
    for (OrbFood* o : held_) EXPECT_EQ(o->getState(), OrbFood::kStateFree);
    seconds(1.f);
    EXPECT_TRUE(digested_.empty());
    EXPECT_TRUE(down(orbWithId(1)->getPosition(), 4)) << "the field takes touches again";
    up(4);
}

TEST_F(DigestChainTest, SecondFingerIsNotClaimed) {
    build(row(1, 6));
    EXPECT_TRUE(down(orbWithId(1)->getPosition(), 1));
    engine::Touch other;
    // A touch object of its own lets finger 2 press and move while finger 1 is still down.
    other.setTouchInfo(2, orbWithId(4)->getPosition(), orbWithId(4)->getPosition(), true);
    EXPECT_FALSE(field_->onTouchBegan(&other));
    field_->onTouchMoved(&other);
    EXPECT_EQ(field_->getTouchOrbFoods().size(), 1u);
    // While a touch is held, even a press with the same id on an empty spot is refused. After
    // up(1) the same spot is accepted, so it was the held touch and not the place that mattered.
    EXPECT_TRUE(down({600, 1000}, 1) == false);
    up(1);
    EXPECT_TRUE(down({600, 1000}, 3)) << "a press between orbs claims the touch";
    up(3);
    EXPECT_TRUE(digested_.empty());
}

TEST_F(DigestChainTest, SkillRadius) {
    struct Case {
        int special;
        float distance;
        bool hit;
    } cases[] = {
        {kSilver, 137.f, true}, {kSilver, 139.f, false}, {kBronze, 87.f, true}, {kBronze, 89.f, false}};
    // The cases bracket a radius of about 138 for silver and 88 for bronze. The special orb's own
    // record goes too, which is why a miss leaves one record and a hit none.
    for (const Case& c : cases) {
        digested_.clear();
        build({{c.special, {320, 500}}, {2, {320 + c.distance, 500}}});
        EXPECT_FALSE(down({320, 500})) << "a skill press does not own the field";
        EXPECT_EQ(field_->getCurrentTouchId(), -1);
        EXPECT_EQ(records(), c.hit ? 0u : 1u) << c.special << " at " << c.distance;
        // A tenth of a second is enough for both orbs, so a skill does not use the 0.4 s pace of a
        // chain.
        seconds(0.1f);
        EXPECT_EQ(digested_.size(), c.hit ? 2u : 1u);
        // Carries the next case's press past the half-second pause between special presses.
        seconds(1.f);
        for (OrbFood* o : held_) o->release();
        held_.clear();
    }
}

TEST_F(DigestChainTest, NoOrbIsDigestedTwice) {
    // a released chain next to a silver orb: the skill skips the orbs waiting for their turn
    std::vector<std::pair<int, engine::Vec2>> mogs = row(2, 5, 160.f, 400.f);
    // Orbs 2, 3 and 4 lie inside the silver radius of about 138: orb 3 is 110 away, and 2 and 4
    // are about 136 away (80 across, 110 up). All three are already digesting, so taking them
    // again would show up as a double entry.
    mogs.push_back({kSilver, {320, 510}});
    build(mogs);
    drag(pathThrough(1, 5));
    EXPECT_FALSE(down({320, 510}));
    EXPECT_EQ(held(6)->getState(), OrbFood::kStateDigesting) << "the special orb is marked first";
    // Lifts the pause between special presses, so that the next press is decided by the orb's own
    // state.
    GameManager::getInstance()->getOrbSvc()->setCanTouchSpecialMog(true);
    // a press on the digesting special orb fires nothing: it only claims the touch
    EXPECT_TRUE(down({320, 510}));
    EXPECT_TRUE(field_->getTouchOrbFoods().empty());
    up();
    seconds(3.f);
    std::map<int, int> times;
    for (int id : digested_) ++times[id];
    EXPECT_EQ(times.size(), 6u);
    for (const auto& entry : times) EXPECT_EQ(entry.second, 1) << "orb " << entry.first;
    EXPECT_EQ(records(), 0u);
    // Calls the digest step directly on an orb that has finished; this is possible only because
    // held_ still owns a reference.
    field_->digestOrb(held(1), 1, 1);
    EXPECT_EQ(digested_.size(), 6u) << "digesting an orb already digested does nothing";
}

TEST_F(DigestChainTest, SecondSpecialPressWithinHalfASecondDoesNothing) {
    // The three stand at least 300 points apart, far outside the bronze radius, so each press can
    // remove only its own record.
    build({{kBronze, {100, 500}}, {kBronze, {400, 500}}, {kBronze, {550, 800}}});
    EXPECT_FALSE(down({100, 500}));
    EXPECT_EQ(records(), 2u);
    seconds(0.3f);
    EXPECT_FALSE(down({400, 500}));
    EXPECT_EQ(records(), 2u) << "within 0.5 s";
    // The third press comes 0.6 s after the first but only 0.3 s after the ignored one, so an
    // ignored press does not start the pause again.
    seconds(0.3f);
    EXPECT_FALSE(down({550, 800}));
    EXPECT_EQ(records(), 1u);
}

TEST_F(DigestChainTest, GoldRecoloursFreeOrdinaryOrbsAndWaitingRecordsIntoOneGroup) {
    // Ids follow this order: 1 to 5 are kind 2, 6 and 7 kind 3, 8 the bronze and 9 the gold orb.
    std::vector<std::pair<int, engine::Vec2>> mogs = row(2, 5, 60.f, 300.f);
    mogs.push_back({3, {60, 700}});
    mogs.push_back({3, {140, 700}});
    mogs.push_back({kBronze, {400, 700}});
    mogs.push_back({kGold, {550, 900}});
    build(mogs);
    std::vector<PlayerMogEntity> waiting = records({{4, {100, 1200}}, {5, {200, 1200}}});
    field_->setLastMogList(waiting);
    drag(pathThrough(1, 5));  // these five are digesting now
    EXPECT_FALSE(down({550, 900}));
    const int target = 1;  // the grade's food
    for (int id = 1; id <= 5; ++id) EXPECT_EQ(held(id)->getFoodId(), 2) << "digesting orbs keep their kind";
    for (int id : {6, 7}) {
        EXPECT_EQ(held(id)->getFoodId(), target);
        EXPECT_GE(held(id)->getTag(), OrbFoodField::kGroupTagBase) << "group tags never take a mog id";
    }
    // An ordinary orb's tag is its food id; one shared tag from the group range is what makes
    // these two a group.
    EXPECT_EQ(held(6)->getTag(), held(7)->getTag());
    EXPECT_EQ(held(8)->getFoodId(), kBronze);
    for (const PlayerMogEntity& r : field_->getLastMogList()) EXPECT_EQ(r.mog_id, target);
    seconds(1.f);
    down({60, 700});
    move({140, 700});
    EXPECT_EQ(field_->getTouchOrbFoods().size(), 2u) << "recoloured orbs chain among themselves";
    up();
}

TEST_F(DigestChainTest, CalorieTimerRunsWhateverTheCalories) {
    editPlayer([](PlayerEntity& p) { p.tutorial_phase = 3; });
    build(row(kZeroCalory, 5));
    // A waiting record is needed to see the refill: it must come in when the calorie timer ends,
    // even though the orbs gave nothing.
    field_->setLastMogList(records({{1, {300, 900}}}));
    drag(pathThrough(1, 5));
    seconds(2.5f);
    EXPECT_EQ(field_->getGetCalory(), 0u);
    seconds(1.2f);
    EXPECT_TRUE(field_->getIsGetCalory());
    EXPECT_TRUE(field_->getLastMogList().empty()) << "the waiting orb came in";
    EXPECT_TRUE(field_->getIsShowNextTutorial());
}

TEST_F(DigestChainTest, RankingIdsAreCollectedOnlyWhileAnEventRuns) {
    for (bool running : {false, true}) {
        // The case without an event goes first, before any ranking is written. The event's first
        // two times lie an hour either side of now_, so it is running during the test.
        if (running)
            writeRankings({{"1", "board", "4", servicetest::localDate(now_ - 3600),
                            servicetest::localDate(now_ + 3600), servicetest::localDate(now_ + 7200), ""}});
        // The ranking is written before the manager is destroyed and started again, so that the
        // new services come up with it.
        GameManager::destroy();
        start();
        editPlayer([](PlayerEntity& p) { p.tutorial_phase = TutorialService::kPhaseFinished; });
        GameManager::getInstance()->getTutorialSvc()->updatePhase();
        ASSERT_EQ(GameManager::getInstance()->getRankingSvc()->getCurrentMode() == 0, running);
        build(row(2, 5));
        drag(pathThrough(1, 5));
        seconds(2.5f);
        // One id is kept per digested orb, repeats included; the round brackets make five entries
        // of kind 2.
        EXPECT_EQ(field_->getRankingFoodIds(), running ? std::vector<int>(5, 2) : std::vector<int>{});
        for (OrbFood* o : held_) o->release();
        held_.clear();
    }
}

}  // namespace
}  // namespace digesttest
