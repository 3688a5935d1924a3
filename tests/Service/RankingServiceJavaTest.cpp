// The ranking service against the Java stand-in's ranking board in the embedded VM: scores
// sent, the player's own rank and the top of a board, the replies arriving from the stand-in's
// thread.
#include <algorithm>
#include <ctime>

#include "DataModel/Entity/RankingEatCount.h"
#include "Native/LobiNativeBridge.h"
#include "Native/NativeTestSupport.h"
#include "Service/RankingService.h"
#include "Service/ServiceTestSupport.h"
#include "Service/TutorialService.h"
#include "engine/jni/JniHelper.h"
#include "engine/jni/TestJvm.h"

namespace {

using engine::jni::JniHelper;

using servicetest::localDate;

class RankingServiceJavaTest : public servicetest::World {
protected:
    void SetUp() override {
        // A failed assertion ends SetUp here; GoogleTest then skips the test body but still runs
        // TearDown.
        ASSERT_TRUE(nativetest::startJavaSide());
        World::SetUp();
        std::vector<std::vector<std::string>> rows;
        // Both events are running at kNow, so food 3 counts for board_1 and food 5 for board_2 at
        // the same time.
        for (int id : {1, 2})
            rows.push_back({std::to_string(id), "board_" + std::to_string(id), id == 1 ? "3" : "5",
                            localDate(kNow - 100), localDate(kNow + 100), localDate(kNow + 200)});
        servicetest::writeMaster<RankingEntity>(
            "ranking",
            {{"id", 'k'}, {"lobiId", 't'}, {"foodId", 'i'}, {"start", 't'}, {"end", 't'}, {"resultEnd", 't'}},
            rows);
        // The rows must be in the table first, because the manager initialises from what the
        // tables hold. The tutorial phase follows, since at phase 9 the service still reports no
        // running event.
        GameManager* gm = start();
        editPlayer([](PlayerEntity& p) { p.tutorial_phase = 10; });
        gm->getTutorialSvc()->updatePhase();
        svc_ = gm->getRankingSvc();
    }
    void TearDown() override {
        testjvm::awaitIdle();
        engine::MainThreadQueue::instance().runPending();
        World::TearDown();
    }
    static void deliver() {
        // A failed wait leaves only this helper; the calling test goes on to its own checks.
        ASSERT_TRUE(testjvm::awaitIdle());
        engine::Director::getInstance()->step(1.f / 30.f);
    }
    // Records read `method|arg|arg`, in call order. The bar in the prefix keeps longer names out:
    // asking for `getRanking` does not pick up `getRankingDetail|board_1|50`.
    static std::vector<std::string> calls(const std::string& method) {
        std::vector<std::string> out;
        for (const std::string& c : testjvm::recorded())
            if (c.rfind(method + "|", 0) == 0 || c == method) out.push_back(c);
        return out;
    }
    static void boardEntry(const std::string& board, const std::string& name, long score) {
        JniHelper::callStaticVoidMethod(testjvm::kActivity, "setBoardEntry",
                                        "(Ljava/lang/String;Ljava/lang/String;J)V", board, name,
                                        static_cast<jlong>(score));
    }
    static void scriptedReply(const std::string& method, const std::string& text) {
        JniHelper::callStaticVoidMethod(testjvm::kActivity, "setScriptedReply",
                                        "(Ljava/lang/String;Ljava/lang/String;)V", method, text);
    }

