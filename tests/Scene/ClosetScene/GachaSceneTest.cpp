// The gacha screen: the show step by step with the scene file's timelines, the shaking sound
// that stops at the tap, the one tap taken, and the popup's two ways out, neither of which
// saves.
#include "Scene/GachaScene.h"

#include <cmath>
#include <string>
#include <vector>

#include "ClosetSceneTestSupport.h"
#include "Csb/CSGacha.h"
#include "Csb/CSGivingFoodBannerArea.h"
#include "Csb/CSPopupCostumeGet.h"
#include "Service/CostumeService.h"

namespace {

// Plays the gacha show from the state that a finished draw leaves and checks each stage, the
// sounds and both ways out. SetUp gives and saves costume 10 before it creates the scene. The
// tests then move from animation to animation with finishCurrent(), which works out the number of
// ticks from the timeline now playing, so a stage must have started before its length can be asked
// for. tapPanel() sends the player's tap, and the show waits for it only in "tap_loop".
class GachaSceneTest : public closetscenetest::ScreenWorld {
protected:
    static constexpr int kDrawn = 10;

    void SetUp() override {
        ScreenWorld::SetUp();
        if (HasFatalFailure()) return;
        // what the closet's draw leaves behind
        gm_->getCostumeSvc()->setSavedGachaCostumeId(kDrawn);
        // The costume is owned and saved before the scene exists, so later differences between
        // memory and database come from the scene and not from the draw.
        gm_->getCostumeSvc()->updateGetCostumeList(kDrawn);
        ASSERT_EQ(gm_->savePlayerData(), 0);
        testjvm::reset();
        gachaScene_ = GachaScene::createScene();
        run(gachaScene_);
        ASSERT_NE(gachaScene_->getCSGacha(), nullptr);
        gacha_ = gachaScene_->getCSGacha();
        engine::Log::instance().clear();
    }

    // Ticks until the animation now playing has reached its last frame.
    int ticksOfCurrent() {
        engine::ui::ActionTimeline* t = timelineOf(gacha_);
        // With no timeline the length counts as 0, and finishCurrent() then runs just its two
        // extra ticks.
        if (t == nullptr) return 0;
        const float seconds = static_cast<float>(t->getEndFrame() - t->getStartFrame()) / t->getFrameRate();
        // Rounds up, so that a part of a tick still counts as a whole one. The small amount taken
        // off keeps float error from adding a tick: 15.00001 gives 15, while 15.2 gives 16.
        return static_cast<int>(std::ceil(seconds / kTick - 1e-4f));
    }
    // Plays the current animation to its end and lets the next one start.
    void finishCurrent() { steps(ticksOfCurrent() + 2); }
    void tapPanel() {
        engine::ui::Widget* panel = gacha_->getTouchPanel();
        ASSERT_NE(panel, nullptr);
        const bool shown = panel->isVisible();
        panel->setVisible(true);  // a tap where the panel lies, shown or not
        // The position is worked out while the panel is made visible, and the panel's own state is
        // put back before the tap. The screen therefore gets the tap in its true state, and a tap
        // on a hidden panel really tests that it is ignored.
        const engine::Vec2 p = panel->convertToWorldSpace(engine::Vec2(320.f, 600.f));
        panel->setVisible(shown);
        tap(p.x, p.y);
    }
    // Works only from the start of the show: the first call ends "start", the second ends
    // "tap_in", and "tap_loop" is then playing and ready for the tap.
    void toTheLoop() {
        finishCurrent();  // "start"
        finishCurrent();  // "tap_in"
    }

