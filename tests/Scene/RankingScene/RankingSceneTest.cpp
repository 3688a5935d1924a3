// The ranking screen: the body over the stored standing, the board's rows and footer, the
// rewards and rename popups, the back button, and replies that come after the screen.
#include "Scene/RankingScene.h"

#include "Base/ButtonVane.h"
#include "Csb/CSPopupName.h"
#include "Csb/CSPopupRewards.h"
#include "Csb/CSRankingCell.h"
#include "Csb/CSRankingContents.h"
#include "Csb/CSRankingFooter.h"
#include "Csb/CSRankingScene.h"
#include "Csb/RankingTestSupport.h"
#include "Native/NativeTestSupport.h"
#include "engine/jni/TestJvm.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"

namespace {

using rankingtest::Event;
using rankingtest::RankingWorld;

// Adds a running event, its rewards and direct access to the screen's body on top of RankingWorld.
// Tests that want other stored data write it before startAt or before entering the screen.
class RankingSceneTest : public RankingWorld {
protected:
    void SetUp() override {
        RankingWorld::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // checked here before more tables are written.
        if (HasFatalFailure()) return;
        writeEvents({Event{1, "board_1", 13, kNow - 100, kNow + 100, kNow + 200}});
        // Places 1 to 10 win costume 13 and places 11 to 100 win gold. The first row is where the
        // costume limit of 10 comes from, the second gives the popup's "11 - 100位".
        writeRewards({{1, 1, 10, "costume", 13}, {1, 11, 100, "gold", 3}});
    }
    // Creates a fresh screen and runs two steps so that the replacement has taken place before the
    // caller looks at it. Returns null when creation fails, which callers must check.
    RankingScene* enter() {
        RankingScene* screen = RankingScene::createScene();
        if (!screen) return nullptr;
        engine::Director::getInstance()->replaceScene(screen);
        steps(2);
        return screen;
    }
    // Takes world coordinates with y counted from the bottom and turns y over for the view, which
    // counts from the top of the 1136 high screen. tap(70, 1086) therefore touches 50 below the
    // top edge.
    void tap(float x, float y) {
        view_->handleTouchBegan(1, engine::Vec2(x, 1136.f - y));
        view_->handleTouchEnded(1, engine::Vec2(x, 1136.f - y));
    }
    // Feeds a board reply straight into the native callback, without a request from the screen.
    // Ranks count up from 1 and scores down from 100, both as strings: two rows give 1 with 100
    // and 2 with 99. Zero rows give an empty orders array.
    static void replyBoard(const std::string& lobiId, int rows) {
        std::string orders;
        for (int i = 0; i < rows; ++i)
            orders += std::string(i ? "," : "") + "{\"rank\":\"" + std::to_string(i + 1) +
                      "\",\"name\":\"player_with_a_long_name_" + std::to_string(i) + "\",\"score\":\"" +
                      std::to_string(100 - i) + "\"}";
        NativeExt::LobiNativeBridge::cbGetRankingDetail("{\"ranking\":{\"id\":\"" + lobiId +
                                                        "\"},\"orders\":[" + orders + "]}");
    }
    static engine::Node* own(RankingScene* screen) {
        return screen->getCSRankingContents()->getCsb()->getChildByName("content_02");
    }
};

// The first row sits at -200, half the container's height, and each further row is 100 lower.
// Three rows end at -500, and the footer lies half its own height below that, at -530. The list
// height is 3 * 100 + 60 = 360. With no rows the footer moves up to -230 and only its 60 remain.
TEST_F(RankingSceneTest, BoardRowsHangBelowTheBody) {
    struct Case {
        int rows;
        std::vector<float> rowY;
        std::vector<std::string> modes;
        float footerY;
        float listHeight;
    };
    // container 400 high, rows 100, footer 60 (the packed files)
    const Case cases[] = {
        {3, {-200, -300, -400}, {"even", "odd", "even"}, -530, 360},
        {0, {}, {}, -230, 60},
    };
    startAt();
    for (const Case& c : cases) {
        RankingScene* screen = enter();
        ASSERT_NE(screen, nullptr);
        CSRankingContents* body = screen->getCSRankingContents();
        ASSERT_NE(body, nullptr);
        // Taken before the reply, because the rows make the body grow and the growth is what is
        // measured.
        const engine::Size before = body->getContentSize();
        replyBoard("board_1", c.rows);
        steps(1);
        engine::Node* container = body->getCsb()->getChildByName("content_03");
        auto cells = childrenOf<CSRankingCell>(container);
        // Fatal, since the loop below uses the cell index to read rowY and modes.
        ASSERT_EQ(cells.size(), c.rowY.size()) << c.rows;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            EXPECT_FLOAT_EQ(cells[i]->getPosition().y, c.rowY[i]) << "row " << i;
            // The row's look is an animation of its timeline, so the even and odd stripes are
            // checked by the name of the current animation.
            auto* timeline = dynamic_cast<engine::ui::ActionTimeline*>(
                cells[i]->getCsb()->getActionByTag(BaseCsb::kTimelineTag));
            ASSERT_NE(timeline, nullptr);
            EXPECT_EQ(timeline->getCurrentAnimationName(), c.modes[i]) << "row " << i;
            EXPECT_EQ(textOf(at(cells[i]->getCsb(), {"panel_mask", "Text_player"})),
                      "player_with_a_long_name_" + std::to_string(i))
                << "board names are shown in full";
        }
        auto footers = childrenOf<CSRankingFooter>(container);
        ASSERT_EQ(footers.size(), 1u);
        EXPECT_FLOAT_EQ(footers[0]->getPosition().y, c.footerY);
        EXPECT_FLOAT_EQ(body->getListSize().height, c.listHeight);
        EXPECT_FLOAT_EQ(body->getContentSize().height, before.height + c.listHeight);
        EXPECT_FLOAT_EQ(body->getCsb()->getPosition().y, c.listHeight) << "the root is lifted by the rows";
        EXPECT_FLOAT_EQ(body->getParent()->getContentSize().height, body->getContentSize().height)
            << "the list item follows the body";
    }
}

