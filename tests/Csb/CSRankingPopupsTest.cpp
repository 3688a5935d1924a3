// The ranking event popups: the start popup's buttons, the result popup's locked button and
// its rank replies, and the rewards popup's prize table.
#include "Csb/CSPopupRankingResult.h"
#include "Csb/CSPopupRankingStart.h"
#include "Csb/CSPopupRewards.h"
#include "Csb/CSRankingChara.h"
#include "Csb/RankingTestSupport.h"

namespace {

using rankingtest::Event;
using rankingtest::RankingWorld;
using rankingtest::Reward;

// Both popup groups share these helpers. open() waits until a popup has finished appearing, and
// tap() sends a full press and release at a place on the screen.
class CSRankingPopupsTest : public RankingWorld {
protected:
    // Takes y from the bottom, as nodes do, and turns it over for the view: a tap at 100 reaches
    // it as 1036.
    void tap(float x, float y) {
        view_->handleTouchBegan(1, engine::Vec2(x, 1136.f - y));
        view_->handleTouchEnded(1, engine::Vec2(x, 1136.f - y));
    }
    template <typename P>
    P* open(P* popup) {
        // Null is passed on, so the ASSERT in the calling test reports the failed creation.
        if (!popup) return nullptr;
        scene_->addChild(popup, 7);
        // The popup is in the scene before show(), so the steps that follow can run its "in"
        // animation to the end and taps meet a popup at rest.
        popup->show();
        steps(15);  // "in" lasts 0.2 s
        return popup;
    }
};

// --- start popup ------------------------------------------------------------------------------

TEST_F(CSRankingPopupsTest, StartPopupShowsTheRunningEvent) {
    // The event began 100 s before kNow and ends 100 s after it, so it counts as running.
    writeEvents({Event{1, "board_1", 13, kNow - 100, kNow + 100, kNow + 200}});
    writeRewards({{1, 1, 10, "costume", 13}, {1, 11, 100, "gold", 3}});
    startAt();
    CSPopupRankingStart* popup = open(CSPopupRankingStart::create());
    ASSERT_NE(popup, nullptr);
    engine::Node* block = at(popup->getCsb(), {"window", "contents_01"});
    EXPECT_EQ(textOf(at(block, {"Text_event-name"})), "イベント1");
    // rfind() with position 0 matches only at the start, so this checks the prefix and leaves the
    // dates after it open.
    EXPECT_EQ(textOf(at(block, {"Text_term"})).rfind("期間 ", 0), 0u);
    EXPECT_FALSE(at(block, {"Text_Content_02"})->isVisible());
    EXPECT_FLOAT_EQ(at(block, {"Text_Content_01"})->getPosition().y, 118.f);
    EXPECT_EQ(textOf(at(block, {"Text_header_sub"})), "<not a label>") << "the start popup has no headers";
    for (const char* item : {"Node_1/item_01", "Node_27/item_27"}) {
        const std::string path(item);
        // The path is split at its slash: "Node_1/item_01" becomes the child "Node_1" and, below
        // it, "item_01".
        EXPECT_EQ(pictureOf(at(block, {"group_mask", "group", path.substr(0, path.find('/')),
                                       path.substr(path.find('/') + 1)})),
                  "material/food/event_food_13.png");
    }
    auto charas = childrenOf<CSCommonChara>(at(block, {"group_mask", "group", "sd_chara"}));
    ASSERT_EQ(charas.size(), 1u);
    EXPECT_EQ(charas[0]->getCostumeId(), 13);
    EXPECT_FLOAT_EQ(charas[0]->getScale(), 1.1f);
    // The hidden placeholder still serves as the reference point: the live character stands 10 to
    // the left of it and 220 below it.
    engine::Node* placeholder = at(block, {"group_mask", "group", "sd_chara", "sd_chara_01"});
    EXPECT_FALSE(placeholder->isVisible());
    EXPECT_FLOAT_EQ(charas[0]->getPosition().x, placeholder->getPosition().x - 10.f);
    EXPECT_FLOAT_EQ(charas[0]->getPosition().y, placeholder->getPosition().y - 220.f);
    EXPECT_EQ(childrenOf<CSRankingChara>(at(block, {"group_mask", "group", "sd_chara_gest"})).size(), 1u);
}

TEST_F(CSRankingPopupsTest, StartPopupNoClosesYesStays) {
    writeEvents({Event{1, "board_1", 13, kNow - 100, kNow + 100, kNow + 200}});
    startAt();
    struct Case {
        const char* name;
        float x;
        int yes, no;
        bool stays;
    };
    // The buttons lie side by side at the same height, so x alone chooses one. Yes runs its
    // callback and leaves the popup open, while no also closes it.
    const Case cases[] = {{"yes", 200, 1, 0, true}, {"no", 440, 0, 1, false}};
    for (const Case& c : cases) {
        CSPopupRankingStart* popup = open(CSPopupRankingStart::create());
        ASSERT_NE(popup, nullptr);
        // After "no" the popup takes itself out of the scene. The extra reference keeps it alive
        // for the getParent() check.
        popup->retain();
        int yes = 0, no = 0;
        popup->setOnTapYesBtnCB([&yes] { ++yes; });
        popup->setOnTapNoBtnCB([&no] { ++no; });
        tap(c.x, 260);
        steps(20);
        EXPECT_EQ(yes, c.yes) << c.name;
        EXPECT_EQ(no, c.no) << c.name;
        EXPECT_EQ(popup->getParent() != nullptr, c.stays) << c.name;
        // Needed after "yes", where the popup is still in the scene and would lie under the next
        // one.
        popup->removeFromParent();
        popup->release();
        steps(20);  // the press lock's release interval
    }
}

TEST_F(CSRankingPopupsTest, StartPopupWithoutARunningEventKeepsTheFileTexts) {
    // The start lies 100 s ahead, so no event is running. The title then keeps the text from the
    // scene file and no character is added.
    writeEvents({Event{1, "board_1", 13, kNow + 100, kNow + 200, kNow + 300}});
    startAt();
    CSPopupRankingStart* popup = open(CSPopupRankingStart::create());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(textOf(at(popup->getCsb(), {"window", "contents_01", "Text_event-name"})), "イベント名");
    EXPECT_TRUE(childrenOf<CSCommonChara>(
                    at(popup->getCsb(), {"window", "contents_01", "group_mask", "group", "sd_chara"}))
                    .empty());
}

// --- result popup -----------------------------------------------------------------------------

class CSRankingResultTest : public CSRankingPopupsTest {
protected:
    // Sets up an event that is over but still in its result period, with a costume for places 1 to
    // 10 and gold from 11 on.
    void SetUp() override {
        CSRankingPopupsTest::SetUp();
        if (HasFatalFailure()) return;
        // The end lies 100 s back and the last time 100 s ahead, which makes this a finished event
        // whose result can be shown.
        writeEvents({Event{1, "board_1", 13, kNow - 200, kNow - 100, kNow + 100}});
        writeRewards({{1, 1, 10, "costume", 13}, {1, 11, 100, "gold", 3}});
        startAt();
    }
    // The block with the player's own place, count and prize; "contents_01" holds the headers of
    // the announcement.
    engine::Node* own(CSPopupRankingResult* popup) { return at(popup->getCsb(), {"group", "contents_02"}); }
};

TEST_F(CSRankingResultTest, FillsTheBlocksAndWaitsLocked) {
    CSPopupRankingResult* popup = open(CSPopupRankingResult::create());
    ASSERT_NE(popup, nullptr);
    engine::Node* block = at(popup->getCsb(), {"group", "contents_01"});
    EXPECT_EQ(textOf(at(block, {"Text_header_main", "Text_header_02"})), "タイトル");
    EXPECT_EQ(textOf(at(block, {"Text_header_sub"})), "結果発表");
    // The limit is the last place of the costume row, here 10 from the range 1 to 10.
    EXPECT_EQ(popup->getCostumeLimit(), 10);
    // -1 stands for no known place, which is also what a failed reply leaves behind.
    EXPECT_EQ(popup->getMyRank(), -1);
    ASSERT_NE(popup->getRewardChara(), nullptr);
    EXPECT_EQ(popup->getRewardChara()->getCostumeId(), 13);
    EXPECT_EQ(popup->getRewardChara()->getParent(), at(own(popup), {"sd_chara"}));
    int yes = 0;
    popup->setOnTapYesBtnCB([&yes] { ++yes; });
    tap(320, 100);
    EXPECT_EQ(yes, 0) << "locked until the reply";
}

TEST_F(CSRankingResultTest, OnlyARealPlaceUnlocksTheButton) {
    struct Case {
        const char* name;
        std::string reply;
        const char* ranking;
        const char* word;
        bool unlocked;
        int myRank;
    };
    // Builds a well-formed reply in which rank and score are strings, as the other replies in
    // these tests have them.
    auto order = [](int rank, int score) {
        return "{\"rankings\":[{\"ranking\":{\"id\":\"board_1\"},\"order\":{\"rank\":\"" +
               std::to_string(rank) + "\",\"name\":\"ぺるのさん\",\"score\":\"" + std::to_string(score) +
               "\"}}]}";
    };
    // The costume goes to places up to 10, so 5 reads as won and 11 as missed. Both are real
    // places and unlock the button. A reply without a place shows the missed text too, but keeps
    // the button locked and the rank at -1.
    const Case cases[] = {
        {"within the costume range", order(5, 30), "5e", "ゲット", true, 5},
        {"outside it", order(11, 3), "11e", "ざんねん", true, 11},
        {"no place on the board", "{\"rankings\":[{\"ranking\":{\"id\":\"board_1\"},\"order\":{}}]}", "0000e",
         "ざんねん", false, -1},
        {"not JSON", "<html>", "0000e", "ざんねん", false, -1},
    };
    for (const Case& c : cases) {
        CSPopupRankingResult* popup = open(CSPopupRankingResult::create());
        ASSERT_NE(popup, nullptr);
        popup->retain();  // kept past its own removal, to look at it
        int yes = 0;
        popup->setOnTapYesBtnCB([&yes] { ++yes; });
        NativeExt::LobiNativeBridge::cbGetRankingList(c.reply);
        steps(1);
        EXPECT_EQ(textOf(at(own(popup), {"Text_ranking"})), c.ranking) << c.name;
        EXPECT_EQ(textOf(at(own(popup), {"Text_costume-get"})), c.word) << c.name;
        EXPECT_EQ(popup->getMyRank(), c.myRank) << c.name;
        tap(320, 100);
        EXPECT_EQ(yes, c.unlocked ? 1 : 0) << c.name;
        // Gives an unlocked popup time to close and the press lock time to let go, so the next
        // case can be tapped.
        steps(20);
        popup->removeFromParent();
        popup->release();
        // Drops what a case without an answer may have left waiting, so the next reply goes to the
        // next popup's own query.
        NativeExt::LobiNativeBridge::clearCallbacks();
    }
}

TEST_F(CSRankingResultTest, AFailedReplyIsAskedAgain) {
    CSPopupRankingResult* popup = open(CSPopupRankingResult::create());
    ASSERT_NE(popup, nullptr);
    NativeExt::LobiNativeBridge::cbGetRankingList("<html>");
    steps(1);
    replyRank("board_1", 3, "me", 20);  // nobody asked yet: dropped
    steps(1);
    EXPECT_FALSE(popup->isAnswered());
    // kRetrySeconds is turned into steps at 30 a second, with two more so that the new query has
    // surely gone out before the reply arrives.
    steps(static_cast<int>(CSPopupRankingResult::kRetrySeconds * 30) + 2);
    replyRank("board_1", 3, "me", 20);
    steps(1);
    EXPECT_TRUE(popup->isAnswered());
    EXPECT_EQ(popup->getMyRank(), 3);
    EXPECT_EQ(textOf(at(own(popup), {"Text_player"})), "me");
    EXPECT_EQ(textOf(at(own(popup), {"Text_count"})), "20");
}

TEST_F(CSRankingResultTest, AReplyTakenByAnotherQueryIsAskedAgain) {
    CSPopupRankingResult* popup = open(CSPopupRankingResult::create());
    ASSERT_NE(popup, nullptr);
    int other = 0;
    // The bridge serves one waiting query at a time, so this later one takes the popup's place and
    // receives the reply.
    ranking()->getRank(1, [&other](int, std::string, int) { ++other; });  // as the banner does
    replyRank("board_1", 3, "me", 20);
    steps(1);
    EXPECT_EQ(other, 1);
    EXPECT_FALSE(popup->isAnswered());
    // The popup never hears that its reply went elsewhere. It has to notice the missing answer by
    // time and ask again.
    steps(static_cast<int>(CSPopupRankingResult::kRetrySeconds * 30) + 2);
    replyRank("board_1", 3, "me", 20);
    steps(1);
    EXPECT_TRUE(popup->isAnswered());
    EXPECT_EQ(popup->getMyRank(), 3);
}

TEST_F(CSRankingResultTest, AnsweredButtonRunsTheCallbackOnceAndCloses) {
    CSPopupRankingResult* popup = open(CSPopupRankingResult::create());
    ASSERT_NE(popup, nullptr);
    popup->retain();
    int yes = 0;
    popup->setOnTapYesBtnCB([&yes] { ++yes; });
    replyRank("board_1", 2, "me", 50);
    steps(1);
    tap(320, 100);
    // A second tap while the popup is closing must not run the callback again, so the count stays
    // at 1.
    tap(320, 100);
    steps(20);
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(popup->getParent(), nullptr);
    popup->release();
}

TEST_F(CSRankingResultTest, ReplyAfterTheRemovalTouchesNothing) {
    CSPopupRankingResult* popup = open(CSPopupRankingResult::create());
    ASSERT_NE(popup, nullptr);
    popup->removeFromParent();
    // The drain frees the popup while its query is open, so the reply must get by without it.
    engine::AutoreleasePool::instance().drain();
    replyRank("board_1", 2, "me", 50);
    steps(2);
    EXPECT_EQ(ranking()->getPlayerRanking(1).rank, 2) << "the service still stores the place";
}

// --- rewards popup ----------------------------------------------------------------------------

TEST_F(CSRankingPopupsTest, RewardTermsReadAsPlaces) {
    // Equal ends give a single place; otherwise both ends are shown with a dash.
    EXPECT_EQ(CSPopupRewards::getTerm(1, 1), "1位");
    EXPECT_EQ(CSPopupRewards::getTerm(4, 10), "4 - 10位");
    EXPECT_EQ(CSPopupRewards::getTerm(11, 50), "11 - 50位");
}

TEST_F(CSRankingPopupsTest, RewardsShowAtMostFourRows) {
    struct Case {
        const char* name;
        std::vector<Reward> rows;
        std::vector<std::string> texts;  // Text_1 .. Text_4
        std::vector<std::string> icons;  // item_01 .. item_03
        int costume;                     // 0: no character
    };
    // Icon n belongs to row n + 1, because the first row has room for the character instead. In
    // the first case rows 2 to 4 give the gold, silver and bronze pictures, and rows 5 and 6 are
    // left out. In the second, "other" in row 2 puts the third picture into item_01, and rows 3
    // and 4 keep the file's texts.
    const Case cases[] = {
        {"six rows, mixed prizes",
         {{1, 1, 1, "costume", 5},
          {1, 2, 3, "gold", 3},
          {1, 4, 10, "silver", 3},
          {1, 11, 50, "bronze", 5},
          {1, 51, 60, "gold", 1},
          {1, 61, 70, "gold", 1}},
         {"1位", "2 - 3位", "4 - 10位", "11 - 50位"},
         {"material/food/item_reward_01.png", "material/food/item_reward_02.png",
          "material/food/item_reward_03.png"},
         5},
        {"two rows",
         {{1, 1, 10, "gold", 3}, {1, 11, 20, "other", 3}},
         {"1 - 10位", "11 - 20位", "順位3", "順位4"},
         {"material/food/item_reward_03.png", "", ""},
         0},
    };
    writeEvents({Event{1, "board_1", 13, kNow - 100, kNow + 100, kNow + 200}});
    startAt();
    for (const Case& c : cases) {
        writeRewards(c.rows);
        CSPopupRewards* popup = open(CSPopupRewards::create());
        ASSERT_NE(popup, nullptr);
        // the service keeps no reward cache, so the rows written just now are read
        popup->initUI(1);
        engine::Node* bg = at(popup->getCsb(), {"setting_bg"});
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(textOf(at(bg, {"Text_" + std::to_string(i + 1)})), c.texts[i])
                << c.name << " row " << i + 1;
        for (int i = 0; i < 3; ++i) {
            const std::string n = std::to_string(i + 1);
            EXPECT_EQ(pictureOf(at(bg, {"Node_" + n, "item_0" + n})), c.icons[i]) << c.name << " icon " << n;
        }
        auto charas = childrenOf<CSCommonChara>(at(bg, {"sd_chara"}));
        // A character appears only when there is a costume prize. The second case has none, so the
        // node must stay without one.
        EXPECT_EQ(charas.size(), c.costume ? 1u : 0u) << c.name;
        // EXPECT does not stop the test, so the list is checked again before its first element is
        // used.
        if (c.costume && !charas.empty()) {
            EXPECT_EQ(charas[0]->getCostumeId(), c.costume);
            EXPECT_EQ(textOf(at(bg, {"Text_1_0"})), "限定コスチューム");
        }
        popup->removeFromParent();
    }
}

}  // namespace
