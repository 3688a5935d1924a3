// The feeding screen's ad placements: the interstitial gate at its edges, what each device
// language gets (the ad network's interstitials and native ad, or the in-feed panel), the
// tutorial holding interstitials back, and the native ad's title scroll.
#include <string>

#include <gtest/gtest.h>
#include <nend/NendStandin.h>

#include "Ad/InfeedAdNode.h"
#include "Ad/QVPopupSpanlet.h"
#include "Ad/SpanletManager.h"
#include "Csb/CSGivingFoodScene.h"
#include "Csb/CSPopupCommon.h"
#include "Field/FeedingWorld.h"
#include "Field/GivingFoodField.h"
#include "Scene/GivingFoodScene.h"
#include "Service/CommonService.h"
#include "engine/device/Device.h"
#include "engine/render/Label.h"
#include "engine/render/LayerColor.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

namespace {

using feedingtest::FeedingWorld;

// The gate gets its clock and its random draw as arguments, so each edge can be set exactly. Both
// conditions must hold: in the 50 percent rows the interval of 300 has long passed at t + 400, so
// the draw alone decides, 50 >= 50 opening the gate and 50 >= 51 keeping it shut.
TEST(InterstitialGate, ArmsStrictlyAfterTheIntervalAndAtOrBelowThePercent) {
    constexpr long t = 1000000;
    struct Case {
        float interval, percent;
        long now;
        float u;
        bool open;
    } cases[] = {
        {300.f, 100.f, t + 300, 0.f, false},  // the interval must have passed strictly
        {300.f, 100.f, t + 301, 0.f, true},
        {300.9f, 100.f, t + 301, 0.f, true},  // its integer part counts
        {300.f, 50.f, t + 400, 0.5f, true},   // percent >= u x 100
        {300.f, 50.f, t + 400, 0.51f, false},
        {0.f, 0.f, t + 1, 0.f, true},  // a zero percent still arms on a zero draw
        {0.f, 0.f, t + 1, 0.01f, false},
        {0.f, 100.f, t, 0.99f, false},  // armed this very second
    };
    // The message prints the time as an offset from t, which identifies the failing row.
    for (const Case& c : cases)
        EXPECT_EQ(GivingFoodScene::isInterstitialGateOpen(t, c.interval, c.percent, c.now, c.u), c.open)
            << c.interval << " " << c.percent << " " << (c.now - t) << " " << c.u;
}

// The narrower text takes longer: width 30 gives 20 and width 300 gives 7, so the duration does
// not grow with the width.
TEST(NativeAdScroll, DurationFollowsTheTextWidth) {
    EXPECT_FLOAT_EQ(GivingFoodScene::nativeAdScrollDuration(300.f), 7.f);
    EXPECT_FLOAT_EQ(GivingFoodScene::nativeAdScrollDuration(30.f), 20.f);
}

class FeedingAdsTest : public FeedingWorld {
protected:
    void SetUp() override {
        FeedingWorld::SetUp();
        NendStandin::reset();
        CommonService::resetAdstirVideoFlags();
    }
    void TearDown() override {
        engine::Device::setCurrentLanguage(engine::LanguageType::English);
        NendStandin::reset();
        FeedingWorld::TearDown();
    }
    // Every gate open: no interval, every percent 100.
    void writeOpenGates() {
        // An interval of 0 still needs the clock to be past the last ad, because the comparison is
        // strict. Within the same second the gate stays shut even at 100 percent, and the tests
        // below depend on that.
        servicetest::writeMaster<SystemEntity>("system",
                                               {{"id", 'k'},
                                                {"permit_server_time_diff", 'i'},
                                                {"max_daily_play_video_ad_count", 'i'},
                                                {"last_stage_grade", 'i'},
                                                {"interstitial_ad_interval", 'r'},
                                                {"interstitial_ad_launch_percent", 'r'},
                                                {"interstitial_ad_eat_percent", 'r'},
                                                {"interstitial_ad_move_percent", 'r'}},
                                               {{"1", "300", "3", "3", "0", "100", "100", "100"}});
    }
    // The language and the gates are set before the screen is created, since the screen chooses
    // its placements from them. The result may be null.
    GivingFoodScene* enter(engine::LanguageType language, int phase) {
        engine::Device::setCurrentLanguage(language);
        writeOpenGates();
        startAt(phase);
        GivingFoodScene* screen = GivingFoodScene::createScene();
        if (screen) runScene(screen);
        return screen;
    }
};

// Japanese gets both the interstitial and the native ad from the network. Chinese and English get
// the in-feed panel, and of these two only English has an interstitial shown through the network,
// with none created there first.
TEST_F(FeedingAdsTest, EachLanguageGetsItsPlacements) {
    struct Case {
        const char* name;
        engine::LanguageType language;
        bool nend;           // interstitials created and the native ad through the ad network
        int nendShows;       // launch interstitial shown through the ad network
        bool launchedAfter;  // the common service's launch flag after the decision
    } cases[] = {
        {"Japanese", engine::LanguageType::Japanese, true, 1, false},
        {"Chinese", engine::LanguageType::Chinese, false, 0, true},
        {"English", engine::LanguageType::English, false, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetStage();
        NendStandin::reset();
        engine::Device::setCurrentLanguage(c.language);
        writeOpenGates();
        startAt(10);
        // A last ad at time 0 lies far in the past, so the launch gate opens. Arming then stamps
        // the current second, which keeps the food-end gate shut for the steps that follow.
        editPlayer([](PlayerEntity& p) { p.last_ad_displayed_at = 0; });
        GameManager* gm = GameManager::getInstance();
        // Raised before the screen exists, because the launch decision reads it. The decision
        // lowers it for Japanese and leaves it up for the other two.
        gm->getCommonSvc()->setIsLaunched(true);
        GivingFoodScene* screen = GivingFoodScene::createScene();
        ASSERT_NE(screen, nullptr);
        runScene(screen);
        steps(3);

        EXPECT_EQ(NendStandin::countCalls("createNADInterstitial"), c.nend ? 1 : 0)
            << "the launch one; the food-end gate is closed in the second it was armed";
        if (c.nend) {
            EXPECT_EQ(NendStandin::lastCall("createNADInterstitial"), "createNADInterstitial|629737|loaded");
        }
        EXPECT_EQ(NendStandin::countCalls("showNADInterstitialView"), c.nendShows);
        EXPECT_FALSE(screen->getInterstitialReady()) << "shown after the entering transition";
        EXPECT_EQ(gm->getCommonSvc()->getIsLaunched(), c.launchedAfter);
        if (!c.nend) {
            EXPECT_EQ(screen->getInterstitialKind(), 1) << "the launch kind";
        }
        EXPECT_EQ(gm->getPlayerEntity().last_ad_displayed_at, static_cast<std::int32_t>(now_));

        engine::Node* panel = screen->getCSGivingFoodScene()->getInfeedPanel();
        ASSERT_NE(panel, nullptr);
        InfeedAdNode* infeed = screen->getInfeedUtil();
        EXPECT_EQ(infeed != nullptr, !c.nend);
        EXPECT_EQ(NendStandin::countCalls("NendNativeAdClient"), c.nend ? 1 : 0);
        if (c.nend) {
            // A recorded call is its name and its arguments joined by bars. The same spot number
            // must turn up again in the render call below.
            EXPECT_EQ(NendStandin::lastCall("NendNativeAdClient"), "NendNativeAdClient|629740|2");
            engine::Node* text = panel->findChildByName("//NendNativeAdLongTextLabel");
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(NendStandin::lastCall("renderAdViews"), "renderAdViews|629740|ok");
            EXPECT_GT(text->getNumberOfRunningActions(), 0u) << "the rendered text scrolls";
            // Half a second past one reload period and well short of a second, so exactly one
            // further load is due and the total is 2.
            runFor(40.5f);
            EXPECT_EQ(NendStandin::countCalls("NendNativeAdClient"), 2) << "a new load every 40 s";
        } else {
            ASSERT_NE(infeed, nullptr);
            EXPECT_EQ(infeed->getParent(), screen->getCSGivingFoodScene());
            EXPECT_EQ(infeed->getLocalZOrder(), 99);
            // The in-feed node works on the panel and the text label that the scene layout already
            // has. The casts bring both sides to one pointer type for the comparison.
            EXPECT_EQ(static_cast<engine::Node*>(infeed->getBgImage()), panel);
            EXPECT_EQ(static_cast<engine::Node*>(infeed->getTitleLabel()),
                      panel->getChildByName("text_infeed"));
            EXPECT_TRUE(infeed->getTitleLabel()->isVisible());
            EXPECT_FALSE(panel->getChildByName("position")->isVisible());
            EXPECT_TRUE(infeed->isShowing());
            EXPECT_GE(infeed->getReferenceCount(), 2u) << "the screen holds its own handle";
        }
    }
}

// After the tutorial, one food-end interstitial is loaded per visit and waits until the field asks
// for it. In phases 8 and 1 none is loaded, although every gate is open.
TEST_F(FeedingAdsTest, TheFoodEndInterstitialArmsOncePerVisitAfterTheTutorialOnly) {
    struct Case {
        int phase;
        int created;  // food-end interstitials created through the ad network
    } cases[] = {{10, 1}, {8, 0}, {1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase);
        resetStage();
        NendStandin::reset();
        engine::Device::setCurrentLanguage(engine::LanguageType::Japanese);
        writeOpenGates();
        startAt(c.phase);
        // With the launch flag down, the launch interstitial does not compete for the gate and
        // only the food-end one can be loaded.
        GameManager::getInstance()->getCommonSvc()->setIsLaunched(false);
        editPlayer([](PlayerEntity& p) { p.last_ad_displayed_at = 0; });
        // the transition gate arms at initialisation; the food-end gate a second later
        GivingFoodScene* screen = GivingFoodScene::createScene();
        ASSERT_NE(screen, nullptr);
        // Creating the screen stamps the current second, and an interval of 0 needs a strictly
        // later one. One second more before the first tick is enough to open the food-end gate.
        now_ += 1;
        runScene(screen);
        steps(5);
        // Forgets the calls made so far but keeps the loaded interstitial, which is still looked
        // up further down.
        NendStandin::clearRecorded();
        // Five more seconds would open the gate again, so the zero creations counted below come
        // from the limit per visit and not from a closed gate.
        now_ += 5;
        steps(5);
        EXPECT_EQ(NendStandin::countCalls("createNADInterstitial"), 0) << "at most one per visit";
        EXPECT_EQ(screen->getInterstitialReady(), c.created == 1);
        if (c.created) {
            EXPECT_EQ(NendStandin::loadedInterstitialSpot(), "629738");
            // The field's request is raised by hand. The next tick answers it by showing the
            // loaded interstitial, then lowers both the request and the ready flag.
            screen->getGivingFoodField()->setIsShowEatInterstitialAd(true);
            steps(1);
            EXPECT_FALSE(screen->getGivingFoodField()->getIsShowEatInterstitialAd());
            EXPECT_EQ(NendStandin::lastCall("showNADInterstitialView"), "showNADInterstitialView|629738");
            EXPECT_FALSE(screen->getInterstitialReady());
        } else {
            EXPECT_EQ(NendStandin::loadedInterstitialSpot(), "");
        }
    }
}

// The ad is still rendered, but no scroll action is started and the label stays at its default x.
// The text has to be set before enter(), because the ad is loaded as soon as the screen runs.
TEST_F(FeedingAdsTest, ANativeAdWithoutTextIsRenderedWithoutScrolling) {
    NendStandin::setNextAdText("");
    GivingFoodScene* screen = enter(engine::LanguageType::Japanese, 10);
    ASSERT_NE(screen, nullptr);
    steps(3);
    engine::Node* text =
        screen->getCSGivingFoodScene()->getInfeedPanel()->findChildByName("//NendNativeAdLongTextLabel");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(NendStandin::lastCall("renderAdViews"), "renderAdViews|629740|ok");
    EXPECT_EQ(text->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(text->getPositionX(), screen->getTitleDefPosX());
}

// The three entries share one manager and one flag, so their order matters. Phase 8 shows nothing
// and keeps the flag, the first entry at phase 10 shows the popup and lowers it, and the next
// entry finds it down.
TEST_F(FeedingAdsTest, TheCrossPromotionPopupOpensOncePerRunAfterTheTutorial) {
    SpanletInfo info;
    info.id = "c1";
    info.text = "another game";
    info.buttonText = "see";
    info.buttonUrl = "https://example.com/";
    struct Case {
        int phase;
        bool shown;
        bool flagAfter;
    } cases[] = {{8, false, true}, {10, true, false}, {10, false, false}};  // the last: the same run
    engine::Device::setCurrentLanguage(engine::LanguageType::English);
    writeOpenGates();
    startAt(8);
    // Raised once, outside the loop; raising it on each turn would make the third entry show the
    // popup again.
    GameManager::getInstance()->getCommonSvc()->setIsShowSpanlet(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase);
        resetStage();
        // The list is filled anew on each turn, so a missing popup is due to the phase or the flag
        // and never to an empty list.
        SpanletManager::getInstance()->setInfoList({info});
        // Only the phase is edited here. startAt() ran once before the loop, so the entries remain
        // parts of the same run.
        editPlayer([&c](PlayerEntity& p) { p.tutorial_phase = c.phase; });
        GivingFoodScene* screen = GivingFoodScene::createScene();
        ASSERT_NE(screen, nullptr);
        runScene(screen);
        std::size_t popups = 0;
        for (engine::Node* child : screen->getChildren())
            if (auto* p = dynamic_cast<CSPopupCommon*>(child)) {
                ++popups;
                EXPECT_EQ(p->getComment(), "another game");
                EXPECT_EQ(p->getLocalZOrder(), GivingFoodScene::kPopupZOrder);
            }
        EXPECT_EQ(popups, c.shown ? 1u : 0u);
        EXPECT_EQ(GameManager::getInstance()->getCommonSvc()->getIsShowSpanlet(), c.flagAfter);
    }
    // The list and the popup queue are global, so both are emptied to keep this promotion out of
    // other tests.
    SpanletManager::getInstance()->setInfoList({});
    QVPopupSpanlet::clearQueue();
}

}  // namespace
