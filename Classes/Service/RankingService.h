#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DataModel/Entity/PlayerRankingEntity.h"
#include "DataModel/Entity/RankingEntity.h"
#include "DataModel/Entity/RewardEntity.h"
#include "engine/base/Ref.h"

// Ranking events: which event runs or is in its result period, the player's standing per
// event, counting digested event foods, scores sent to the outside ranking service, the
// player's own rank and the top of a board read back from it, and the rewards per rank.
//
// Event dates ("%Y-%m-%d %H:%M:%S") are read as device-local time and compared with the
// device clock. Standings live in the game manager's ranking list at position id - 1, their
// counts masked (RankingEatCount). Created by GameManager::init; main thread only (the ranking
// replies reach it on the main thread).
class RankingService : public engine::Ref {
public:
    // One line of a board.
    struct RankingList {
        int rank = 0;
        std::string name;
        int score = 0;
    };
    using RankCallback = std::function<void(int rank, std::string name, int score)>;
    using BoardCallback = std::function<void(std::map<int, RankingList>)>;

    // Name of a standing that has none.
    static constexpr const char* kDefaultName = "ぺるの";
    // Lines asked of a board.
    static constexpr int kBoardLines = 50;

    ENGINE_CREATE_FUNC(RankingService)
    RankingService() = default;
    ~RankingService() override = default;

    virtual bool init() { return true; }

    // --- events and terms --------------------------------------------------------------------
    std::vector<RankingEntity> getRankingList();
    // The event at position id - 1; a default event (empty texts) outside 1 .. count.
    RankingEntity getRanking(int id);
    // The running event, -1 when none or while the tutorial is not done.
    int getActiveRankingId();
    // The event in its result period, -1 when none or while the tutorial is not done.
    int getAfterTermRankingId();
    int getActiveORAfterTermRankingId();
    // 0 an event runs, 1 one is in its result period, 2 neither.
    int getCurrentMode();
    // start <= now <= end.
    bool canSatisfyRankingSendCondition(int id);
    // The event's food, clocks agreeing, and in term.
    bool canSatisfyRankingFoodCondition(int id, int foodId);
    // Ended, joined and not yet awarded.
    bool canSatisfyFinishedRankingCondition(int id);
    int getFinishedRankingId();

    // --- standings ---------------------------------------------------------------------------
    // The entry at position id - 1, or the default standing.
    PlayerRankingEntity getPlayerRanking(int id);
    bool isExistsPlayerRanking(int id);
    bool canGetAwardRanking(int id);
    // Makes sure entries 1 .. id exist. The entry `id`, when appended, gets the values given
    // (count plain); entries appended before it (a gap) get the default standing, so no event
    // the player never joined reads as joined.
    void addPlayerRanking(int id, int count, bool seen, bool awarded, int rank);
    void addPlayerRanking(const PlayerRankingEntity& entry);
    // Nothing for id < 1; appends as addPlayerRanking when the list is shorter; otherwise
    // entry id - 1 gets the values (count plain).
    void updatePlayerRanking(int id, int count, bool seen, bool awarded, int rank);
    void updatePlayerRanking(const PlayerRankingEntity& entry);
    // The player's plain count for the event (0 without a standing).
    int getPlayerRankingEatCount(int id);

    // --- counting and the outside ranking service -------------------------------------------
    // The mog kinds just digested: each counts one point for every running event of its food.
    void addRankingEatCount(std::vector<int> foodIds);
    // Sends the count of every running event with a count of at least 1; onDone runs after a
    // reply (of the last send), or at once when nothing was sent or the clocks differ.
    void sendRanking(std::function<void()> onDone = [] {});
    // The player's own standing on the event's board; nothing for id < 1.
    void getRank(int id, RankCallback onRank);
    // The top of the event's board.
    void getRankingList(int id, BoardCallback onList);
    void updateUserName(std::string name);
    void presentRanking();

    // Reply handling of getRank / getRankingList (main thread). A reply that does not parse,
    // or lacks a member, changes nothing stored and gives (0, "ぺるの", 0) or the unchanged
    // board.
    void onRankReply(int id, const std::string& json, const RankCallback& onRank);
    void onBoardReply(int id, const std::string& json, const BoardCallback& onList);
    std::map<int, RankingList> getBoard() const { return board_; }

    // --- rewards -------------------------------------------------------------------------------
    // First reward row of the event whose rank range holds `rank`; else {1, 0, 0, 0, "", 0}.
    RewardEntity getReward(int rankingId, int rank);
    std::vector<RewardEntity> getRewards(int rankingId);

    // --- popup flags of this run (kept by the game manager) ---------------------------------
    bool getIsShowRankingPopStart() const;
    void setIsShowRankingPopStart(bool value);
    bool getIsShowRankingPopResult() const;
    void setIsShowRankingPopResult(bool value);

    // "%Y-%m-%d %H:%M:%S" as device-local time; 0 for a text that does not read.
    static long toTime(const std::string& date);

private:
    std::shared_ptr<RankingService> holdSelf();
    const std::vector<RankingEntity>& events();
    bool isTermOf(const RankingEntity& event, long now) const;
    bool isResultPeriodOf(const RankingEntity& event, long now) const;
    bool isVersionSatisfied(const RankingEntity& event) const;
    bool clocksDiffer() const;
    std::vector<PlayerRankingEntity> standings() const;
    void storeStandings(std::vector<PlayerRankingEntity> list);

    std::vector<RankingEntity> events_;
    bool eventsLoaded_ = false;
    std::map<int, RankingList> board_;
};
