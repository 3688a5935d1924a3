/*
 * Exercises the common service on its own, without the Java side or scene files: the clock check
 * against the server, daily resets, video allowance and offers, the video code relay, share
 * rewards and review bookkeeping. Tests set the stored player, the clock or the random seed, call
 * the service, and then read the player held by the manager. Where saving matters they read the
 * stored row instead. Most rules are tables of cases placed right at a limit and one step past it.
 * The static video flags and the server offset outlive a service object, so they are set back
 * explicitly.
 */
#include <string>
#include <thread>
#include <vector>

#include "Service/CommonService.h"
#include "Service/GivingFoodService.h"
#include "Service/ServiceTestSupport.h"
#include "engine/base/Log.h"
#include "engine/scene/EventCustom.h"
#include "engine/scene/EventDispatcher.h"

namespace {

using servicetest::localTime;
using servicetest::seedForPercent;
using servicetest::writeMaster;

const char* const kWarning = "端末時刻がゲーム内時刻とズレているため、\n一部の機能が制限されます";

using servicetest::localDate;

class CommonServiceTest : public servicetest::World {
protected:
    // The video flags are static and would otherwise carry over from the test before, so they are
    // reset on both sides of each test. The service pointer is fetched after start(), which
    // supplies the manager it comes from.
    void SetUp() override {
        World::SetUp();
        CommonService::resetAdstirVideoFlags();
        gm = start();
        common = gm->getCommonSvc();
        ASSERT_NE(common, nullptr);
    }
    void TearDown() override {
        CommonService::resetAdstirVideoFlags();
        World::TearDown();
    }

    // Reads the player's row through the DAO and not the manager's copy. Comparing the two tells a
    // value that was saved from one that is merely held in memory.
    PlayerEntity storedPlayer() {
        PlayerEntity stored;
        PlayerDAO<PlayerEntity>::getInstance()->getEntityDataById(1, stored);
        return stored;
    }

