// The ranking banner: which event it shows, where, the 30 s place-query gate and the replies.
#include "Csb/CSRankingBanner.h"

#include "Csb/RankingTestSupport.h"
#include "DataModel/Entity/RankingEatCount.h"

namespace {

using rankingtest::Event;
using rankingtest::RankingWorld;

// The tests place a banner, call updateUI() to show an event and perhaps send a place query, then
// play the server by feeding a reply to the native bridge. After a step they read the labels or
// the stored standing.
class CSRankingBannerTest : public RankingWorld {
protected:
    void SetUp() override {
        RankingWorld::SetUp();
        // An ASSERT that fails in the base SetUp() only returns from that function, so this one
        // has to stop by itself.
        if (HasFatalFailure()) return;
        // All three events run at kNow. Which one a banner shows is therefore decided by the ids
        // passed to updateUI(), not by these times.
        writeEvents({Event{1, "board_1", 13, kNow - 100, kNow + 100, kNow + 200},
                     Event{2, "board_2", 14, kNow - 100, kNow + 100, kNow + 200},
                     Event{3, "board_3", 14, kNow - 100, kNow + 100, kNow + 200}});
    }
    // The banner is blank until updateUI() is called. The scene owns it, so the pointer holds
    // until the banner is removed.
    CSRankingBanner* place() {
        CSRankingBanner* banner = CSRankingBanner::create();
        if (banner) scene_->addChild(banner);
        return banner;
    }
    std::string label(CSRankingBanner* banner, const char* name) {
        return textOf(banner->getCsb()->getChildByName(name));
    }
};

TEST_F(CSRankingBannerTest, ShowsTheRunningEventElseTheResultElseNothing) {
    // An id of -1 in active or after means there is no such event.
    struct Case {
        int active;
        int after;
        int phase;
        bool visible;
        const char* label;
        int queried;  // the event whose board the query asks, 0 for none
    };
    // The running event 3 wins over the finished event 2. Without a running one the result is
    // shown, and without both nothing is. The last row has a running event, but phase 9 keeps the
    // banner hidden.
    const Case cases[] = {
        {3, 2, 10, true, "現在", 3},
        {-1, 2, 10, true, "結果", 2},
        {-1, -1, 10, false, "", 0},
        {3, -1, 9, false, "", 0},
    };
    startAt();
    for (const Case& c : cases) {
        setPhase(c.phase);
        CSRankingBanner* banner = place();
        ASSERT_NE(banner, nullptr);
        banner->updateUI(c.active, c.after, true);
        EXPECT_EQ(banner->isVisible(), c.visible) << c.active << "/" << c.after << "/" << c.phase;
        EXPECT_EQ(banner->isQueryNeeded(), c.queried == 0) << "a query stays pending while hidden";
        if (c.visible) {
            EXPECT_EQ(label(banner, "Text_label"), c.label);
            EXPECT_EQ(label(banner, "Text_event-name"), "イベント" + std::to_string(c.queried));
            EXPECT_EQ(pictureOf(at(banner->getCsb(), {"item_mask", "Node_1", "item_01"})),
                      "material/food/event_food_13.png");
        }
        // One reply carries all three boards, and each board's rank equals its number. The rank on
        // the label thus reveals which board was asked: "3e" can only come from board_3.
        std::string boards;
        for (int board = 1; board <= 3; ++board)
            boards += std::string(board > 1 ? "," : "") + "{\"ranking\":{\"id\":\"board_" +
                      std::to_string(board) + "\"},\"order\":{\"rank\":\"" + std::to_string(board) +
                      "\",\"name\":\"me\",\"score\":\"9\"}}";
        NativeExt::LobiNativeBridge::cbGetRankingList("{\"rankings\":[" + boards + "]}");
        steps(1);
        if (c.queried)
            EXPECT_EQ(label(banner, "Text_ranking"), std::to_string(c.queried) + "e")
                << "asked for this event";
        banner->removeFromParent();
    }
}

TEST_F(CSRankingBannerTest, SitsAtTheRightEdgeHighOrLow) {
    startAt();
    CSRankingBanner* banner = place();
    ASSERT_NE(banner, nullptr);
    // The last argument picks the height: true puts the banner at y 956, false 100 lower, with x
    // unchanged.
    banner->updateUI(1, -1, true);
    EXPECT_FLOAT_EQ(banner->getPosition().x, 500.f);
    EXPECT_FLOAT_EQ(banner->getPosition().y, 956.f);
    banner->updateUI(1, -1, false);
    EXPECT_FLOAT_EQ(banner->getPosition().x, 500.f);
    EXPECT_FLOAT_EQ(banner->getPosition().y, 856.f);
}

TEST_F(CSRankingBannerTest, AtMostOnePlaceQueryPerThirtySeconds) {
    startAt();
    CSRankingBanner* banner = place();
    ASSERT_NE(banner, nullptr);
    struct Call {
        float at;  // seconds since the first call
        bool sent;
    };
    // The gate counts from the last query sent, not from the last call. The query at 31 starts a
    // new wait, so 40 is refused and 62, which is 31 s later, passes.
    const Call calls[] = {{0, true}, {10, false}, {29, false}, {31, true}, {40, false}, {62, true}};
    float clock = 0.f;
    // Each reply brings a new rank, so an old label cannot pass for a fresh one. The call at 0
    // shows "2e"; at 10 the reply says 3 but the label stays at "2e", so no query was sent.
    int rank = 1;
    for (const Call& call : calls) {
        // Time moves in blocks of three ticks, so a call lands less than three ticks after its
        // listed second. The small margin keeps rounding in the summed clock from adding a block.
        while (clock + 1e-4f < call.at) {
            steps(3);
            clock += 3 * kTick;
        }
        banner->updateUI(1, -1, true);
        // a reply reaches the banner only when the call asked
        replyRank("board_1", ++rank, "me", 9);
        steps(1);
        clock += kTick;
        EXPECT_EQ(label(banner, "Text_ranking") == std::to_string(rank) + "e", call.sent)
            << "call at " << call.at;
    }
}

TEST_F(CSRankingBannerTest, RepliesUpdateTheStandingOnlyForARealPlace) {
    struct Case {
        const char* name;
        std::string reply;  // "" for a well-formed reply of (rank, score)
        int rank, score;
        const char* shown;
        int storedRank, storedCount;
    };
    // The standing before each reply is rank 2 with count 40. A reply of 7 and 150 replaces both;
    // 3 and 10 changes the rank but keeps 40. Replies without a place show "0000e" and leave the
    // standing alone.
    const Case cases[] = {
        {"a place", "", 7, 150, "7e", 7, 150},
        {"a lower board count never lowers the local one", "", 3, 10, "3e", 3, 40},
        {"no place on the board", "{\"rankings\":[{\"ranking\":{\"id\":\"board_1\"},\"order\":{}}]}", 0, 0,
         "0000e", 2, 40},
        {"not JSON", "<html>", 0, 0, "0000e", 2, 40},
        {"missing member", "{\"rankings\":[{\"order\":{}}]}", 0, 0, "0000e", 2, 40},
    };
    startAt();
    for (const Case& c : cases) {
        // Puts the standing back for every case, or the 150 of the first would carry over into the
        // next.
        ranking()->updatePlayerRanking(1, 40, true, false, 2);
        // The wait between queries belongs to the banner object, so a new one can ask for the same
        // event at once.
        CSRankingBanner* banner = place();
        ASSERT_NE(banner, nullptr);
        banner->updateUI(1, -1, true);
        if (c.reply.empty()) {
            replyRank("board_1", c.rank, "me", c.score);
        } else {
            NativeExt::LobiNativeBridge::cbGetRankingList(c.reply);
        }
        steps(1);
        EXPECT_EQ(label(banner, "Text_ranking"), c.shown) << c.name;
        const PlayerRankingEntity standing = ranking()->getPlayerRanking(1);
        EXPECT_EQ(standing.rank, c.storedRank) << c.name;
        EXPECT_EQ(RankingEatCount::plain(standing.ranking_eat_count), c.storedCount) << c.name;
        EXPECT_TRUE(standing.has_seen) << c.name;
        banner->removeFromParent();
    }
}

TEST_F(CSRankingBannerTest, ReplyAfterTheBannerIsGoneUpdatesOnlyTheStanding) {
    startAt();
    ranking()->updatePlayerRanking(1, 40, true, false, 2);
    CSRankingBanner* banner = place();
    ASSERT_NE(banner, nullptr);
    banner->updateUI(1, -1, true);
    banner->removeFromParent();
    // Removal drops the scene's reference and the drain drops the pool's, so the banner is really
    // gone while its query is still open.
    engine::AutoreleasePool::instance().drain();
    replyRank("board_1", 5, "me", 60);
    steps(2);
    EXPECT_EQ(ranking()->getPlayerRanking(1).rank, 5);
    EXPECT_EQ(RankingEatCount::plain(ranking()->getPlayerRanking(1).ranking_eat_count), 60);
}

TEST_F(CSRankingBannerTest, TapRunsTheCallback) {
    startAt();
    CSRankingBanner* banner = place();
    ASSERT_NE(banner, nullptr);
    banner->updateUI(1, -1, true);
    int taps = 0;
    banner->setOnTapBannerCB([&taps] { ++taps; });
    // Touches count y from the top of the 1136 high screen and nodes count it from the bottom, so
    // the banner at 956 is touched at 180.
    view_->handleTouchBegan(1, engine::Vec2(500.f, 1136.f - 956.f));
    view_->handleTouchEnded(1, engine::Vec2(500.f, 1136.f - 956.f));
    EXPECT_EQ(taps, 1);
}

}  // namespace
