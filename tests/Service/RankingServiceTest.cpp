/*
 * Exercises the ranking service without a VM: event rows go into the master table, the game
 * manager starts over them, and the tests move the device clock or hand reply texts straight to
 * the service's reply handlers. The player's standings live in a list held by the manager, where
 * event n sits at index n - 1, and their counts are masked in memory, so checks unmask them first.
 * Event rows have to be written before the manager starts. Callbacks here run inside the call
 * itself, so results can be checked on the next line.
 */
#include "Service/RankingService.h"

#include <ctime>

#include "DataModel/Entity/RankingEatCount.h"
#include "Service/CommonService.h"
#include "Service/ServiceTestSupport.h"
#include "Service/TutorialService.h"

namespace {

using servicetest::localDate;

// One ranking event with its times as numbers, which writeEvents turns into the local date texts
// the table holds.
struct Event {
    int id;
    std::string lobiId;
    int foodId;
    long start, end, resultEnd;  // device-clock seconds
    // An empty text or "0" lets the event run; a version above the app's own makes the service
    // pass it over.
    std::string version;
};

class RankingServiceTest : public servicetest::World {
protected:
    // The order of the texts must match the columns of writeRankings, since rows are inserted by
    // position. Call it before startAt.
    void writeEvents(const std::vector<Event>& events) {
        std::vector<std::vector<std::string>> rows;
        for (const Event& e : events)
            rows.push_back({std::to_string(e.id), e.lobiId, std::to_string(e.foodId), localDate(e.start),
                            localDate(e.end), localDate(e.resultEnd), e.version});
        writeRankings(rows);
    }
    // The manager started with the tutorial at `phase`.
    RankingService* startAt(int phase = 10) {
        // The player record can be edited only once the manager is initialised, and updatePhase
        // comes after the edit so that the tutorial service works from the new phase. Phase 10
        // opens the ranking events; 9 does not.
        GameManager* gm = start();
        editPlayer([phase](PlayerEntity& p) { p.tutorial_phase = phase; });
        gm->getTutorialSvc()->updatePhase();
        return gm->getRankingSvc();
    }
    // Index n - 1 holds the standing of event n, so list[1] is event 2.
    std::vector<PlayerRankingEntity> standings() {
        return GameManager::getInstance()->getPlayerRankingList();
    }
    static int plain(const PlayerRankingEntity& e) { return RankingEatCount::plain(e.ranking_eat_count); }
};

TEST_F(RankingServiceTest, TermsAndModesAroundTheDates) {
    writeEvents({{1, "board_1", 7, kNow - 100, kNow + 100, kNow + 200, ""}});
    RankingService* svc = startAt();
    struct Case {
        long offset;
        int mode;
        int active;
        int afterTerm;
    };
    // Both ends of each term are inclusive: the event runs from -100 to 100, and its results show
    // from 100 to 200. At 100 both ids are 1, and the running event decides the mode. Mode 0 means
    // running, 1 the time after the term, and 2 neither.
    const Case cases[] = {
        {-101, 2, -1, -1}, {-100, 0, 1, -1}, {0, 0, 1, -1},    {100, 0, 1, 1},
        {101, 1, -1, 1},   {200, 1, -1, 1},  {201, 2, -1, -1},
    };
    for (const Case& c : cases) {
        // The device clock reads the fixture's `now_` on each call, so the time moves without
        // restarting the manager.
        setNow(kNow + c.offset);
        EXPECT_EQ(svc->getCurrentMode(), c.mode) << c.offset;
        EXPECT_EQ(svc->getActiveRankingId(), c.active) << c.offset;
        EXPECT_EQ(svc->getAfterTermRankingId(), c.afterTerm) << c.offset;
        // The running event goes first; the one past its term is used only when none is running.
        EXPECT_EQ(svc->getActiveORAfterTermRankingId(), c.active > 0 ? c.active : c.afterTerm) << c.offset;
        EXPECT_EQ(svc->canSatisfyRankingSendCondition(1), c.active == 1) << c.offset;
    }
}

TEST_F(RankingServiceTest, TheGameClockDoesNotMoveTheTerms) {
    writeEvents({{1, "board_1", 7, kNow - 100, kNow + 100, kNow + 200, ""}});
    RankingService* svc = startAt();
    // 1000 seconds in either direction would lie outside the event's dates, so finding event 1
    // shows that the term is judged by the device clock alone.
    QVUtils::TimeUtil::_diffTimeFromServer = 1000;
    EXPECT_EQ(svc->getActiveRankingId(), 1);
}

TEST_F(RankingServiceTest, NothingRunsBeforeTheTutorialIsDone) {
    writeEvents({{1, "board_1", 7, kNow - 100, kNow + 100, kNow + 200, ""}});
    // One phase short of 10, with an event that would otherwise be running.
    RankingService* svc = startAt(9);
    EXPECT_EQ(svc->getActiveRankingId(), -1);
    EXPECT_EQ(svc->getAfterTermRankingId(), -1);
    EXPECT_EQ(svc->getCurrentMode(), 2);
}

TEST_F(RankingServiceTest, EventsOfALaterAppVersionArePassedOver) {
    writeEvents({{1, "board_1", 7, kNow - 100, kNow + 100, kNow + 200, "99.0.0"},
                 {2, "board_2", 7, kNow - 100, kNow + 100, kNow + 200, "0"}});
    // Event 1 comes first in the table and has the same dates, so only its version can make the
    // choice fall on 2.
    EXPECT_EQ(startAt()->getActiveRankingId(), 2);
}

TEST_F(RankingServiceTest, OutOfRangeEventIsTheDefault) {
    writeEvents({{1, "board_1", 7, kNow - 100, kNow + 100, kNow + 200, ""}});
    RankingService* svc = startAt();
    // Event ids count from 1. With a single row, 0 and -1 lie below the range and 2 lies just past
    // it; none may read outside the list.
    for (int id : {0, 2, -1}) {
        EXPECT_EQ(svc->getRanking(id).lobiId, "") << id;
        EXPECT_FALSE(svc->canSatisfyRankingSendCondition(id)) << id;
    }
    EXPECT_EQ(svc->getRanking(1).lobiId, "board_1");
}

TEST_F(RankingServiceTest, DigestedEventFoodsCountForTheirEvents) {
    writeEvents({{1, "board_1", 3, kNow - 100, kNow + 100, kNow + 200, ""},
                 {2, "board_2", 5, kNow - 100, kNow + 100, kNow + 200, ""}});
    RankingService* svc = startAt();
    // One call serves several events at once, each counting its own food. The 7 matches neither
    // and is dropped.
    svc->addRankingEatCount({3, 3, 5, 7});
    auto list = standings();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(plain(list[0]), 2);
    EXPECT_EQ(plain(list[1]), 1);
    // Counting also marks the standing as seen, which a later reward depends on.
    EXPECT_TRUE(list[0].has_seen);
    EXPECT_TRUE(list[1].has_seen);
    // held masked in memory
    EXPECT_EQ(list[0].ranking_eat_count, RankingEatCount::masked(2));
    EXPECT_NE(list[0].ranking_eat_count, 2);

    // Counts add up across calls: event 2 goes from 1 to 2, and event 1 keeps its 2.
    svc->addRankingEatCount({5});
    EXPECT_EQ(svc->getPlayerRankingEatCount(1), 2);
    EXPECT_EQ(svc->getPlayerRankingEatCount(2), 2);
}

TEST_F(RankingServiceTest, NoCountingWhileTheClocksDifferOrOutOfTerm) {
    writeEvents({{1, "board_1", 3, kNow - 100, kNow + 100, kNow + 200, ""},
                 {2, "board_2", 5, kNow + 50, kNow + 100, kNow + 200, ""}});
    GameManager* gm = start();
    RankingService* svc = gm->getRankingSvc();
    // While this flag is set the foods are dropped, not saved for later: once it is cleared, event
    // 1 ends with 1 and not 3.
    gm->getCommonSvc()->setIsExistDiffServerTime(true);
    svc->addRankingEatCount({3, 3});
    EXPECT_EQ(svc->getPlayerRankingEatCount(1), 0);
    gm->getCommonSvc()->setIsExistDiffServerTime(false);
    svc->addRankingEatCount({3, 5});  // event 2 has not started
    EXPECT_EQ(svc->getPlayerRankingEatCount(1), 1);
    EXPECT_EQ(svc->getPlayerRankingEatCount(2), 0);
    // An event that has not begun must not be marked seen, or it could later pass for one the
    // player took part in.
    EXPECT_FALSE(svc->getPlayerRanking(2).has_seen);
}

TEST_F(RankingServiceTest, GapEntriesGetTheDefaultStanding) {
    RankingService* svc = startAt();
    // No event rows are written here: standings are kept by id alone.
    svc->addPlayerRanking(1, 4, true, false, 9);
    // Writing event 3 into a list of one entry first has to fill index 1, because the position in
    // the list stands for the event.
    svc->updatePlayerRanking(3, 7, true, false, 0);
    auto list = standings();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1].id, 2);
    EXPECT_EQ(plain(list[1]), 0);
    EXPECT_FALSE(list[1].has_seen);
    EXPECT_FALSE(list[1].has_awarded);
    EXPECT_EQ(list[1].rank, 0);
    EXPECT_EQ(list[1].name, "ぺるの");
    EXPECT_EQ(list[2].id, 3);
    EXPECT_EQ(plain(list[2]), 7);
    EXPECT_TRUE(list[2].has_seen);
    EXPECT_EQ(plain(list[0]), 4);  // the entry that was there stays
    // A reward needs a standing that is seen and not yet awarded. The filler for event 2 is
    // unseen, so it cannot be collected.
    EXPECT_FALSE(svc->canGetAwardRanking(2));
    EXPECT_TRUE(svc->canGetAwardRanking(3));
}