    RankingService* svc_ = nullptr;
};

TEST_F(RankingServiceJavaTest, DigestedFoodsSendTheRunningEventsCounts) {
    // The two 3s give event 1 a count of 2, the single 5 gives event 2 a count of 1, and 7 belongs
    // to neither.
    svc_->addRankingEatCount({3, 3, 5, 7});
    deliver();
    // event 1 alone first (event 2 had nothing yet), then both
    EXPECT_EQ(calls("sendRanking"),
              (std::vector<std::string>{"sendRanking|board_1|2", "sendRanking|board_1|2",
                                        "sendRanking|board_2|1"}));
}

TEST_F(RankingServiceJavaTest, SendFinishesWhenTheReplyArrives) {
    // The arguments are event, plain count, seen, awarded and rank. Event 1 gets a filler standing
    // with count 0, and its board is not sent.
    svc_->updatePlayerRanking(2, 6, true, false, 0);
    int done = 0;
    svc_->sendRanking([&done] { ++done; });
    EXPECT_EQ(done, 0);  // the reply comes through the main thread's queue
    deliver();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(calls("sendRanking"), (std::vector<std::string>{"sendRanking|board_2|6"}));
}

TEST_F(RankingServiceJavaTest, OwnRankFromTheBoard) {
    boardEntry("board_1", "rival", 50);
    svc_->updatePlayerRanking(1, 12, true, false, 0);
    svc_->sendRanking();
    // The score has to reach the board before the rank is asked for, hence one delivery for the
    // send and another for the answer. The rival's 50 beats 12, so the player comes second.
    deliver();
    int rank = -1, score = -1;
    std::string name;
    svc_->getRank(1, [&](int r, std::string n, int s) {
        rank = r;
        name = n;
        score = s;
    });
    deliver();
    EXPECT_EQ(rank, 2);
    EXPECT_EQ(score, 12);
    PlayerRankingEntity stored = svc_->getPlayerRanking(1);
    EXPECT_EQ(stored.rank, 2);
    EXPECT_EQ(RankingEatCount::plain(stored.ranking_eat_count), 12);
}

TEST_F(RankingServiceJavaTest, OwnRankOnABoardWithoutAScore) {
    int calls = 0, rank = -1;
    std::string name;
    // Both requests share this callback, so `calls` tells silence from an answer of rank 0. The
    // local `calls` hides the fixture's helper of that name here.
    auto onRank = [&](int r, std::string n, int) {
        ++calls;
        rank = r;
        name = n;
    };
    svc_->getRank(2, onRank);  // a board the reply does not list: no answer
    deliver();
    EXPECT_EQ(calls, 0);
    boardEntry("board_2", "rival", 3);
    svc_->getRank(2, onRank);  // listed, with an empty "order"
    deliver();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(rank, 0);
    EXPECT_EQ(name, "ぺるの");
    EXPECT_FALSE(svc_->isExistsPlayerRanking(2));
}

TEST_F(RankingServiceJavaTest, GarbledOwnRankChangesNothing) {
    svc_->updatePlayerRanking(1, 9, true, false, 4);
    // The name is that of the bridge method: getRank asks for `getRankingList`, while the
    // service's own getRankingList asks for `getRankingDetail`.
    scriptedReply("getRankingList", "<html>busy</html>");
    int rank = -1;
    svc_->getRank(1, [&](int r, std::string, int) { rank = r; });
    deliver();
    // 0 instead of the initial -1 shows that the callback did run, with the default answer.
    EXPECT_EQ(rank, 0);
    EXPECT_EQ(svc_->getPlayerRanking(1).rank, 4);
    EXPECT_EQ(svc_->getPlayerRankingEatCount(1), 9);
}

TEST_F(RankingServiceJavaTest, TopOfTheBoard) {
    boardEntry("board_1", "a", 30);
    boardEntry("board_1", "b", 20);
    std::vector<std::string> names;
    std::vector<int> ranks;
    svc_->getRankingList(1, [&](std::map<int, RankingService::RankingList> board) {
        // A map is walked by ascending key, so both vectors come out in board order.
        for (const auto& line : board) {
            names.push_back(line.second.name);
            ranks.push_back(line.second.rank);
        }
    });
    deliver();
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(ranks, (std::vector<int>{1, 2}));
    EXPECT_EQ(calls("getRankingDetail"), (std::vector<std::string>{"getRankingDetail|board_1|50"}));
}

TEST_F(RankingServiceJavaTest, NameAndRankingScreen) {
    svc_->updateUserName("もぐもぐ");
    svc_->presentRanking();
    EXPECT_EQ(JniHelper::callStaticStringMethod(testjvm::kActivity, "userName", "()Ljava/lang/String;"),
              "もぐもぐ");
    EXPECT_EQ(calls("presentRanking").size(), 1u);
}

// The leaderboard as a host script or the sample file plays it: other players, the player's
// own score and name, the event's end, a cleared board; each answer through the real bridge.
TEST_F(RankingServiceJavaTest, ScriptedLeaderboardPlaysEveryStanding) {
    // An accepted line answers with empty text, a refused one with some message.
    auto script = [](const std::string& line) -> std::string {
        return JniHelper::callStaticStringMethod(testjvm::kActivity, "scriptBoard",
                                                 "(Ljava/lang/String;)Ljava/lang/String;", line);
    };
    ASSERT_EQ(script("player board_1 top 100"), "");
    ASSERT_EQ(script("crowd board_1 150 50 0"), "");  // 150 players on 50 each
    ASSERT_EQ(script("name しんぺるの"), "");
    struct Case {
        const char* line;
        int rank;
    };
    // A rank is one more than the number of players with a higher score. A score of 10 has the 100
    // and all 150 fifties above it, which gives 152.
    const Case cases[] = {
        {"score board_1 200", 1},   // first
        {"score board_1 75", 2},    // in the middle: only "top" above
        {"score board_1 50", 2},    // equal scores share a rank
        {"score board_1 10", 152},  // past everybody
    };
    // Each case replaces the player's score on the same board. The last one leaves 10, and the
    // check after the event's end relies on its rank of 152.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ASSERT_EQ(script(c.line), "");
        int rank = -1;
        std::string name;
        svc_->getRank(1, [&](int r, std::string n, int) {
            rank = r;
            name = n;
        });
        deliver();
        EXPECT_EQ(rank, c.rank);
        EXPECT_EQ(name, "しんぺるの");
    }
    // a place asked for by number on a board of distinct scores 100, 90, ..., 10
    ASSERT_EQ(script("crowd board_2 10 100 10"), "");
    // Ten others leave eleven places: 1 lies above the 100 and 11 below the 10.
    for (int wanted : {1, 5, 11}) {
        SCOPED_TRACE(wanted);
        ASSERT_EQ(script("rank board_2 " + std::to_string(wanted)), "");
        int rank = -1;
        svc_->getRank(2, [&](int r, std::string, int) { rank = r; });
        deliver();
        EXPECT_EQ(rank, wanted);
    }
    EXPECT_NE(script("rank board_2 12"), "") << "past the board";
    // On board_1 the player can stand at 1, 2 or 152; a 3 would fall inside the tie of 150.
    EXPECT_NE(script("rank board_1 3"), "") << "the place is shared";
    // after the event's end a sent score is not taken: the rank stays
    ASSERT_EQ(script("end board_1"), "");
    // 500 would take first place if the board accepted it, so an unchanged 152 shows the refusal.
    svc_->updatePlayerRanking(1, 500, true, false, 0);
    svc_->sendRanking();
    deliver();
    int rank = -1;
    svc_->getRank(1, [&](int r, std::string, int) { rank = r; });
    deliver();
    EXPECT_EQ(rank, 152);
    // a cleared board is no longer listed: no answer
    ASSERT_EQ(script("clear board_1"), "");
    int answers = 0;
    svc_->getRank(1, [&](int, std::string, int) { ++answers; });
    deliver();
    EXPECT_EQ(answers, 0);
}