TEST_F(RankingSceneTest, OwnResultComesFromTheStoredStanding) {
    struct Case {
        int rank;
        int count;
        const char* shown;
        const char* word;
    };
    // The costume limit is 10, so place 3 is inside (圏内) and place 11 outside (圏外). Rank 0 stands
    // for no place yet: it is shown as four zeros and counts as outside, although 0 is below the
    // limit.
    const Case cases[] = {{0, 0, "0000e", "圏外"}, {3, 40, "3e", "圏内"}, {11, 5, "11e", "圏外"}};
    startAt();
    for (const Case& c : cases) {
        // The standing is stored before the screen is entered, because no reply is sent here and
        // the body has just this to draw from.
        ranking()->updatePlayerRanking(1, c.count, true, false, c.rank);
        RankingScene* screen = enter();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(textOf(at(own(screen), {"Text_player"})), "ぺるの");
        EXPECT_EQ(textOf(at(own(screen), {"Text_ranking"})), c.shown) << c.rank;
        EXPECT_EQ(textOf(at(own(screen), {"Text_count"})), std::to_string(c.count)) << c.rank;
        EXPECT_EQ(textOf(at(own(screen), {"Text_costume-get"})), c.word) << c.rank;
        EXPECT_EQ(screen->getCSRankingContents()->getCostumeLimit(), 10);
        EXPECT_EQ(textOf(at(screen->getCSRankingContents()->getCsb(), {"content_01", "Text_header_sub"})),
                  "開催中");
    }
}

TEST_F(RankingSceneTest, WithoutAnEventTheBodyKeepsItsDefaults) {
    // Replaces the running event by one whose first time is still 100 ahead, so no event is on at
    // kNow.
    writeEvents({Event{1, "board_1", 13, kNow + 100, kNow + 200, kNow + 300}});
    startAt();
    RankingScene* screen = enter();
    ASSERT_NE(screen, nullptr);
    engine::Node* block = screen->getCSRankingContents()->getCsb()->getChildByName("content_01");
    EXPECT_EQ(textOf(at(block, {"Text_event-name"})), "イベント名");
    EXPECT_FALSE(at(block, {"group_mask", "group", "sd_chara_gest"})->isVisible());
    auto charas = childrenOf<CSCommonChara>(at(block, {"group_mask", "group", "sd_chara"}));
    ASSERT_EQ(charas.size(), 1u);
    // Costume 1 is the one worn when no event names another, and the guest figure beside it stays
    // hidden.
    EXPECT_EQ(charas[0]->getCostumeId(), 1);
    EXPECT_EQ(textOf(at(own(screen), {"Text_costume-get"})), "圏外");
}

TEST_F(RankingSceneTest, RewardsButtonOpensThePrizeTableOfTheEvent) {
    startAt();
    RankingScene* screen = enter();
    ASSERT_NE(screen, nullptr);
    // Checked first because calling an empty std::function throws.
    ASSERT_TRUE(screen->getCSRankingContents()->getOnTapRewardsBtn());
    screen->getCSRankingContents()->getOnTapRewardsBtn()();
    steps(15);
    auto popups = childrenOf<CSPopupRewards>(screen);
    ASSERT_EQ(popups.size(), 1u);
    // The second prize line is built from the reward row for places 11 to 100.
    EXPECT_EQ(textOf(at(popups[0]->getCsb(), {"setting_bg", "Text_2"})), "11 - 100位");
}

