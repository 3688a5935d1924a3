// The digestion screen's scene-file widgets: the cut-in's food pictures, the orb's hint light,
// the balloon's chain flag and the footer's button in the tutorial.
#include "Csb/CSDigestCharaBalloon.h"
#include "Csb/CSDigestFeverCutin.h"
#include "Csb/CSDigestFooter.h"
#include "Csb/CSDigestLayers.h"
#include "Field/DigestWorld.h"
#include "Service/TutorialService.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"

namespace digesttest {
namespace {

// Builds the digestion screen's widgets from their scene files and checks the pictures, blend
// modes, flags and buttons they end up with. The fixture writes the food and grade tables before
// start(), then runs a scene so that steps() can move animations on tick by tick. A test that
// needs other master data rewrites the table and calls start() again before it creates its widget,
// while tutorial cases change the player through setPhase().
class DigestWidgetsTest : public DigestWorld {
protected:
    void SetUp() override {
        DigestWorld::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the rest would run on a half-built world.
        if (HasFatalFailure()) return;
        // two foods: the grade's draw gives food 2 only
        servicetest::writeMaster<FoodEntity>("food", {{"id", 'k'}, {"food_image", 't'}},
                                             {{"1", "food_01.png"}, {"2", "food_02.png"}});
        writeGradesWithFood(2);
        start();
        scene_ = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene_);
        steps(1);
    }

    // Writes a single grade, id 0, whose one food slot has 100 percent, so the draw can only give
    // this food. The id need not exist in the food table: 77 is passed on purpose to get a food
    // without a row.
    static void writeGradesWithFood(int food) {
        servicetest::writeMaster<GradeEntity>("grade",
                                              {{"id", 'k'},
                                               {"upgrade_calory", 'i'},
                                               {"generate_food_id_1", 'i'},
                                               {"generate_food_percent_1", 'r'}},
                                              {{"0", "1000", std::to_string(food), "100"}});
    }

    // Changes the stored phase first and then has the tutorial service update from it. Call it
    // before creating the widget under test.
    void setPhase(int phase) {
        editPlayer([phase](PlayerEntity& p) { p.tutorial_phase = phase; });
        GameManager::getInstance()->getTutorialSvc()->updatePhase();
    }

    engine::Scene* scene_ = nullptr;
};

TEST_F(DigestWidgetsTest, CutinShowsFourteenFoodsOfTheGrade) {
    CSDigestFeverCutin* cutin = CSDigestFeverCutin::create();
    ASSERT_NE(cutin, nullptr);
    auto* reference = engine::Sprite::create("food/food_02.png");
    ASSERT_NE(reference, nullptr);
    for (int i = 1; i <= CSDigestFeverCutin::kItems; ++i) {
        auto* item = dynamic_cast<engine::Sprite*>(cutin->getItem(i));
        ASSERT_NE(item, nullptr) << i;
        // Comparing texture pointers works because sprites made from the same file share one
        // cached texture.
        EXPECT_EQ(item->getTexture(), reference->getTexture()) << i;
    }
}

TEST_F(DigestWidgetsTest, CutinSlotOfAFoodWithoutARowKeepsItsPicture) {
    writeGradesWithFood(77);
    start();
    CSDigestFeverCutin* cutin = CSDigestFeverCutin::create();
    ASSERT_NE(cutin, nullptr);
    auto* item = dynamic_cast<engine::Sprite*>(cutin->getItem(13));
    ASSERT_NE(item, nullptr);
    auto* food = engine::Sprite::create("food/food_01.png");
    EXPECT_NE(item->getTexture(), food->getTexture());
}

TEST_F(DigestWidgetsTest, OrbLightsUpAsAHint) {
    CSDigestOrb* orb = CSDigestOrb::create();
    ASSERT_NE(orb, nullptr);
    auto* picture = dynamic_cast<engine::Sprite*>(orb->getPicture());
    ASSERT_NE(picture, nullptr);
    orb->playNavigationOn();
    EXPECT_EQ(picture->getBlendFunc(), engine::BlendFunc::additive());
    orb->playNavigationOff();
    EXPECT_EQ(picture->getBlendFunc(), engine::BlendFunc::alphaPremultiplied());
    // The new picture goes onto the same sprite, so the pointer taken before the call still serves
    // for the check.
    orb->changeImage("tum/mog_03.png");
    auto* mog = engine::Sprite::create("tum/mog_03.png");
    EXPECT_EQ(picture->getTexture(), mog->getTexture());
}

// The flag reads true while no chain is showing. A chain of 4 leaves it true, a chain of 5 clears
// it at once, and playChainOut() brings it back only when the closing animation has ended,
// although the state is already hidden by then.
TEST_F(DigestWidgetsTest, BalloonFlagStaysOffUntilItsOutHasEnded) {
    CSDigestCharaBalloon* balloon = CSDigestCharaBalloon::create();
    ASSERT_NE(balloon, nullptr);
    // Only a node in the running scene gets ticks, so the balloon has to be added before steps()
    // can move its animations.
    scene_->addChild(balloon);
    EXPECT_FALSE(balloon->isVisible());
    EXPECT_EQ(balloon->getState(), CSDigestCharaBalloon::kStateHidden);
    balloon->playChain(4);
    steps(2);
    EXPECT_FALSE(balloon->isVisible()) << "one short of the minimum";
    EXPECT_TRUE(balloon->getIsChainBalloon());
    balloon->playChain(5);
    EXPECT_FALSE(balloon->getIsChainBalloon());
    EXPECT_EQ(balloon->getState(), CSDigestCharaBalloon::kStateChain);
    steps(12);
    balloon->playChainOut();
    EXPECT_EQ(balloon->getState(), CSDigestCharaBalloon::kStateHidden);
    steps(5);
    EXPECT_FALSE(balloon->getIsChainBalloon()) << "combo_out still playing";
    // Fifteen ticks after playChainOut() in all, half a second at 30 per second: 5 are too few for
    // the closing animation, 15 are enough.
    steps(10);
    EXPECT_TRUE(balloon->getIsChainBalloon());
}

TEST_F(DigestWidgetsTest, FooterButtonFollowsTheTutorial) {
    struct Case {
        int phase;
        bool enabled;
    } cases[] = {{2, false}, {9, false}, {10, true}};
    for (const Case& c : cases) {
        setPhase(c.phase);
        CSDigestFooter* footer = CSDigestFooter::create();
        ASSERT_NE(footer, nullptr);
        ASSERT_NE(footer->getBtnGivingFood(), nullptr);
        EXPECT_EQ(footer->getBtnGivingFood()->isEnabled(), c.enabled) << c.phase;
        // Asking for the button must not override the tutorial lock: in phase 9 it stays disabled
        // after this call, in phase 10 it stays enabled.
        footer->setGivingFoodEnabled(true);
        EXPECT_EQ(footer->getBtnGivingFood()->isEnabled(), c.enabled) << c.phase;
        ASSERT_NE(footer->getCharaBalloon(), nullptr);
        ASSERT_NE(footer->getDigestFeverBtn(), nullptr);
        EXPECT_FALSE(footer->findNode({"btn_shuffle", "sd_chara", "sd_chara_01"})->isVisible());
        int taps = 0;
        footer->setOnTapGivingFoodCB([&taps] { ++taps; });
        // The handler is called directly, past the button, so the callback counts one tap even in
        // phases 2 and 9 where the button is disabled.
        footer->onTapGivingFood(nullptr, engine::ui::Widget::TouchEventType::Ended);
        EXPECT_EQ(taps, 1);
    }
}

}  // namespace
}  // namespace digesttest
