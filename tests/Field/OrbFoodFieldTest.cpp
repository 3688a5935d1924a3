// The digestion field's build, refill, gravity, fever orbs, write-back and physics.
#include <cmath>
#include <limits>

#include "Field/DigestWorld.h"
#include "Field/DrawLine.h"
#include "Service/DigestService.h"
#include "Utils/QVUtils.h"

namespace digesttest {
namespace {

// Builds digestion fields from stored records and checks what lands on the field, what waits and
// what is written back. Records move between three places: the service's list, the orbs on the
// field (at most sixty when built or refilled) and the field's waiting list. Tests that need other
// parameters write them and call start() again before buildField(). Frames are then stepped to
// watch gravity, the chain line and the physics. Values that are not a number or infinite are fed
// in as places, tilt and fever time to check that they are replaced or refused.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

class DigestFieldTest : public DigestWorld {
protected:
    void SetUp() override {
        DigestWorld::SetUp();
        if (HasFatalFailure()) return;
        start();
    }

    // n records of kind 1 spread over the bowl (no two at one place).
    static std::vector<PlayerMogEntity> spread(int n) {
        std::vector<std::pair<int, engine::Vec2>> mogs;
        // Six orbs to a line, 90 points apart both ways, with the kinds running 1, 2, 3 and round
        // again: i = 7 gives kind 2 at (150, 390).
        for (int i = 0; i < n; ++i)
            mogs.push_back({1 + i % 3, engine::Vec2(60.f + 90.f * (i % 6), 300.f + 90.f * (i / 6))});
        return records(mogs);
    }