    GameManager* gm = nullptr;
    CommonService* common = nullptr;
};

TEST_F(CommonServiceTest, FlagsOfANewService) {
    EXPECT_EQ(common->getCurrScreenName(), "logo");
    EXPECT_FALSE(common->getIsStartMasterDL());
    EXPECT_TRUE(common->getEnableToInterruptFlg());
    EXPECT_FALSE(common->getAirPlaneModeFlg());
    EXPECT_FALSE(common->getIsExistDiffServerTime());
    EXPECT_FALSE(common->getIsShowReviewPopup());
    EXPECT_FALSE(common->getShowPushPermitPopupFlg());
    EXPECT_FALSE(common->getValidDateTimeFlg());
    EXPECT_TRUE(common->getIsShowSpanlet());
    EXPECT_FALSE(common->getInBgFlg());
    EXPECT_TRUE(common->getIsLaunched());
    // A new service reports the video as failed and not initialized, so until the first load code
    // arrives it does not look ready to play.
    EXPECT_TRUE(CommonService::getAdstirVideoFailed());
    EXPECT_FALSE(CommonService::getAdstirVideoInitialized());
    EXPECT_FALSE(CommonService::getAdstirVideoRewarded());
}

TEST_F(CommonServiceTest, ServerTimeJudgement) {
    struct Case {
        bool ok;
        long difference;
        bool valid;
        long offsetAfter;  // the offset before each case is 12
    };
    // Up to 60 seconds either way is valid, and 61 is not. A successful answer sets the offset
    // even when it is judged invalid, so 61 leaves 61. A failed request is invalid whatever its
    // number, so 3 fails although it lies within the limit, and the offset stays at 12.
    const Case cases[] =
        {
            {true, 60, true, 60},       {true, -60, true, -60},  {true, 0, true, 0},
            {true, 61, false, 61},      {true, -61, false, -61}, {true, 5000, false, 5000},
            {false, 100000, false, 12},  // a failed request keeps the last good offset
            {false, 3, false, 12},
        };
    for (const Case& c : cases) {
        // The offset is static and the previous case may have changed it, so each case starts
        // again from 12.
        QVUtils::TimeUtil::_diffTimeFromServer = 12;
        engine::MessageBox::clearRecent();
        common->onGetServerTime(c.ok, c.difference);
        EXPECT_EQ(common->getValidDateTimeFlg(), c.valid) << c.ok << " " << c.difference;
        EXPECT_EQ(QVUtils::TimeUtil::_diffTimeFromServer, c.offsetAfter) << c.ok << " " << c.difference;
        // The game's time is the test clock plus the offset, so with an offset of -61 it runs 61
        // seconds behind kNow.
        EXPECT_EQ(QVUtils::TimeUtil::getNow(), kNow + c.offsetAfter);
        const auto boxes = engine::MessageBox::recent();
        if (c.valid) {
            EXPECT_TRUE(boxes.empty()) << c.difference;
        } else {
            // ASSERT, because the lines below index into the list.
            ASSERT_EQ(boxes.size(), 1u) << c.difference;
            EXPECT_EQ(boxes[0].text, kWarning);
            EXPECT_EQ(boxes[0].title, "注意");
        }
    }
}

// The warning on change comes only for an answer that follows a valid one.
TEST_F(CommonServiceTest, ServerTimeWarningOnChange) {
    struct Case {
        bool validBefore;
        bool ok;
        long difference;
        std::size_t boxes;
    };
    // One box appears in the two rows that go from valid to invalid, once through a failed request
    // and once through a difference of 61. Staying invalid, becoming valid and staying valid are
    // silent.
    const Case cases[] = {
        {true, false, 100000, 1}, {true, true, 61, 1}, {false, false, 100000, 0},
        {false, true, 61, 0},     {true, true, 0, 0},  {false, true, 0, 0},
    };
    for (const Case& c : cases) {
        common->setValidDateTimeFlg(c.validBefore);
        engine::MessageBox::clearRecent();
        common->onGetServerTime(c.ok, c.difference, CommonService::kClockWarningOnChange);
        EXPECT_EQ(engine::MessageBox::recent().size(), c.boxes)
            << c.validBefore << " " << c.ok << " " << c.difference;
        // A shortcut that fits this table: 0 is its one difference within the limit. A row with,
        // say, 30 would be valid too and would need its own expected value.
        EXPECT_EQ(common->getValidDateTimeFlg(), c.ok && c.difference == 0);
    }
}

TEST_F(CommonServiceTest, ServerTimeStartsAPeriodOfPlay) {
    editPlayer([](PlayerEntity& p) {
        p.is_daily_shared = true;
        // A full day before now, so the stamp lies on the previous date. A valid server answer
        // then starts the period of play by itself, and that clears the daily share flag.
        p.last_played_at = static_cast<int>(kNow - 86400);
    });
    common->onGetServerTime(true, 0);
    EXPECT_FALSE(gm->getPlayerEntity().is_daily_shared);
}

TEST_F(CommonServiceTest, ClockDifferenceAgainstThePermittedDifference) {
    struct Case {
        long difference;
        bool differ;
    };
    // permit_server_time_diff 300
    const Case cases[] = {{0, false}, {300, false}, {-300, false}, {301, true}, {-301, true}, {100000, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(common->checkExistDiffServerTime(c.difference), c.differ) << c.difference;
        // The getter has to repeat the result of the latest check, since
        // recoverVideoCountIfPossible() depends on that state.
        EXPECT_EQ(common->getIsExistDiffServerTime(), c.differ);
    }
    // the system row is read afresh, not the manager's copy
    writeSystem(100000, 3);
    EXPECT_FALSE(common->checkExistDiffServerTime(100000));
    EXPECT_TRUE(common->checkExistDiffServerTime(100001));
}

TEST_F(CommonServiceTest, DayBeforeComparesWholeDates) {
    struct Case {
        long earlier;
        long later;
        bool before;
    };
    // Elapsed time plays no part: the first pair is almost 16 hours apart but on one date, the
    // second is one second apart across midnight. Dates compare by year first, so 20 December 2025
    // comes before 5 January 2026 although both its month and its day are larger.
    const Case cases[] = {
        {localTime(2026, 3, 14, 8), localTime(2026, 3, 14, 23, 59, 59), false},  // same day
        {localTime(2026, 3, 14, 23, 59, 59), localTime(2026, 3, 15, 0), true},   // next day
        {localTime(2026, 1, 31), localTime(2026, 2, 1), true},                   // month
        {localTime(2025, 12, 31, 23), localTime(2026, 1, 1, 0), true},           // year
        {localTime(2025, 12, 20), localTime(2026, 1, 5), true},                  // year, later day smaller
        {localTime(2026, 2, 1), localTime(2026, 1, 31), false},                  // clock set back
        {localTime(2026, 3, 15), localTime(2026, 3, 14), false},
        {localTime(2027, 1, 5), localTime(2026, 12, 20), false},
        // local midnight, not UTC: 23:30 and 00:30 JST are both 14:xx / 15:xx UTC of one day
        {localTime(2026, 1, 1, 23, 30), localTime(2026, 1, 2, 0, 30), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommonService::isDayBefore(c.earlier, c.later), c.before) << c.earlier << " " << c.later;
}

TEST_F(CommonServiceTest, DailyVideoRefillAcrossDayMonthAndYear) {
    struct Case {
        long lastPlayed;
        long now;
        bool refill;
    };
    // A refill needs a later date, not 24 hours: two minutes across the end of January are enough,
    // while twelve hours within 1 February are not. A clock set back a day must not refill either.
    const Case cases[] = {
        {localTime(2026, 1, 31, 23, 59), localTime(2026, 2, 1, 0, 1), true},
        {localTime(2026, 2, 1, 9), localTime(2026, 2, 1, 21), false},
        {localTime(2026, 2, 1, 9), localTime(2026, 1, 31, 9), false},  // device clock set back a day
        {localTime(2025, 12, 31, 22), localTime(2026, 1, 1, 1), true},
        {localTime(2026, 3, 3, 10), localTime(2026, 3, 4, 10), true},
    };
    for (const Case& c : cases) {
        setNow(c.now);
        editPlayer([&](PlayerEntity& p) {
            // Starts at 0, so that the 3 after a refill can be told apart from an allowance left
            // untouched.
            p.available_video_count = 0;
            p.last_played_at = static_cast<int>(c.lastPlayed);
        });
        common->recoverVideoCountIfPossible();
        const PlayerEntity p = gm->getPlayerEntity();
        EXPECT_EQ(p.available_video_count, c.refill ? 3 : 0)
            << localDate(c.lastPlayed) << " -> " << localDate(c.now);
        // The stamp moves to now together with the refill, which keeps a second call on the same
        // date from refilling again. Without a refill the old stamp stays.
        EXPECT_EQ(p.last_played_at, static_cast<int>(c.refill ? c.now : c.lastPlayed));
        if (c.refill) {
            const PlayerEntity stored = storedPlayer();  // saved at once
            EXPECT_EQ(stored.available_video_count, 3);
            EXPECT_EQ(stored.last_played_at, static_cast<int>(c.now));
        }
    }
}

TEST_F(CommonServiceTest, NoRefillWhileClocksDiffer) {
    // Three days old, so the date alone would allow a refill. The difference of 100000 is past the
    // permitted 300 and blocks it.
    editPlayer([](PlayerEntity& p) { p.last_played_at = static_cast<int>(kNow - 3 * 86400); });
    common->checkExistDiffServerTime(100000);
    common->recoverVideoCountIfPossible();
    EXPECT_EQ(gm->getPlayerEntity().available_video_count, 0);
    // With the clocks in agreement the same call now refills, which shows that the blocked call
    // did not use up the day's refill by moving the stamp.
    common->checkExistDiffServerTime(0);
    common->recoverVideoCountIfPossible();
    EXPECT_EQ(gm->getPlayerEntity().available_video_count, 3);
}

TEST_F(CommonServiceTest, VideoAllowanceOfTheTermOrTheSystemDefault) {
    EXPECT_EQ(common->getVideoCount(), 3);
    // Term 1 ended an hour ago, while terms 2 and 3 cover the same two minutes around now. Of the
    // overlapping pair the one listed first counts, so the answer is 7 and not 5.
    writeMaster<VideoCountConditionEntity>("video_count_condition",
                                           {{"id", 'k'}, {"count", 'i'}, {"start", 't'}, {"end", 't'}},
                                           {{"1", "9", localDate(kNow - 7200), localDate(kNow - 3600)},
                                            {"2", "7", localDate(kNow - 60), localDate(kNow + 60)},
                                            {"3", "5", localDate(kNow - 60), localDate(kNow + 60)}});
    EXPECT_EQ(common->getVideoCount(), 7);
    setNow(kNow + 60);  // the end is inclusive
    EXPECT_EQ(common->getVideoCount(), 7);
    // One second past the end of terms 2 and 3 no term applies, and the system default of 3
    // returns.
    setNow(kNow + 61);
    EXPECT_EQ(common->getVideoCount(), 3);
    // 5000 seconds ago lies between 7200 and 3600, inside term 1, hence its 9.
    setNow(kNow - 5000);
    EXPECT_EQ(common->getVideoCount(), 9);
}

TEST_F(CommonServiceTest, DailyShareFlagResetsOnANewDay) {
    struct Case {
        long lastPlayed;
        bool stillShared;
    };
    // An hour ago is still the same date, so the flag stays. A day ago clears it. A stamp a day
    // ahead, as after setting the clock back, does not count as a new day.
    const Case cases[] = {{kNow - 3600, true}, {kNow - 86400, false}, {kNow + 86400, true}};
    for (const Case& c : cases) {
        editPlayer([&](PlayerEntity& p) {
            p.is_daily_shared = true;
            p.last_played_at = static_cast<int>(c.lastPlayed);
        });
        common->onStartPlaying();
        EXPECT_EQ(gm->getPlayerEntity().is_daily_shared, c.stillShared) << localDate(c.lastPlayed);
    }
}

TEST_F(CommonServiceTest, VideoOfferTimingToTheSecond) {
    // The stamp is now plus the interval of 600 seconds. The offer is held back at 599 and due at
    // 600 exactly, so the comparison includes the stamp itself.
    common->updateNextVideoAdCondition();  // 600 s
    EXPECT_EQ(gm->getPlayerEntity().next_video_ad_will_displaye_at, static_cast<int>(kNow + 600));
    setNow(kNow + 599);
    EXPECT_FALSE(common->isShowGivingFoodSpecialVideoPopup());
    setNow(kNow + 600);
    EXPECT_TRUE(common->isShowGivingFoodSpecialVideoPopup());
}

TEST_F(CommonServiceTest, VideoOfferStampStaysInRange) {
    GivingFoodParams p;
    // Far more seconds than an int can hold. The sum has to be limited to 2147483647, the largest
    // 32-bit int, because a wrapped negative stamp would make the offer due at once.
    p.videoInterval = 1e30f;
    writeGivingFoodParameter(p);
    // Run again after the parameter is rewritten. The service is then asked from the manager anew
    // and not through the pointer kept by SetUp.
    gm->init();
    gm->getCommonSvc()->updateNextVideoAdCondition();
    EXPECT_EQ(gm->getPlayerEntity().next_video_ad_will_displaye_at, 2147483647);
}

TEST_F(CommonServiceTest, DigestVideoOfferDraw) {
    struct Case {
        int r;
        bool shown;
    };
    // mog_fever_video_popup_percent 30
    const Case cases[] = {{0, true}, {29, true}, {30, false}, {99, false}};
    for (const Case& c : cases) {
        // The seed is set right before the call so that its percent roll comes out as c.r. Another
        // random draw in between would use up that roll.
        seedForPercent(c.r);
        EXPECT_EQ(common->isShowDigestVideoPopup(), c.shown) << c.r;
    }
}

TEST_F(CommonServiceTest, VideoCodesSetFlagsAndDispatchInOrder) {
    std::vector<std::string> events;
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    for (const char* name :
         {"adstirVideoOnLoad", "adstirVideoOnFailed", "adstirVideoOnStart", "adstirVideoOnStartFailed",
          "adstirVideoOnFinished", "adstirVideoOnReward", "adstirVideoOnRewardCanceled"}) {
        dispatcher->addCustomEventListener(
            name, [&events](engine::EventCustom* e) { events.push_back(e->getEventName()); });
    }

    struct Case {
        int code;
        bool initialized;
        bool failed;
        const char* event;
    };
    // The flags are not reset between rows, so the rows have to stay in this order. The failed
    // flag is false after 100, turns true at 103, is still true after 105 and 106, and is false
    // again after the second 102. The initialized flag stays true from the first row on, even
    // after the load failure 101.
    const Case cases[] = {
        {100, true, false, "adstirVideoOnLoad"},     {102, true, false, "adstirVideoOnStart"},
        {104, true, false, "adstirVideoOnFinished"}, {103, true, true, "adstirVideoOnStartFailed"},
        {105, true, true, "adstirVideoOnReward"},    {106, true, true, "adstirVideoOnRewardCanceled"},
        {102, true, false, "adstirVideoOnStart"},    {101, true, true, "adstirVideoOnFailed"},
    };
    for (const Case& c : cases) {
        events.clear();
        EXPECT_TRUE(CommonService::applyAdCode(c.code));
        EXPECT_EQ(CommonService::getAdstirVideoInitialized(), c.initialized) << c.code;
        EXPECT_EQ(CommonService::getAdstirVideoFailed(), c.failed) << c.code;
        EXPECT_EQ(events, (std::vector<std::string>{c.event}));
    }

    events.clear();
    engine::Log::instance().clear();
    // 107 and 99 lie just outside the handled range of 100 to 106. They are refused with false,
    // dispatch no event and leave a log line, which is matched literally.
    EXPECT_FALSE(CommonService::applyAdCode(107));
    EXPECT_FALSE(CommonService::applyAdCode(99));
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(engine::Log::instance().contains(
        "jni/../../../Classes/Service/CommonService function:operator() line:258"));
}

TEST_F(CommonServiceTest, VideoCodeFromAnotherThreadWaitsForTheMainThread) {
    std::vector<std::string> events;
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    for (const char* name : {"adstirVideoOnLoad", "adstirVideoOnStart", "adstirVideoOnFinished"})
        dispatcher->addCustomEventListener(
            name, [&events](engine::EventCustom* e) { events.push_back(e->getEventName()); });

    std::thread java([] {
        CommonService::onAdCode(100);
        CommonService::onAdCode(102);
        CommonService::onAdCode(104);
    });
    // After join() all three codes have been handed over for certain. That nothing has happened
    // yet therefore comes from the relay waiting for the main thread, not from a slow worker.
    java.join();
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(CommonService::getAdstirVideoInitialized());

    // One step delivers all three codes together and in the order they were posted.
    engine::Director::getInstance()->step(1.0f / 30);
    EXPECT_EQ(events,
              (std::vector<std::string>{"adstirVideoOnLoad", "adstirVideoOnStart", "adstirVideoOnFinished"}));
    EXPECT_TRUE(CommonService::getAdstirVideoInitialized());
    EXPECT_FALSE(CommonService::getAdstirVideoFailed());
}

TEST_F(CommonServiceTest, FinishedShareGrantsTheReward) {
    struct Case {
        bool daily;
        bool dailyShared;
    };
    // Both kinds of share set the food service's share flag; the player's daily flag follows the
    // argument. Both flags are set back before each case, so neither result is left over from the
    // row before.
    const Case cases[] = {{true, true}, {false, false}};
    for (const Case& c : cases) {
        editPlayer([](PlayerEntity& p) { p.is_daily_shared = false; });
        gm->getGivingFoodSvc()->setIsShare(false);
        CommonService::onShareFinished(c.daily);
        EXPECT_EQ(gm->getPlayerEntity().is_daily_shared, c.dailyShared);
        EXPECT_TRUE(gm->getGivingFoodSvc()->getIsShare());
    }
}

TEST_F(CommonServiceTest, ReviewBookkeeping) {
    editPlayer([](PlayerEntity& p) {
        p.enable_review_popup = false;
        p.review_popup_cancel_count = 4;
    });
    // Undoes an earlier "never": the popup is enabled again and the four refusals are forgotten.
    // The increments below then count from zero, with shows and refusals kept apart.
    common->resetReview();
    EXPECT_TRUE(common->enableReviewPopup());
    EXPECT_EQ(gm->getPlayerEntity().review_popup_cancel_count, 0);
    common->incReviewPopupCount();
    common->incReviewPopupCount();
    common->incReviewPopupCancelCount();
    EXPECT_EQ(gm->getPlayerEntity().review_popup_show_count, 2);
    EXPECT_EQ(gm->getPlayerEntity().review_popup_cancel_count, 1);
    common->neverReviewPopup();
    EXPECT_FALSE(common->enableReviewPopup());
}

TEST_F(CommonServiceTest, SwitchedOffReviewPopupRunsTheCallbackAtOnce) {
    editPlayer([](PlayerEntity& p) { p.enable_review_popup = false; });
    common->setIsShowReviewPopup(true);
    int calls = 0;
    // The scene may be null here, as a popup that is switched off is not shown at all. The
    // callback runs exactly once, and interruptions stay allowed.
    common->showReviewPopupIfEanble(7, nullptr, [&calls] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(common->getIsShowReviewPopup());
    EXPECT_TRUE(common->getEnableToInterruptFlg());
}

TEST_F(CommonServiceTest, SmallRules) {
    editPlayer([](PlayerEntity& p) { p.tutorial_phase = 9; });
    EXPECT_FALSE(common->isTutorialFinished());
    // Phase 10 is the first one that counts as finished; 9 is still the tutorial.
    editPlayer([](PlayerEntity& p) { p.tutorial_phase = 10; });
    EXPECT_TRUE(common->isTutorialFinished());
    // The limit itself is not high load: 0.05 passes and anything above it, such as 0.051, counts.
    EXPECT_FALSE(common->isHighLoad(0.05f));
    EXPECT_TRUE(common->isHighLoad(0.051f));
    common->updateInfoRead(42);
    EXPECT_EQ(gm->getPlayerEntity().info_id_read_already, 42);
    // The read mark is looked up in the stored row after the scene transition, so it must have
    // been saved by then and not merely be held in memory.
    common->onExecSceneTransition();
    EXPECT_EQ(storedPlayer().info_id_read_already, 42);
}

}  // namespace