TEST_F(RankingServiceTest, StandingLookups) {
    RankingService* svc = startAt();
    // default standing outside the list, count masked
    PlayerRankingEntity none = svc->getPlayerRanking(1);
    EXPECT_EQ(none.id, 1);
    EXPECT_EQ(none.ranking_eat_count, RankingEatCount::masked(0));
    EXPECT_FALSE(svc->isExistsPlayerRanking(1));
    svc->updatePlayerRanking(0, 5, true, false, 1);  // nothing below 1
    EXPECT_TRUE(standings().empty());

    // The fourth argument marks the reward as already given, which blocks collecting it even
    // though the event was seen.
    svc->updatePlayerRanking(1, 5, true, true, 2);
    EXPECT_TRUE(svc->isExistsPlayerRanking(1));
    EXPECT_FALSE(svc->canGetAwardRanking(1));  // already awarded
    PlayerRankingEntity entry = svc->getPlayerRanking(1);
    entry.has_awarded = false;
    // The record read back carries a masked count. Storing it as if it were plain would mask it a
    // second time, and the next check would not read 5.
    svc->updatePlayerRanking(entry);  // the record form unmasks its count
    EXPECT_EQ(svc->getPlayerRankingEatCount(1), 5);
    EXPECT_TRUE(svc->canGetAwardRanking(1));
    // addPlayerRanking never changes an entry that exists
    svc->addPlayerRanking(1, 99, false, true, 0);
    EXPECT_EQ(svc->getPlayerRankingEatCount(1), 5);
}