    // The five drop heights run from 1136 + 568 / 6, about 1230.7, up to about 1609.3. x is
    // compared exactly because it is a plain 320, while y gets a small tolerance for the rounding
    // in the division. A place that is not a number fails the test.
    static bool isDropPoint(const engine::Vec2& p) {
        if (p.x != 320.f) return false;
        for (int k = 1; k <= 5; ++k)
            if (std::fabs(p.y - (1136.f + 568.f * k / 6.f)) < 1e-3f) return true;
        return false;
    }
};

TEST_F(DigestFieldTest, SeventyFiveRecordsGiveSixtyOrbsAndFifteenWaitingInOrder) {
    setMogs(spread(75));
    ASSERT_NE(buildField(), nullptr);
    std::vector<OrbFood*> all = orbs();
    // Fatal on purpose, as the loop below indexes sixty orbs.
    ASSERT_EQ(all.size(), 60u);
    for (int i = 0; i < 60; ++i) {
        EXPECT_EQ(all[i]->getId(), i + 1);
        EXPECT_EQ(all[i]->getTag(), all[i]->getFoodId());
        EXPECT_EQ(engine::getPhysicsBody(all[i])->getTag(), 1);
    }
    // The overflow keeps the order of the records, so the refill can later take it from the front.
    std::vector<int> expected;
    for (int id = 61; id <= 75; ++id) expected.push_back(id);
    EXPECT_EQ(ids(field_->getLastMogList()), expected);
    // The orbs are at 1, the chain line at 2 and the wall at 3, so the line is drawn over the orbs
    // and the wall over both.
    EXPECT_EQ(field_->getOrbLayer()->getLocalZOrder(), 1);
    ASSERT_NE(field_->getChildByTag(OrbFoodField::kWallTag), nullptr);
    EXPECT_EQ(field_->getChildByTag(OrbFoodField::kWallTag)->getLocalZOrder(), 3);
}

TEST_F(DigestFieldTest, StoredPlaceOutsideTheWallsOrNotANumberBecomesTheDropPoint) {
    // The edges themselves count as inside: x from -20 to 660 and y from 0 to 4544. One point
    // further, or a single bad coordinate, sends the orb to a drop point.
    struct Case {
        float x, y;
        bool kept;
    } cases[] = {{100, 500, true},   {-20, 0, true},     {660, 4544, true}, {kNaN, 500, false},
                 {100, kNaN, false}, {kInf, 500, false}, {-21, 500, false}, {661, 500, false},
                 {100, -1, false},   {100, 4545, false}};
    std::vector<std::pair<int, engine::Vec2>> mogs;
    for (const Case& c : cases) mogs.push_back({1, engine::Vec2(c.x, c.y)});
    setMogs(records(mogs));
    ASSERT_NE(buildField(true), nullptr);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        OrbFood* orb = orbWithId(static_cast<int>(i) + 1);
        ASSERT_NE(orb, nullptr);
        if (cases[i].kept)
            EXPECT_EQ(orb->getPosition(), engine::Vec2(cases[i].x, cases[i].y)) << i;
        else
            EXPECT_TRUE(isDropPoint(orb->getPosition()))
                << i << " at " << orb->getPosition().x << "," << orb->getPosition().y;
    }
}

TEST_F(DigestFieldTest, RefillTopsTheFieldUpToSixty) {
    // Room is sixty less the orbs on the field: 20 orbs leave room for 40 of the 50 waiting.
    // Digesting orbs still take up their place, so 60 with 3 digesting admit nobody, and a short
    // list simply runs out.
    struct Case {
        int onField, waiting, digesting, added, left;
    } cases[] = {{20, 50, 0, 40, 10}, {60, 5, 0, 0, 5}, {60, 5, 3, 0, 5}, {0, 3, 0, 3, 0}};
    for (const Case& c : cases) {
        setMogs(spread(c.onField));
        ASSERT_NE(buildField(true), nullptr);
        std::vector<PlayerMogEntity> waiting = spread(c.waiting);
        // Keeps the waiting ids clear of those on the field, so orb 1001 is surely the first that
        // came in.
        for (auto& r : waiting) r.id += 1000;
        // The first waiting record has a bad place, to check that the refill repairs places as the
        // build does.
        waiting.front().position_x = kNaN;
        field_->setLastMogList(waiting);
        std::vector<OrbFood*> all = orbs();
        for (int i = 0; i < c.digesting; ++i) all[i]->brokenOrbFood(1);
        field_->addLastOrbs();
        EXPECT_EQ(static_cast<int>(orbs().size()), c.onField + c.added) << c.onField;
        ASSERT_EQ(static_cast<int>(field_->getLastMogList().size()), c.left) << c.onField;
        // Records are taken from the front, so the first one left is the one after those added:
        // with 40 added it is index 40, id 1041.
        if (c.left > 0) EXPECT_EQ(field_->getLastMogList().front().id, waiting[c.added].id);
        if (c.added > 0)
            EXPECT_TRUE(isDropPoint(orbWithId(1001)->getPosition())) << "not a number: drop point";
    }
}

TEST_F(DigestFieldTest, GravityFollowsTheTiltEveryFrame) {
    DigestParams p;
    p.deviceAccel = 10;
    p.gravity = 980;
    writeDigest(p);
    start();
    accel_ = 0.5f;
    ASSERT_NE(buildField(), nullptr);
    // Sideways gravity is tilt times device acceleration, 0.5 * 10 = 5, and it must already hold
    // before the first frame is stepped.
    EXPECT_EQ(field_->getPhysicsWorld()->getGravity(), engine::Vec2(5, -980));
    accel_ = -1.f;
    steps(1);
    EXPECT_EQ(field_->getPhysicsWorld()->getGravity(), engine::Vec2(-10, -980));
    // A reading that is not a number counts as zero tilt; multiplied through, it would spoil the
    // gravity and with it each orb's motion.
    accel_ = NAN;
    steps(1);
    EXPECT_EQ(field_->getPhysicsWorld()->getGravity(), engine::Vec2(0, -980)) << "no reading: no tilt";
}

TEST_F(DigestFieldTest, PhysicsSpeedIsTakenUnlessNegative) {
    struct Case {
        float speed, world;
    } cases[] = {{2.f, 2.f}, {0.f, 0.f}, {-1.f, 1.f}};
    // Zero is a real setting and stops the world, so only a negative speed falls back to 1.
    for (const Case& c : cases) {
        DigestParams p;
        p.physicsSpeed = c.speed;
        writeDigest(p);
        start();
        ASSERT_NE(buildField(), nullptr);
        EXPECT_FLOAT_EQ(field_->getPhysicsWorld()->getSpeed(), c.world) << c.speed;
    }
}

TEST_F(DigestFieldTest, FeverOrbCountIsGuarded) {
    struct Case {
        float feverTime, interval;
        // The count is the whole intervals that fit, plus one for the start: 10 / 3 gives 3 + 1 =
        // 4, and 0 / 3 still gives 1. An interval of 1e-9 would ask for ten billion, more than an
        // int can hold, so the cap must act before the conversion. A useless interval, time or cap
        // gives 0.
        int cap, count;
    } cases[] = {{10, 3, 60, 4},      {9, 3, 60, 4},   {0, 3, 60, 1}, {10, 0, 60, 0}, {10, -1, 60, 0},
                 {10, 1e-9f, 60, 60}, {NAN, 3, 60, 0}, {10, 3, 0, 0}, {-9, 3, 60, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(OrbFoodField::feverOrbCount(c.feverTime, c.interval, c.cap), c.count)
            << c.feverTime << " / " << c.interval;
}

TEST_F(DigestFieldTest, FeverPlanDrawsSpecialsByPercent) {
    // special percent 10: the first orb is special when its whole percent r1 is 10 or less;
    // a silver percent of 100 makes every special silver, -1 every special bronze
    struct Case {
        int r1;
        float silverPercent;
        int kind;
    } cases[] = {{10, 100, kSilver}, {10, -1, kBronze}, {0, 100, kSilver}, {11, 100, 1}, {99, -1, 1}};
    // The limit is inclusive: with a special percent of 10 a draw of 10 is special and 11 is not.
    // An ordinary orb gets kind 1, the grade's food.
    for (const Case& c : cases) {
        DigestParams p;
        p.feverSpecial = 10;
        p.feverSilver = c.silverPercent;
        writeDigest(p);
        start();
        setMogs(spread(3));
        ASSERT_NE(buildField(), nullptr);
        // Seeding comes right before the plan is drawn, because any random draw in between would
        // use up the prepared percent.
        servicetest::seedForPercent(c.r1);
        field_->initFeverOrbs();
        const std::vector<int> planned = field_->getFeverOrbIds();
        ASSERT_EQ(planned.size(), 4u) << "10 s / 3 s + 1";
        // Only the first draw is fixed by the seed, so the kind is checked for the first orb
        // alone; the rest are checked just for not being gold.
        EXPECT_EQ(planned.front(), c.kind) << c.r1;
        for (int kind : planned) EXPECT_NE(kind, kGold) << "gold never comes from a fever";
    }
}

TEST_F(DigestFieldTest, NoFeverOrbsOnceTheServiceHoldsTheMaximum) {
    GivingFoodParams giving;
    giving.gold = kGold;
    giving.silver = kSilver;
    giving.bronze = kBronze;
    giving.foodMogMax = 10;
    writeGivingFoodParameter(giving);
    start();
    // Ten records meet the maximum of ten exactly, so there is no room for even one more.
    setMogs(spread(10));
    ASSERT_NE(buildField(), nullptr);
    field_->initFeverOrbs();
    EXPECT_TRUE(field_->getFeverOrbIds().empty());
    // An empty plan alone would not stop this call, as it would then draw a kind from the grade;
    // the maximum has to be checked here as well.
    field_->addFeverOrb();
    EXPECT_EQ(GameManager::getInstance()->getOrbSvc()->getOrbList().size(), 10u);
    EXPECT_EQ(orbs().size(), 10u);
}

TEST_F(DigestFieldTest, FeverOrbDropsInAtOnceWithTheLastPlannedKindOrAGradeDraw) {
    setMogs(spread(5));
    ASSERT_NE(buildField(), nullptr);
    // The plan is used up from its end, so silver drops first and bronze stays for the next call.
    field_->setFeverOrbIds({kBronze, kSilver});
    field_->addFeverOrb();
    ASSERT_EQ(orbs().size(), 6u);
    EXPECT_EQ(orbs().back()->getFoodId(), kSilver);
    EXPECT_TRUE(isDropPoint(orbs().back()->getPosition()));
    EXPECT_EQ(field_->getFeverOrbIds(), std::vector<int>{kBronze});
    field_->setFeverOrbIds({});
    field_->addFeverOrb();
    EXPECT_EQ(orbs().back()->getFoodId(), 1) << "the grade's food";
    // Five records plus two fever orbs: each drop is also entered in the service, and neither
    // passes through the waiting list.
    EXPECT_EQ(GameManager::getInstance()->getOrbSvc()->getOrbList().size(), 7u);
    EXPECT_TRUE(field_->getLastMogList().empty());
}

TEST_F(DigestFieldTest, WriteBackKeepsOrderAndRenumbers) {
    std::vector<PlayerMogEntity> list = spread(63);
    // Sixty orbs go onto the field and three records wait, so index 61 is the second of the
    // waiting ones.
    list[61].position_y = kNaN;
    setMogs(list);
    ASSERT_NE(buildField(true), nullptr);
    // Orb 2 was built from the record at index 1, so its new place must come back in out[1].
    orbWithId(2)->setPosition(engine::Vec2(111, 222));
    steps(1);
    field_->updateOrbsInfo();
    const std::vector<PlayerMogEntity> out = GameManager::getInstance()->getOrbSvc()->getOrbList();
    ASSERT_EQ(out.size(), 63u);
    for (int i = 0; i < 63; ++i) {
        // The ids went in as 1 to 63 and come back as 0 to 62, so an old id cannot be used to find
        // a record after the write-back.
        EXPECT_EQ(out[i].id, i) << "ids 0, 1, 2, ... in list order";
        EXPECT_EQ(out[i].mog_id, list[i].mog_id);
    }
    EXPECT_FLOAT_EQ(out[1].position_x, 111);
    EXPECT_FLOAT_EQ(out[1].position_y, 222);
    EXPECT_TRUE(std::isfinite(out[61].position_y));
    // The stored x was a good 150, yet it becomes 320 as well: one bad coordinate replaces the
    // whole place. The next record has a good place and keeps its x of 240.
    EXPECT_FLOAT_EQ(out[61].position_x, 320) << "a waiting place that is not a number: the drop point";
    EXPECT_FLOAT_EQ(out[62].position_x, list[62].position_x);
}

TEST_F(DigestFieldTest, LineIsRebuiltEveryFrameAndDrawsNothingWithoutAChain) {
    setMogs(spread(3));
    ASSERT_NE(buildField(), nullptr);
    // Over ten frames, lines that were not taken away would pile up well past the two allowed
    // below.
    steps(10);
    int lines = 0;
    for (engine::Node* child : field_->getChildren())
        if (child->getTag() == OrbFoodField::kLineTag) {
            ++lines;
            EXPECT_TRUE(child->getChildren().empty());
            EXPECT_EQ(child->getLocalZOrder(), 2);
        }
    EXPECT_GE(lines, 1);
    EXPECT_LE(lines, 2) << "each frame's line goes at the next action step";
}

// New mogs all start at x = W / 2 on five heights: coincident circles must stay numbers.
TEST_F(DigestFieldTest, SixtyOrbsDroppedOnFiveHeightsStayInTheBowlTiltedBothWays) {
    for (float tilt : {-1.f, 1.f, 0.f}) {
        std::vector<PlayerMogEntity> list;
        for (int i = 0; i < 60; ++i) {
            PlayerMogEntity r;
            r.id = i + 1;
            r.mog_id = (i % 7 == 0) ? kSilver : 1 + i % 3;
            // These are the heights isDropPoint() accepts. Sixty orbs on five heights put twelve
            // at each point, so many pairs begin with no distance between them and no direction in
            // which to push them apart.
            const engine::Vec2 drop(320.f, 1136.f + 568.f * (1 + i % 5) / 6.f);
            r.position_x = drop.x;
            r.position_y = drop.y;
            list.push_back(r);
        }
        setMogs(list);
        // Set before the field is built, so that the tilt acts from the start.
        accel_ = tilt;
        ASSERT_NE(buildField(), nullptr);
        for (int frame = 0; frame < 600; ++frame) {
            steps(1);
            // Checks once every 60 frames, at 59, 119 and so on up to 599, ten times per tilt.
            if (frame % 60 != 59) continue;
            for (OrbFood* orb : orbs()) {
                const engine::Vec2 p = orb->getPosition();
                // Looks for numbers first, so that a broken position is reported as such and not
                // as an orb outside the walls.
                ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y))
                    << "tilt " << tilt << " frame " << frame;
                ASSERT_TRUE(OrbFoodField::isInsideField(p.x, p.y))
                    << "tilt " << tilt << " frame " << frame << " at " << p.x << "," << p.y;
            }
        }
        // Each orb starts above 1136, so being below it at the end shows that it really fell in.
        if (tilt == 0.f)
            for (OrbFood* orb : orbs()) EXPECT_LT(orb->getPosition().y, 1136.f) << "settled in the bowl";
        EXPECT_EQ(orbs().size(), 60u);
    }
}

}  // namespace
}  // namespace digesttest
