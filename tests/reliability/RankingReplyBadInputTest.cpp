// Hostile ranking replies from the Java side handed to the ranking service of a started game:
// each gives the failure answer (the default standing, or the board as it was) and the stored
// standing stays as it was.
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ReliabilitySupport.h"
#include "Service/RankingService.h"
#include "Service/ServiceTestSupport.h"
#include "Service/TutorialService.h"

namespace {

// The format yields 19 characters for a four-digit year, which fit the buffer with their ending
// NUL.
std::string localDate(long t) {
    std::time_t tt = static_cast<std::time_t>(t);
    std::tm tm{};
    localtime_r(&tt, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

class RankingReplyBadInput : public servicetest::World {
protected:
    // The ranking row is written before the game starts, so it is there when the services come up.
    // Its window runs from 100 seconds before kNow to 100 after, with the result end at 200, so
    // the event is open during the test.
    RankingService* startEvent() {
        servicetest::writeMaster<RankingEntity>(
            "ranking",
            {{"id", 'k'},
             {"lobiId", 't'},
             {"foodId", 'i'},
             {"start", 't'},
             {"end", 't'},
             {"resultEnd", 't'},
             {"version", 't'}},
            {{"1", "board_1", "7", localDate(kNow - 100), localDate(kNow + 100), localDate(kNow + 200), ""}});
        GameManager* gm = start();
        editPlayer([](PlayerEntity& p) { p.tutorial_phase = 10; });
        // Called after the edit, so that it works from the phase just written to the player.
        gm->getTutorialSvc()->updatePhase();
        return gm->getRankingSvc();
    }
    // Puts the stored values into one text, so a change to any of them breaks the comparison. The
    // last part tells whether a row exists at all.
    static std::string standing(RankingService* svc) {
        const PlayerRankingEntity e = svc->getPlayerRanking(1);
        return std::to_string(e.ranking_eat_count) + "/" + std::to_string(e.has_seen) + "/" +
               std::to_string(e.has_awarded) + "/" + std::to_string(svc->isExistsPlayerRanking(1));
    }
};

// Rank and score are texts here, not numbers; the "score a number" case departs from a readable
// order just by writing 12 without quotes.
const std::string kOrder = R"({"rank":"3","name":"もぐ","score":"12"})";

// The truncated case keeps 10 characters of kOrder, {"rank":"3, and so stops inside a string. The
// NUL case gives its length of 16, since without it the text would be empty and repeat the first
// case.
std::vector<std::pair<const char*, std::string>> hostileTexts() {
    return {
        {"empty", ""},
        {"truncated", R"({"rankings":[{"ranking":{"id":"board_1"},"order":)" + kOrder.substr(0, 10)},
        {"deep nesting", "{\"rankings\":" + reliability::deepArrays(100000) + "}"},
        {"number beyond a double", R"({"rankings":[{"ranking":{"id":"board_1"},"order":{"rank":1e999}}]})"},
        {"non-UTF-8 outside a string", "\xff{\"rankings\":[]}"},
        {"top level an array", "[" + kOrder + "]"},
        {"rankings an object", R"({"rankings":{"ranking":{"id":"board_1"}}})"},
        {"board id a number", R"({"rankings":[{"ranking":{"id":1},"order":)" + kOrder + "}]}"},
        {"order an array", R"({"rankings":[{"ranking":{"id":"board_1"},"order":[3,"もぐ",12]}]})"},
        {"score a number",
         R"({"rankings":[{"ranking":{"id":"board_1"},"order":{"rank":"3","name":"x","score":12}}]})"},
        {"NUL first", std::string("\0{\"rankings\":[]}", 16)},
    };
}

TEST_F(RankingReplyBadInput, StandingRepliesGiveTheDefaultAndKeepTheStanding) {
    RankingService* svc = startEvent();
    // A standing is stored first, because with nothing stored a reply that wiped it would go
    // unnoticed.
    svc->updatePlayerRanking(1, 9, true, true, 4);
    const std::string before = standing(svc);
    for (const auto& [what, json] : hostileTexts()) {
        SCOPED_TRACE(what);
        // The -1 values differ from the expected 0, so a callback that never ran can't pass. The
        // counter also catches a second call.
        int calls = 0, rank = -1, score = -1;
        std::string name;
        svc->onRankReply(1, json, [&](int r, std::string n, int s) {
            ++calls;
            rank = r;
            name = n;
            score = s;
        });
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(rank, 0);
        EXPECT_EQ(name, RankingService::kDefaultName);
        EXPECT_EQ(score, 0);
        EXPECT_EQ(standing(svc), before);
    }
}

// A board reply has one "ranking" and a list of "orders", where a standing reply has "rankings"
// with one "order" each. The shared texts are therefore unusable here too, and two cases in the
// board's own shape are added.
TEST_F(RankingReplyBadInput, BoardRepliesLeaveTheBoardAsItWas) {
    RankingService* svc = startEvent();
    const std::string good = R"({"ranking":{"id":"board_1"},"orders":[)" + kOrder + "]}";
    std::map<int, RankingService::RankingList> board;
    // The board is filled by a good reply first; from an empty start, a board left alone and a
    // board wiped would look the same.
    svc->onBoardReply(1, good, [&](std::map<int, RankingService::RankingList> b) { board = std::move(b); });
    ASSERT_EQ(board.size(), 1u) << "the table's base reply must read";
    auto hostile = hostileTexts();
    // The first order is complete, so this shows that one bad order refuses the whole reply
    // instead of being skipped.
    hostile.push_back({"an order lacking its score", R"({"ranking":{"id":"board_1"},"orders":[)" + kOrder +
                                                         R"(,{"rank":"4","name":"x"}]})"});
    hostile.push_back({"orders a text", R"({"ranking":{"id":"board_1"},"orders":"all"})"});
    for (const auto& [what, json] : hostile) {
        SCOPED_TRACE(what);
        int calls = 0;
        std::map<int, RankingService::RankingList> got;
        svc->onBoardReply(1, json, [&](std::map<int, RankingService::RankingList> b) {
            ++calls;
            got = std::move(b);
        });
        EXPECT_EQ(calls, 1);
        // This must be fatal, since the next line dereferences begin(), which an empty map doesn't
        // allow.
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got.begin()->second.name, "もぐ");
        // The service's own board is checked besides the one handed to the callback, as a correct
        // answer could still hide a damaged stored board.
        EXPECT_EQ(svc->getBoard().size(), 1u);
    }
}

}  // namespace