TEST_F(RankingServiceTest, FinishedEventsWaitingForTheirReward) {
    writeEvents({{1, "board_1", 3, kNow - 300, kNow - 100, kNow + 200, ""},
                 {2, "board_2", 5, kNow - 300, kNow - 50, kNow + 200, ""},
                 {3, "board_3", 5, kNow - 300, kNow + 50, kNow + 200, ""}});
    RankingService* svc = startAt();
    // Events 1 and 2 are already over, but without a seen standing there is no reward to wait for.
    EXPECT_EQ(svc->getFinishedRankingId(), -1);
    // The three standings differ in one condition each: event 1 is already awarded, event 2 is
    // over and unpaid, and event 3 ends 50 seconds from now. Event 2 alone remains.
    svc->updatePlayerRanking(1, 3, true, true, 4);
    svc->updatePlayerRanking(2, 3, true, false, 4);
    svc->updatePlayerRanking(3, 3, true, false, 4);
    EXPECT_FALSE(svc->canSatisfyFinishedRankingCondition(1));
    EXPECT_TRUE(svc->canSatisfyFinishedRankingCondition(2));
    EXPECT_FALSE(svc->canSatisfyFinishedRankingCondition(3));  // still running
    EXPECT_EQ(svc->getFinishedRankingId(), 2);
}