    GachaScene* gachaScene_ = nullptr;
    CSGacha* gacha_ = nullptr;
};

TEST_F(GachaSceneTest, BuiltWithTheDrawnCostume) {
    EXPECT_EQ(gacha_->getLocalZOrder(), GachaScene::kGachaZ);
    ASSERT_NE(gachaScene_->getCSGivingFoodBannerArea(), nullptr);
    EXPECT_EQ(gachaScene_->getCSGivingFoodBannerArea()->getLocalZOrder(), GachaScene::kBannerAreaZ);
    ASSERT_NE(gacha_->getCSCommonChara(), nullptr);
    EXPECT_EQ(gacha_->getCSCommonChara()->getCostumeId(), kDrawn);
    EXPECT_FALSE(at(gacha_, {"sd_chara", "sd_chara_01"})->isVisible());
    ASSERT_NE(gacha_->getCSPopupCostumeGet(), nullptr);
    EXPECT_EQ(gacha_->getCSPopupCostumeGet()->getParent(), at(gacha_, {"popup_get"}));
    // This layer must not take touches, or it could swallow a tap meant for the panel.
    EXPECT_FALSE(dynamic_cast<engine::ui::Widget*>(at(gacha_, {"black_fade"}))->isTouchEnabled());
    EXPECT_EQ(animationOf(gacha_), "start");
}

TEST_F(GachaSceneTest, TheShowStepByStep) {
    // The counts are of effects still held, not of all that were ever played: the shaking goes
    // from 1 in the loop back to 0 after the tap.
    struct Stage {
        const char* animation;
        bool panelShown;
        std::size_t shaking, release, open;  // effects held
    };
    auto expectStage = [this](const Stage& s) {
        EXPECT_EQ(animationOf(gacha_), s.animation);
        EXPECT_EQ(gacha_->getTouchPanel()->isVisible(), s.panelShown) << s.animation;
        EXPECT_EQ(effectsEndingWith("se_gacha_shake.mp3"), s.shaking) << s.animation;
        EXPECT_EQ(effectsEndingWith("se_new_release.mp3"), s.release) << s.animation;
        EXPECT_EQ(effectsEndingWith("se_gacha_open.mp3"), s.open) << s.animation;
    };
    engine::AudioEngine::getInstance()->reset();
    expectStage({"start", false, 0, 0, 0});
    tapPanel();  // before the loop: nothing
    finishCurrent();
    expectStage({"tap_in", false, 0, 0, 0});
    finishCurrent();
    expectStage({"tap_loop", true, 1, 0, 0});
    steps(90);  // the loop waits for the player
    expectStage({"tap_loop", true, 1, 0, 0});

    tapPanel();
    steps(1);
    // the shaking stops at the tap
    expectStage({"preparation", false, 0, 1, 0});
    EXPECT_FALSE(at(gacha_, {"popup_get"})->isVisible());
    tapPanel();  // a second tap is not taken
    steps(1);
    expectStage({"preparation", false, 0, 1, 0});

    finishCurrent();
    EXPECT_EQ(animationOf(gacha_), "result");
    EXPECT_EQ(effectsEndingWith("se_gacha_open.mp3"), 1u);
    finishCurrent();
    EXPECT_EQ(animationOf(gacha_), "effect_loop");
    EXPECT_TRUE(at(gacha_, {"popup_get"})->isVisible());
    // The popup plays an animation of its own, which gets two more ticks to start after its node
    // is shown.
    steps(2);
    EXPECT_EQ(animationOf(gacha_->getCSPopupCostumeGet()), "in");
}

TEST_F(GachaSceneTest, CharacterFadesAfterTheResultStarts) {
    toTheLoop();
    tapPanel();
    steps(1);
    finishCurrent();  // "preparation"
    ASSERT_EQ(animationOf(gacha_), "result");
    engine::Node* base = at(gacha_->getCSCommonChara(), {"base"});
    ASSERT_NE(base, nullptr);
    const std::uint8_t before = base->getOpacity();
    // finishCurrent() may already have run two ticks into "result", so two are taken off to stay
    // inside the wait of 1.5 seconds.
    steps(static_cast<int>(1.5f / kTick) - 2);
    EXPECT_EQ(base->getOpacity(), before);  // still waiting
    // The four extra ticks make up for the two taken off and for rounding, so the fade of about
    // 0.34 seconds is over when the opacity is read.
    steps(static_cast<int>(0.34f / kTick) + 4);
    EXPECT_EQ(base->getOpacity(), 0);
}

TEST_F(GachaSceneTest, PopupWaysOutSaveNothing) {
    struct Case {
        bool dress;
        const char* nextScreen;
        int wearing;
    } cases[] = {{true, "GivingFoodScene", kDrawn}, {false, "ClosetScene", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nextScreen);
        // The first round has latched its scene for the move, so the second needs a new one. It
        // also puts costume 1 back on in memory, because the first round left the drawn costume
        // worn there.
        if (!c.dress) {
            gachaScene_ = GachaScene::createScene();
            run(gachaScene_);
            gacha_ = gachaScene_->getCSGacha();
            editPlayer([](PlayerEntity& p) { p.equipment_costume_id = 1; });
        }
        toTheLoop();
        tapPanel();
        steps(1);
        finishCurrent();
        finishCurrent();
        steps(20);  // the popup's "in"
        engine::Log::instance().clear();
        testjvm::reset();
        CSPopupCostumeGet* popup = gacha_->getCSPopupCostumeGet();
        tapNode(popup->getButton(c.dress ? 0 : 1));
        ButtonVane::initBtn();
        EXPECT_TRUE(logged(std::string("[GachaScene] next screen: ") + c.nextScreen));
        EXPECT_TRUE(gachaScene_->isMoveLatched());
        EXPECT_EQ(gm_->getPlayerEntity().equipment_costume_id, c.wearing);
        // Holds in both rounds: the dressing changes memory to 10, and the stored row keeps the 1
        // saved during set-up.
        EXPECT_EQ(storedPlayer().equipment_costume_id, 1);
        EXPECT_EQ(javaCalls("sendEvent|costume").size(), c.dress ? 1u : 0u);
        // Lets the move to the next screen run before another gacha scene replaces it.
        steps(40);
    }
}

}  // namespace