TEST_F(RankingSceneTest, AnOpenPopupTakesTheTouchesMeantForTheButtonsBelow) {
    // a second tap on the button under the open popup opens no second one
    startAt();
    RankingScene* screen = enter();
    ASSERT_NE(screen, nullptr);
    engine::Node* button = screen->getCSRankingContents()->getCsb()->getChildByName("btn_remuneration");
    ASSERT_NE(button, nullptr);
    const engine::Size size = button->getContentSize();
    // The tap helper expects world coordinates, so the button's own centre has to be converted
    // through its parents.
    const engine::Vec2 centre = button->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    tap(centre.x, centre.y);
    steps(15);
    ASSERT_EQ(childrenOf<CSPopupRewards>(screen).size(), 1u) << "the button takes taps";
    // Same point as before, now covered by the popup. The count of one proves something because
    // the first tap has shown that the button reacts there.
    tap(centre.x, centre.y);
    steps(15);
    EXPECT_EQ(childrenOf<CSPopupRewards>(screen).size(), 1u);
}

TEST_F(RankingSceneTest, BackMovesOnceAndLateRepliesTouchNothing) {
    startAt();
    RankingScene* screen = enter();
    ASSERT_NE(screen, nullptr);
    tap(70, 1086);
    EXPECT_TRUE(screen->isMoveLatched());
    // Button state is shared between buttons and outlives a tap, so it is put back here to let the
    // second tap meet the move latch.
    ButtonVane::initBtn();
    tap(70, 1086);
    steps(1);
    // the screen is replaced and gone: the replies find nothing to draw on
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    steps(2);
    // Draining the pool releases what still holds the old screen, so that the replies below arrive
    // after it is gone.
    engine::AutoreleasePool::instance().drain();
    replyBoard("board_1", 3);
    replyRank("board_1", 4, "me", 10);
    steps(2);
    // The replies still reach the ranking service, which keeps the three rows although no screen
    // shows them.
    EXPECT_EQ(ranking()->getBoard().size(), 3u);
}

class RankingSceneJavaTest : public RankingSceneTest {
protected:
    void SetUp() override {
        // The Java side has to run before the base SetUp. When it fails, the fatal check returns
        // and the world is not set up at all.
        ASSERT_TRUE(nativetest::startJavaSide());
        RankingSceneTest::SetUp();
    }
    void TearDown() override {
        // Waits for the Java side and then runs what it queued, so that no late callback is left
        // for the next test or runs after the world is torn down.
        testjvm::awaitIdle();
        engine::MainThreadQueue::instance().runPending();
        RankingSceneTest::TearDown();
    }
    // Carries one round of replies over: once the Java side is idle its answers are queued, and
    // the step lets them run. The fatal check leaves only this helper, not the calling test.
    void deliver() {
        ASSERT_TRUE(testjvm::awaitIdle());
        steps(1);
    }
};

TEST_F(RankingSceneJavaTest, RenameSendsTheCleanedNameAndShowsItCut) {
    struct Case {
        const char* typed;
        const char* sent;
        const char* shown;
    };
    // The line break is removed before sending, and the sent name keeps its full length while the
    // screen shows at most ten units. The second name has nine kana and one character that takes
    // two UTF-16 units, 11 together, so that last character is dropped whole and nine remain.
    const Case cases[] = {
        {"abc\ndefghijkl", "abcdefghijkl", "abcdefghij"},
        {"ぺるのぺるのぺるの\xF0\x9F\x8D\xA1", "ぺるのぺるのぺるの\xF0\x9F\x8D\xA1", "ぺるのぺるのぺるの"},
    };
    startAt();
    // the rename waits for the player's own line on the board, so a score is sent first
    ranking()->updatePlayerRanking(1, 5, true, false, 0);
    ranking()->sendRanking();
    deliver();
    for (const Case& c : cases) {
        RankingScene* screen = enter();
        ASSERT_NE(screen, nullptr);
        // Pressing the button asks for the player's place first, and the popup appears once
        // deliver has brought that answer.
        screen->getCSRankingContents()->getOnTapNameChangeBtn()();
        auto popups = childrenOf<CSPopupName>(screen);
        ASSERT_EQ(popups.size(), 1u);
        EXPECT_FALSE(popups[0]->getCsb()->isVisible()) << "hidden until the place reply";
        deliver();
        EXPECT_TRUE(popups[0]->getCsb()->isVisible());
        steps(30);
        popups[0]->getEditBox()->typeText(c.typed);
        // This tap confirms the typed name, which is then sent to the Java side.
        tap(200, 500);
        steps(15);
        // A recorded call is the method's name and its argument joined by a bar.
        EXPECT_EQ(testjvm::lastCall("updateUserName"), std::string("updateUserName|") + c.sent) << c.typed;
        EXPECT_EQ(textOf(at(own(screen), {"Text_player"})), c.shown) << c.typed;
        ButtonVane::initBtn();
    }
}

}  // namespace