TEST_F(RankingServiceTest, OwnRankReplies) {
    writeEvents({{1, "board_1", 3, kNow - 100, kNow + 100, kNow + 200, ""}});
    // The reply carries its numbers as texts; a bare number for the rank is refused.
    const std::string order = R"("order":{"rank":"3","name":"もぐ","score":"12"})";
    struct Case {
        const char* name;
        std::string json;
        bool called;
        int rank;
        std::string who;
        int score;
        int storedCount;
        int storedRank;
    };
    // An unusable reply answers with rank 0, the default name and score 0, and leaves the standing
    // alone; one broken element spoils the whole reply, even after a good entry for this board. A
    // well-formed reply listing only other boards gives no answer. A good one replaces the stored
    // rank, but the count only rises: from 9, a score of 12 stores 12, while 2 leaves 9. Numbers
    // too big for int are clamped to its limits.
    const Case cases[] = {
        {"not json", "not json", true, 0, "ぺるの", 0, 9, 4},
        {"rankings not a list", R"({"rankings":"x"})", true, 0, "ぺるの", 0, 9, 4},
        {"no order", R"({"rankings":[{"ranking":{"id":"board_1"}}]})", true, 0, "ぺるの", 0, 9, 4},
        {"rank of another type",
         R"({"rankings":[{"ranking":{"id":"board_1"},"order":{"rank":3,"name":"a","score":"5"}}]})", true, 0,
         "ぺるの", 0, 9, 4},
        {"broken element of another board",
         R"({"rankings":[{"ranking":{"id":"board_1"},)" + order + R"(},{"ranking":{}}]})", true, 0, "ぺるの",
         0, 9, 4},
        {"empty order", R"({"rankings":[{"ranking":{"id":"board_1"},"order":{}}]})", true, 0, "ぺるの", 0, 9,
         4},
        {"another board only", R"({"rankings":[{"ranking":{"id":"board_2"},)" + order + "}]}", false, 0, "",
         0, 9, 4},
        {"own board",
         R"({"rankings":[{"ranking":{"id":"board_2"},"order":{}},{"ranking":{"id":"board_1"},)" + order +
             "}]}",
         true, 3, "もぐ", 12, 12, 3},
        {"a board behind the last send",
         R"({"rankings":[{"ranking":{"id":"board_1"},"order":{"rank":"5","name":"もぐ","score":"2"}}]})",
         true, 5, "もぐ", 2, 9, 5},
        {"numbers past int",
         R"({"rankings":[{"ranking":{"id":"board_1"},"order":{"rank":"99999999999","name":"x","score":"-99999999999"}}]})",
         true, 2147483647, "x", -2147483647 - 1, 9, 2147483647},
    };
    RankingService* svc = startAt();
    for (const Case& c : cases) {
        // Resets the standing before each case, so that 9 and 4 in the table mean untouched.
        svc->updatePlayerRanking(1, 9, true, true, 4);
        bool called = false;
        int rank = -1, score = -1;
        std::string who;
        svc->onRankReply(1, c.json, [&](int r, std::string n, int s) {
            called = true;
            rank = r;
            who = n;
            score = s;
        });
        EXPECT_EQ(called, c.called) << c.name;
        // Without an answer the outputs keep their starting values, so the expected rank, name and
        // score of such a case are not compared.
        if (c.called) {
            EXPECT_EQ(rank, c.rank) << c.name;
            EXPECT_EQ(who, c.who) << c.name;
            EXPECT_EQ(score, c.score) << c.name;
        }
        PlayerRankingEntity stored = svc->getPlayerRanking(1);
        EXPECT_EQ(plain(stored), c.storedCount) << c.name;
        EXPECT_EQ(stored.rank, c.storedRank) << c.name;
        EXPECT_TRUE(stored.has_seen) << c.name;
        EXPECT_TRUE(stored.has_awarded) << c.name;  // the reward mark is kept
    }
}