TEST_F(RankingServiceJavaTest, LeaderboardCommandsThatAreWrongSayWhy) {
    // Covers an unknown command, missing arguments, text in place of a number, a negative crowd
    // and a surplus argument.
    for (const char* line :
         {"bogus board_1", "player board_1 x", "player board_1 x many", "crowd board_1 2 3",
          "crowd board_1 -1 3 1", "score board_1", "end", "clear a b", "name"}) {
        SCOPED_TRACE(line);
        EXPECT_NE(
            JniHelper::callStaticStringMethod(testjvm::kActivity, "scriptBoard",
                                              "(Ljava/lang/String;)Ljava/lang/String;", std::string(line)),
            "");
    }
    // the sample board loads whole; a missing file says so
    EXPECT_EQ(JniHelper::callStaticStringMethod(testjvm::kActivity, "loadBoardFile",
                                                "(Ljava/lang/String;)Ljava/lang/String;",
                                                std::string(GORBLE_SAMPLE_DATA_DIR) + "/leaderboard.txt"),
              "");
    EXPECT_NE(JniHelper::callStaticStringMethod(testjvm::kActivity, "loadBoardFile",
                                                "(Ljava/lang/String;)Ljava/lang/String;",
                                                std::string("/nonexistent/leaderboard.txt")),
              "");
}

}  // namespace
