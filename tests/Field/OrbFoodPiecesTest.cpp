// The orb, chain-line, fever-button and wall pieces of the digestion field.
#include <cmath>

#include "Base/create_func.h"
#include "Csb/CSDigestFeverCutin.h"
#include "Field/DigestFeverBtn.h"
#include "Field/DigestWorld.h"
#include "Field/DrawLine.h"
#include "Field/GorbleWall.h"
#include "Service/DigestService.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/ui/ProgressTimer.h"

namespace digesttest {
namespace {

// Brings up a running digest world before each test, so that orbs, lines and buttons are built on
// the services and the screen they read from.
class OrbPiecesTest : public DigestWorld {
protected:
    void SetUp() override {
        DigestWorld::SetUp();
        // A fatal assertion inside DigestWorld::SetUp only returns from that function, so control
        // comes back here even after a failure. Without this check start() would run on a world
        // that is only half built.
        if (HasFatalFailure()) return;
        start();
    }
};

// The expected body radius is half the unscaled width: 100 gives 50, 84 gives 42 and 80 gives 40.
// The scale plays no part in it. Kind 3 stands for the kinds without a size of their own and
// shares its numbers with kGold.
TEST_F(OrbPiecesTest, SizeScaleAndBodyRadiusFollowTheKind) {
    struct Case {
        int kind;
        float width, scale, radius;
    } cases[] = {{kSilver, 100.f, 1.43f, 50.f},
                 {kBronze, 84.f, 1.1f, 42.f},
                 {kGold, 80.f, 1.1f, 40.f},
                 {3, 80.f, 1.1f, 40.f}};
    for (const Case& c : cases) {
        int id = 7, kind = c.kind;
        OrbFood* orb = create_func<OrbFood>::create(id, kind);
        ASSERT_NE(orb, nullptr);
        engine::PhysicsBody* body = engine::getPhysicsBody(orb);
        ASSERT_NE(body, nullptr);
        EXPECT_FLOAT_EQ(orb->getWidth(), c.width) << c.kind;
        EXPECT_FLOAT_EQ(orb->getScale(), c.scale) << c.kind;
        ASSERT_NE(body->getFirstShape(), nullptr);
        EXPECT_FLOAT_EQ(body->getFirstShape()->getRadius(), c.radius) << c.kind;
        EXPECT_FLOAT_EQ(body->getMass(), 4.f);
        EXPECT_FLOAT_EQ(body->getMoment(), 500.f);
        EXPECT_TRUE(body->isDynamic());
        ASSERT_NE(orb->getCSDigestOrb(), nullptr);
    }
}

// After the change the width and scale are those of an ordinary orb, while the physics shape is
// still the one made for silver. So half the width is now 40 but the radius stays 50, and neither
// may be worked out from the other.
TEST_F(OrbPiecesTest, ChangedSilverOrbReadsOrdinaryWidthButKeepsItsBody) {
    int id = 1, kind = kSilver;
    OrbFood* orb = create_func<OrbFood>::create(id, kind);
    ASSERT_NE(orb, nullptr);
    const std::size_t children = orb->getChildren().size();
    orb->changeOrb(2);
    EXPECT_EQ(orb->getFoodId(), 2);
    EXPECT_FLOAT_EQ(orb->getWidth(), 80.f);
    EXPECT_FLOAT_EQ(orb->getScale(), 1.1f);
    EXPECT_FLOAT_EQ(engine::getPhysicsBody(orb)->getFirstShape()->getRadius(), 50.f);
    EXPECT_EQ(orb->getChildren().size(), children + 1) << "a burst is added";
}

// The expected pitch is 1.0 plus 0.1 for each place after the first: index 3 gives 1.0 + 2 * 0.1 =
// 1.2 and index 5 gives 1.4.
TEST_F(OrbPiecesTest, VanishPitchRisesWithThePlaceInTheChain) {
    struct Case {
        int index;
        float pitch;
    } cases[] = {{1, 1.0f}, {3, 1.2f}, {5, 1.4f}};
    for (const Case& c : cases) {
        // The effects are counted from zero for each orb; sounds left from the case before would
        // break the check for exactly one.
        engine::AudioEngine::getInstance()->reset();
        int id = 1, kind = 2;
        OrbFood* orb = create_func<OrbFood>::create(id, kind);
        ASSERT_NE(orb, nullptr);
        orb->brokenOrbFood(c.index);
        orb->brokenOrbFood(c.index);
        const auto& effects = engine::AudioEngine::getInstance()->getState().effects;
        ASSERT_EQ(effects.size(), 1u) << "a second break does nothing";
        EXPECT_NEAR(effects[0].pitch, c.pitch, 1e-5) << c.index;
        EXPECT_NE(effects[0].path.find("se_puzzle_vanish_01.mp3"), std::string::npos);
    }
}

TEST_F(OrbPiecesTest, BrokenOrbRemovesItselfAfterItsDigestion) {
    auto* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    int id = 1, kind = 2;
    OrbFood* orb = create_func<OrbFood>::create(id, kind);
    scene->addChild(orb);
    // The orb is on the running scene by now, so the stepped frames reach it and can carry its
    // digestion forward.
    steps(1);
    orb->brokenOrbFood(1);
    steps(2);
    EXPECT_EQ(orb->getParent(), scene) << "still playing its digestion";
    seconds(0.5f);
    // The orb may already be destroyed once it has left the scene, so the check asks the scene and
    // no longer touches the orb pointer.
    EXPECT_TRUE(scene->getChildren().empty());
}

// Children of a line: segments (pictures of the line) and dots.
struct LineParts {
    std::vector<engine::Sprite*> segments;
    std::vector<ChainDot*> dots;
};

// Sorts a line's children by type and keeps their order, which the callers rely on when they match
// dot i with point i. The pointers are borrowed from the line and are good only while it lives.
LineParts partsOf(DrawLine* line) {
    LineParts parts;
    for (engine::Node* child : line->getChildren()) {
        // ChainDot is tried first, so a dot that is also a Sprite is not counted as a segment.
        if (auto* dot = dynamic_cast<ChainDot*>(child))
            parts.dots.push_back(dot);
        else if (auto* sprite = dynamic_cast<engine::Sprite*>(child))
            parts.segments.push_back(sprite);
    }
    return parts;
}

// N points give N - 1 dots, and at most N - 1 segments. In the last case the piece towards (0, 0)
// is drawn but the one leaving it is not, so four points give two segments and three dots.
TEST_F(OrbPiecesTest, LineDrawsASegmentBetweenPointsAndADotAtAllButTheLast) {
    struct Case {
        std::vector<engine::Vec2> points;
        std::size_t segments, dots;
    } cases[] = {
        {{{100, 100}, {200, 100}, {300, 200}}, 2, 2},         {{{100, 100}}, 0, 0}, {{}, 0, 0},
        {{{100, 100}, {100, 100}, {300, 100}}, 1, 2},          // zero length draws nothing
        {{{100, 100}, {200, 100}, {0, 0}, {300, 300}}, 2, 3},  // nothing is drawn from (0, 0)
    };
    for (const Case& c : cases) {
        DrawLine* line = create_func<DrawLine>::create(c.points);
        ASSERT_NE(line, nullptr);
        LineParts parts = partsOf(line);
        EXPECT_EQ(parts.segments.size(), c.segments) << c.points.size();
        EXPECT_EQ(parts.dots.size(), c.dots) << c.points.size();
        for (std::size_t i = 0; i < parts.dots.size(); ++i) {
            EXPECT_EQ(parts.dots[i]->getPosition(), c.points[i]);
            // The dots take the odd orders 3, 5, 7 and so on. The first segment is expected at 2,
            // so the first dot lies just above it.
            EXPECT_EQ(parts.dots[i]->getLocalZOrder(), static_cast<int>(2 * i + 3));
        }
        // A piece of zero length must not leave an infinite or NaN scale or angle on a sprite.
        for (engine::Sprite* s : parts.segments) {
            EXPECT_TRUE(std::isfinite(s->getScaleX()));
            EXPECT_TRUE(std::isfinite(s->getRotation()));
        }
    }
}

// Angles are in degrees and grow clockwise, with y pointing up. From (100, 100) to (200, 0) the
// line falls at 45. A line that does not fall is measured as 360 minus its angle, so the rising
// one gives 360 - 45 = 315 and the flat one 360 instead of 0.
TEST_F(OrbPiecesTest, SegmentAngleAndPlace) {
    struct Case {
        engine::Vec2 q, p;
        float rotation;
    } cases[] = {
        {{100, 100}, {200, 0}, 45.f},     // down-right
        {{100, 100}, {200, 200}, 315.f},  // up-right
        {{100, 100}, {200, 100}, 360.f},  // flat: not going down
        {{100, 100}, {0, 100}, 180.f},   {{100, 100}, {100, 0}, 90.f},
    };
    for (const Case& c : cases) {
        DrawLine::Segment segment;
        ASSERT_TRUE(DrawLine::segmentOf(c.q, c.p, &segment));
        EXPECT_NEAR(segment.rotation, c.rotation, 1e-3) << c.p.x << "," << c.p.y;
        EXPECT_FLOAT_EQ(segment.middle.x, (c.q.x + c.p.x) / 2);
        EXPECT_FLOAT_EQ(segment.middle.y, (c.q.y + c.p.y) / 2);
    }
    DrawLine::Segment none;
    // Two equal points have no direction, so the function reports false and the caller has no
    // segment to draw.
    EXPECT_FALSE(DrawLine::segmentOf({5, 5}, {5, 5}, &none));

    DrawLine* line = create_func<DrawLine>::create(std::vector<engine::Vec2>{{100, 100}, {200, 0}});
    LineParts parts = partsOf(line);
    ASSERT_EQ(parts.segments.size(), 1u);
    const float width = parts.segments[0]->getContentSize().width;
    ASSERT_GT(width, 0.f);
    // The picture is stretched along x until it spans both points: its scale times its own width
    // is the distance, sqrt(100 * 100 + 100 * 100), about 141.42.
    EXPECT_NEAR(parts.segments[0]->getScaleX() * width, std::sqrt(2.0) * 100, 1e-3);
    EXPECT_EQ(parts.segments[0]->getLocalZOrder(), 2);
}

// The gauge uses only the upper half of the timer: percent = 50 + 50 * remaining / fever time.
// With half the time left that is 50 + 25 = 75.
TEST_F(OrbPiecesTest, FeverGaugeRunsFromFullToHalf) {
    const float fever = GameManager::getInstance()->getDigestSvc()->getDigestFeverTime();
    // With a fever time of zero the three cases below would share one remaining time yet expect
    // different percentages.
    ASSERT_GT(fever, 0.f);
    DigestFeverBtn* button = DigestFeverBtn::create();
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->getFeverGauge(), nullptr);
    struct Case {
        float remaining, percent;
    } cases[] = {{0.f, 50.f}, {fever, 100.f}, {fever / 2, 75.f}};
    for (const Case& c : cases) {
        button->updateFeverGauge(c.remaining);
        EXPECT_FLOAT_EQ(button->getFeverGauge()->getPercentage(), c.percent) << c.remaining;
    }
    EXPECT_FLOAT_EQ(DigestFeverBtn::gaugePercent(3.f, 0.f), 50.f) << "no fever time, no division";
    // A remaining time that is not a number must read as an empty gauge, which is 50, and must not
    // be passed on to the timer.
    EXPECT_FLOAT_EQ(DigestFeverBtn::gaugePercent(NAN, 10.f), 50.f);
    ASSERT_NE(button->getCSDigestFeverBtnBottom(), nullptr);
    ASSERT_NE(button->getCSDigestFeverBtnTop(), nullptr);
    // The two layouts hold parts of the same names and share the work: the bottom one shows the
    // button picture and the top one the text, each with the other's part hidden.
    engine::Node* bottomParts = button->getCSDigestFeverBtnBottom()->getPartsNode();
    engine::Node* topParts = button->getCSDigestFeverBtnTop()->getPartsNode();
    EXPECT_FALSE(bottomParts->getChildByName("fever_puzzle_gauge")->isVisible());
    EXPECT_FALSE(bottomParts->getChildByName("fever_puzzle_text")->isVisible());
    EXPECT_TRUE(bottomParts->getChildByName("fever_puzzle_01")->isVisible());
    EXPECT_FALSE(topParts->getChildByName("fever_puzzle_01")->isVisible());
    EXPECT_TRUE(topParts->getChildByName("fever_puzzle_text")->isVisible());
    EXPECT_FLOAT_EQ(button->getFeverGauge()->getRotation(), 90.f);
}

TEST_F(OrbPiecesTest, WallGeometry) {
    const float w = 640, h = 1136;
    // The bowl is an arc of radius 500 around (w / 2, 5 * h / 8), here (320, 710). Its 30 points
    // go from 180 to 354 degrees in steps of 6, so point 15 is at 180 + 90 = 270 degrees and y =
    // 710 - 500 = 210.
    const std::vector<engine::Vec2> bowl = GorbleWall::bowlPoints(w, h);
    ASSERT_EQ(bowl.size(), 30u);
    EXPECT_FLOAT_EQ(bowl.front().x, w / 2 - 500);
    EXPECT_FLOAT_EQ(bowl.front().y, 5 * h / 8);
    const double last = 354 * 0.017453292519943295;
    EXPECT_FLOAT_EQ(bowl.back().x, static_cast<float>(w * 0.5 + std::cos(last) * 500));
    EXPECT_FLOAT_EQ(bowl.back().y, static_cast<float>(h * 5 * 0.125 + std::sin(last) * 500));
    // The arc stops 6 degrees short of a half circle, so its right end is about 52 points lower
    // than its left end.
    EXPECT_LT(bowl.back().y, bowl.front().y);
    EXPECT_FLOAT_EQ(bowl[15].x, 320.f) << "270 degrees is the bottom";
    EXPECT_FLOAT_EQ(bowl[15].y, 210.f);
    // The side walls stand 20 points outside the screen and reach up to four screen heights, 4544
    // here, so pieces that start above the window are still held in.
    EXPECT_EQ(GorbleWall::leftWallPoints(w, h), (std::vector<engine::Vec2>{{-20, 4 * h}, {-20, 0}}));
    EXPECT_EQ(GorbleWall::rightWallPoints(w, h), (std::vector<engine::Vec2>{{w + 20, 4 * h}, {w + 20, 0}}));

    GorbleWall* wall = GorbleWall::create();
    ASSERT_NE(wall, nullptr);
    int chains = 0;
    for (engine::Node* child : wall->getChildren()) {
        engine::PhysicsBody* body = engine::getPhysicsBody(child);
        // Children without a body are not part of the collision walls. The three counted ones are
        // the bowl and the two sides.
        if (!body) continue;
        ++chains;
        EXPECT_FALSE(body->isDynamic());
        EXPECT_EQ(body->getTag(), 0);
        ASSERT_FALSE(body->getShapes().empty());
        EXPECT_FLOAT_EQ(body->getFirstShape()->getRadius(), 5.f) << "10 points thick in all";
        EXPECT_FLOAT_EQ(body->getFirstShape()->getMaterial().friction, 1.f);
    }
    EXPECT_EQ(chains, 3);
    EXPECT_EQ(wall->getPosition(), engine::Vec2(0, 0));
}

}  // namespace
}  // namespace digesttest