TEST_F(RankingServiceTest, OwnRankOfAnEventNeverJoined) {
    writeEvents({{1, "board_1", 3, kNow - 100, kNow + 100, kNow + 200, ""},
                 {2, "board_2", 3, kNow - 100, kNow + 100, kNow + 200, ""}});
    RankingService* svc = startAt();
    // A null callback is accepted; the reply still updates the standing. The missing standing
    // starts from 0, so the score of 4 becomes its count.
    svc->onRankReply(
        2, R"({"rankings":[{"ranking":{"id":"board_2"},"order":{"rank":"8","name":"n","score":"4"}}]})",
        nullptr);
    auto list = standings();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_FALSE(list[0].has_seen);  // event 1 does not become collectable
    EXPECT_FALSE(svc->canGetAwardRanking(1));
    EXPECT_EQ(plain(list[1]), 4);
    EXPECT_EQ(list[1].rank, 8);
    EXPECT_FALSE(list[1].has_awarded);
}

TEST_F(RankingServiceTest, BoardReplies) {
    writeEvents({{1, "board_1", 3, kNow - 100, kNow + 100, kNow + 200, ""}});
    RankingService* svc = startAt();
    // The cases build on one another: the service holds the last good board and hands it on
    // whatever the reply was. A refused reply must therefore show the board of an earlier case.
    struct Case {
        const char* name;
        std::string json;
        std::vector<std::string> names;  // the board handed on, in position order
    };
    // b and c share rank 2, so the board has to be keyed by position; keyed by rank, one of them
    // would be lost.
    const std::string three =
        R"({"ranking":{"id":"board_1"},"orders":[{"rank":"1","name":"a","score":"30"},{"rank":"2","name":"b","score":"20"},{"rank":"2","name":"c","score":"20"}]})";
    const Case cases[] = {
        {"first board", three, {"a", "b", "c"}},
        {"another board",
         R"({"ranking":{"id":"board_9"},"orders":[{"rank":"1","name":"z","score":"1"}]})",
         {"a", "b", "c"}},
        {"not json", "{", {"a", "b", "c"}},
        {"orders missing", R"({"ranking":{"id":"board_1"}})", {"a", "b", "c"}},
        {"a broken line",
         R"({"ranking":{"id":"board_1"},"orders":[{"rank":"1","name":"y","score":"9"},{"rank":"2"}]})",
         {"a", "b", "c"}},
        {"shorter board",
         R"({"ranking":{"id":"board_1"},"orders":[{"rank":"1","name":"d","score":"40"}]})",
         {"d"}},
    };
    // The broken line comes after a good one for y, yet y never appears: a board is taken whole or
    // not at all. The shorter board replaces all three lines, leaving no b or c behind.
    for (const Case& c : cases) {
        bool called = false;
        std::vector<std::string> names;
        svc->onBoardReply(1, c.json, [&](std::map<int, RankingService::RankingList> board) {
            called = true;
            for (const auto& line : board) names.push_back(line.second.name);
        });
        EXPECT_TRUE(called) << c.name;
        EXPECT_EQ(names, c.names) << c.name;
    }
    // Positions count from 0, so the leader is at key 0 although its rank is 1.
    auto board = svc->getBoard();
    EXPECT_EQ(board[0].rank, 1);
    EXPECT_EQ(board[0].score, 40);
}

TEST_F(RankingServiceTest, RewardsByRankRange) {
    servicetest::writeMaster<RewardEntity>(
        "reward",
        {{"id", 'k'}, {"rankingId", 'i'}, {"start", 'i'}, {"end", 'i'}, {"present", 't'}, {"value", 'i'}},
        {{"1", "1", "1", "1", "costume", "9"},
         {"2", "1", "2", "10", "gold", "3"},
         {"3", "1", "11", "100", "silver", "2"},
         {"4", "2", "1", "100", "bronze", "1"}});
    RankingService* svc = startAt();
    struct Case {
        int event;
        int rank;
        std::string present;
        int value;
    };
    // Both ends of a range belong to it: for event 1, rank 10 still earns gold and 11 is the first
    // silver. Rank 0, which stands for no rank, and 101, past the last range, earn the default
    // reward with an empty present and value 0.
    const Case cases[] = {{1, 1, "costume", 9}, {1, 2, "gold", 3},     {1, 10, "gold", 3},
                          {1, 11, "silver", 2}, {1, 100, "silver", 2}, {1, 101, "", 0},
                          {1, 0, "", 0},        {2, 50, "bronze", 1},  {3, 1, "", 0}};
    for (const Case& c : cases) {
        RewardEntity r = svc->getReward(c.event, c.rank);
        EXPECT_EQ(r.present, c.present) << c.event << "/" << c.rank;
        EXPECT_EQ(r.value, c.value) << c.event << "/" << c.rank;
    }
    // The default reward carries id 1, the id of a real row, so tell it by its rankingId of 0 or
    // its empty present.
    RewardEntity none = svc->getReward(3, 1);
    EXPECT_EQ(none.id, 1);
    EXPECT_EQ(none.rankingId, 0);
    EXPECT_EQ(svc->getRewards(1).size(), 3u);
    EXPECT_TRUE(svc->getRewards(5).empty());
}

TEST_F(RankingServiceTest, SendWithNothingToSendFinishesAtOnce) {
    writeEvents({{1, "board_1", 3, kNow - 100, kNow + 100, kNow + 200, ""}});
    GameManager* gm = start();
    RankingService* svc = gm->getRankingSvc();
    int done = 0;
    // The running event has a count of 0, so nothing goes out and the callback runs before
    // sendRanking returns.
    svc->sendRanking([&done] { ++done; });
    EXPECT_EQ(done, 1);
    EXPECT_EQ(standings().size(), 1u);  // a standing was made for the running event
    // Now there is a count of 5 to send, but the clock flag holds it back. The callback still
    // runs, so a caller waiting for the end is not left hanging.
    gm->getCommonSvc()->setIsExistDiffServerTime(true);
    svc->updatePlayerRanking(1, 5, true, false, 0);
    svc->sendRanking([&done] { ++done; });
    EXPECT_EQ(done, 2);
}

TEST_F(RankingServiceTest, PopupFlagsLiveInTheManager) {
    RankingService* svc = startAt();
    svc->setIsShowRankingPopStart(true);
    EXPECT_TRUE(GameManager::getInstance()->getIsShowRankingPopStart());
    // The two flags are separate: setting the start popup must leave the result popup off.
    EXPECT_FALSE(svc->getIsShowRankingPopResult());
    svc->setIsShowRankingPopResult(true);
    EXPECT_TRUE(GameManager::getInstance()->getIsShowRankingPopResult());
}

}  // namespace
