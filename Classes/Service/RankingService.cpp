/*
 * Decides from the event rows and the device clock which ranking event runs or shows results,
 * keeps the player's standing per event and trades scores with the Lobi bridge. Digested foods
 * enter at addRankingEatCount, which raises the stored count and then sends it. Replies return as
 * JSON: onRankReply updates the standing, onBoardReply replaces board_. Events and standings are
 * both looked up at position id - 1, so event ids must run 1, 2, 3, ... in row order and the
 * standings must have no gaps. Counts are stored masked and made plain for adding, comparing or
 * sending.
 */
#include "Service/RankingService.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <utility>

#include <picojson.h>

#include "Base/JsonMember.h"
#include "DataModel/Entity/RankingEatCount.h"
#include "Manager/GameManager.h"
#include "Native/CommonNativeBridge.h"
#include "Native/LobiNativeBridge.h"
#include "Service/CommonService.h"
#include "Service/TutorialService.h"
#include "Utils/QVUtils.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"

namespace {

// atoi without its undefined overflow: leading blanks, a sign and digits; clamped to int.
int readNumber(const std::string& text) {
    errno = 0;
    char* end = nullptr;
    // strtoll stops at the first character that is no digit, so "12abc" gives 12. A number too
    // long even for long long comes back as its limit and is then clamped to int below.
    long long value = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str()) return 0;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

using jsonmember::member;
using jsonmember::textMember;

// {"rank": text, "name": text, "score": text}
bool readOrder(const picojson::value& order, RankingService::RankingList& out) {
    // The three texts are read into locals first, so a line lacking a member leaves `out`
    // untouched.
    std::string rank, name, score;
    if (!textMember(order, "rank", rank) || !textMember(order, "name", name) ||
        !textMember(order, "score", score))
        return false;
    out.rank = readNumber(rank);
    out.name = name;
    out.score = readNumber(score);
    return true;
}

bool parseJson(const std::string& json, picojson::value& out) {
    // An empty result from engine::parseJson counts as success.
    return engine::parseJson(out, json).empty();
}

PlayerRankingEntity defaultStanding(int id) {
    PlayerRankingEntity entry;
    entry.id = id;
    // Even zero goes through masked(), because readers of the field pass it through plain().
    entry.ranking_eat_count = RankingEatCount::masked(0);
    entry.has_seen = false;
    entry.has_awarded = false;
    entry.rank = 0;
    entry.name = RankingService::kDefaultName;
    return entry;
}

long deviceNow() {
    return QVUtils::TimeUtil::getDeviceNow();
}

}  // namespace

// --- events and terms --------------------------------------------------------------------------

long RankingService::toTime(const std::string& date) {
    return QVUtils::TimeUtil::convertDate(date, false);
}

const std::vector<RankingEntity>& RankingService::events() {
    // The rows are read at first use and then kept for the life of this service. The flag, not an
    // empty list, tells whether that happened, so an empty table is not queried again and again.
    if (!eventsLoaded_) {
        SqliteDAOTmpl<RankingEntity>::getInstance()->getAllEntityDataList(events_);
        eventsLoaded_ = true;
    }
    return events_;
}

std::vector<RankingEntity> RankingService::getRankingList() {
    return events();
}

RankingEntity RankingService::getRanking(int id) {
    const auto& list = events();
    // The lower bound is tested before the cast, which would turn a negative id into a huge
    // position. Id 3 is element 2.
    if (id < 1 || static_cast<std::size_t>(id) > list.size()) return RankingEntity();
    return list[static_cast<std::size_t>(id - 1)];
}

bool RankingService::isTermOf(const RankingEntity& event, long now) const {
    return toTime(event.start) <= now && now <= toTime(event.end);
}

bool RankingService::isResultPeriodOf(const RankingEntity& event, long now) const {
    // The second `end` belongs both to the term and to the result period. getCurrentMode and
    // getActiveORAfterTermRankingId ask for a running event first, so at that second the event
    // still counts as running there.
    return toTime(event.end) <= now && now <= toTime(event.resultEnd);
}

bool RankingService::isVersionSatisfied(const RankingEntity& event) const {
    return QVUtils::MasterUtil::isUnlockTargetAppVer(event.version,
                                                     NativeExt::CommonNativeBridge::getAppVersion());
}

bool RankingService::clocksDiffer() const {
    GameManager* gm = GameManager::getInstance();
    CommonService* common = gm ? gm->getCommonSvc() : nullptr;
    // Without a game manager or common service the clocks count as agreeing, so foods still count
    // and scores are still sent.
    return common && common->getIsExistDiffServerTime();
}

namespace {

bool tutorialDone() {
    GameManager* gm = GameManager::getInstance();
    if (!gm) return false;
    // The tutorial service decides when there is one; otherwise the phase in the player record is
    // compared directly.
    if (TutorialService* tutorial = gm->getTutorialSvc())
        return tutorial->isReachedPhase(TutorialService::kPhaseFinished);
    return gm->getPlayerEntity().tutorial_phase >= TutorialService::kPhaseFinished;
}

}  // namespace

int RankingService::getActiveRankingId() {
    if (!tutorialDone()) return -1;
    // The clock is read once, so all events are judged at the same second. When terms overlap, the
    // first row in the table wins.
    const long now = deviceNow();
    for (const RankingEntity& event : events())
        if (isTermOf(event, now) && isVersionSatisfied(event)) return event.id;
    return -1;
}

int RankingService::getAfterTermRankingId() {
    if (!tutorialDone()) return -1;
    const long now = deviceNow();
    for (const RankingEntity& event : events())
        if (isResultPeriodOf(event, now) && isVersionSatisfied(event)) return event.id;
    return -1;
}

int RankingService::getActiveORAfterTermRankingId() {
    int active = getActiveRankingId();
    if (active > 0) return active;
    int after = getAfterTermRankingId();
    if (after > 0) return after;
    return -1;
}

int RankingService::getCurrentMode() {
    if (getActiveRankingId() != -1) return 0;
    if (getAfterTermRankingId() != -1) return 1;
    return 2;
}

bool RankingService::canSatisfyRankingSendCondition(int id) {
    // Looks at the term alone, not at the app version or the tutorial as getActiveRankingId does.
    // An id outside the list yields the default event, whose empty dates read as 0, so the answer
    // is false.
    return isTermOf(getRanking(id), deviceNow());
}

bool RankingService::canSatisfyRankingFoodCondition(int id, int foodId) {
    RankingEntity event = getRanking(id);
    // The food is compared first, so clock and dates are consulted just for the event's own food.
    return foodId == event.foodId && !clocksDiffer() && isTermOf(event, deviceNow());
}

bool RankingService::canSatisfyFinishedRankingCondition(int id) {
    RankingEntity event = getRanking(id);
    // resultEnd plays no part here: an unawarded standing keeps the event eligible after its
    // result period too.
    if (toTime(event.end) > deviceNow()) return false;
    for (const PlayerRankingEntity& entry : standings())
        if (entry.id == id) return !entry.has_awarded;
    return false;
}

int RankingService::getFinishedRankingId() {
    for (const RankingEntity& event : events())
        if (canSatisfyFinishedRankingCondition(event.id)) return event.id;
    return -1;
}

// --- standings -----------------------------------------------------------------------------------

std::vector<PlayerRankingEntity> RankingService::standings() const {
    GameManager* gm = GameManager::getInstance();
    return gm ? gm->getPlayerRankingList() : std::vector<PlayerRankingEntity>();
}

void RankingService::storeStandings(std::vector<PlayerRankingEntity> list) {
    if (GameManager* gm = GameManager::getInstance()) gm->setPlayerRankingList(std::move(list));
}

PlayerRankingEntity RankingService::getPlayerRanking(int id) {
    std::vector<PlayerRankingEntity> list = standings();
    if (id > 0 && static_cast<std::size_t>(id) <= list.size()) return list[static_cast<std::size_t>(id - 1)];
    // The fallback carries id 1 whatever id was asked, so its id proves nothing;
    // isExistsPlayerRanking tells whether a standing is really there.
    return defaultStanding(1);
}

bool RankingService::isExistsPlayerRanking(int id) {
    for (const PlayerRankingEntity& entry : standings())
        if (entry.id == id) return true;
    return false;
}

bool RankingService::canGetAwardRanking(int id) {
    for (const PlayerRankingEntity& entry : standings())
        if (entry.id == id && entry.has_seen && !entry.has_awarded) return true;
    return false;
}

int RankingService::getPlayerRankingEatCount(int id) {
    if (!isExistsPlayerRanking(id)) return 0;
    return RankingEatCount::plain(getPlayerRanking(id).ranking_eat_count);
}

void RankingService::addPlayerRanking(int id, int count, bool seen, bool awarded, int rank) {
    std::vector<PlayerRankingEntity> list = standings();
    // An entry already present is left alone, which lets addRankingEatCount call this each time
    // without wiping a count.
    if (id < 1 || static_cast<std::size_t>(id) <= list.size()) return;
    // With two entries and id 5, default standings 3 and 4 are appended first, then entry 5 lands
    // at position 4. Without the filling, lookups at id - 1 would hit the wrong event.
    while (list.size() + 1 < static_cast<std::size_t>(id))
        list.push_back(defaultStanding(static_cast<int>(list.size()) + 1));
    PlayerRankingEntity entry = defaultStanding(id);
    entry.ranking_eat_count = RankingEatCount::masked(count);
    entry.has_seen = seen;
    entry.has_awarded = awarded;
    entry.rank = rank;
    list.push_back(entry);
    storeStandings(std::move(list));
}

void RankingService::addPlayerRanking(const PlayerRankingEntity& entry) {
    // The count is made plain here because the overload called masks it again; passing the stored
    // value on would mask it twice.
    addPlayerRanking(entry.id, RankingEatCount::plain(entry.ranking_eat_count), entry.has_seen,
                     entry.has_awarded, entry.rank);
}

void RankingService::updatePlayerRanking(int id, int count, bool seen, bool awarded, int rank) {
    if (id < 1) return;
    std::vector<PlayerRankingEntity> list = standings();
    // A list of two and id 4 goes to addPlayerRanking, which fills the gap; id 2 is overwritten in
    // place and keeps its name.
    if (list.size() < static_cast<std::size_t>(id)) {
        addPlayerRanking(id, count, seen, awarded, rank);
        return;
    }
    PlayerRankingEntity& entry = list[static_cast<std::size_t>(id - 1)];
    entry.id = id;
    entry.ranking_eat_count = RankingEatCount::masked(count);
    entry.has_seen = seen;
    entry.has_awarded = awarded;
    entry.rank = rank;
    storeStandings(std::move(list));
}

void RankingService::updatePlayerRanking(const PlayerRankingEntity& entry) {
    updatePlayerRanking(entry.id, RankingEatCount::plain(entry.ranking_eat_count), entry.has_seen,
                        entry.has_awarded, entry.rank);
}

// --- counting and the outside ranking service ---------------------------------------------------

std::shared_ptr<RankingService> RankingService::holdSelf() {
    // a reference for as long as the bridge keeps the reply (a new request of the same kind
    // drops the older reply unrun): a service replaced meanwhile still answers
    retain();
    // The deleter gives back the reference taken by retain() instead of deleting the object, so
    // the count stays balanced once the last copy of the pointer, usually inside a reply callback,
    // is gone.
    return std::shared_ptr<RankingService>(this, [](RankingService* svc) { svc->release(); });
}

void RankingService::addRankingEatCount(std::vector<int> foodIds) {
    // copy: sendRanking below must not see the list change under the loop
    const std::vector<RankingEntity> list = events();
    for (const RankingEntity& event : list) {
        // Makes sure the standing exists before it is read and updated below, even for events
        // whose food was not eaten.
        addPlayerRanking(event.id, 0, false, false, 0);
        int n = 0;
        // Repeats count: foods 7, 7, 3 against an event food of 7 add two points.
        for (int foodId : foodIds)
            if (canSatisfyRankingFoodCondition(event.id, foodId)) ++n;
        if (n <= 0) continue;
        int old = RankingEatCount::plain(getPlayerRanking(event.id).ranking_eat_count);
        // Added in long long because an int sum could overflow; the result is capped at INT_MAX.
        long long sum = static_cast<long long>(old) + n;
        // Stored before the send, since sendRanking reads the count back from the standings. The
        // rank drops to 0 until onRankReply brings a new one.
        updatePlayerRanking(event.id, sum > INT_MAX ? INT_MAX : static_cast<int>(sum), true, false, 0);
        if (toTime(event.end) > deviceNow()) sendRanking();
    }
}

void RankingService::sendRanking(std::function<void()> onDone) {
    // The default argument covers just a left-out callback. A caller may still pass an empty
    // function, and calling that would throw.
    if (!onDone) onDone = [] {};
    if (clocksDiffer()) {
        onDone();
        return;
    }
    bool sent = false;
    const long now = deviceNow();
    const std::vector<RankingEntity> list = events();
    for (const RankingEntity& event : list) {
        if (!isTermOf(event, now)) continue;
        // A missing standing is created with count 0 and then skipped by the test below, so
        // nothing is sent for it.
        if (!isExistsPlayerRanking(event.id)) addPlayerRanking(event.id, 0, false, false, 0);
        int count = RankingEatCount::plain(getPlayerRanking(event.id).ranking_eat_count);
        if (count < 1) continue;
        // The callback captures onDone by value and not this service, so it needs no holdSelf().
        NativeExt::LobiNativeBridge::sendRanking(event.lobiId, count, [onDone](std::string) { onDone(); });
        sent = true;
    }
    if (!sent) onDone();
}

void RankingService::getRank(int id, RankCallback onRank) {
    if (id < 1) return;
    auto keep = holdSelf();
    NativeExt::LobiNativeBridge::getRankingList(
        [keep, id, onRank](std::string json) { keep->onRankReply(id, json, onRank); });
}

void RankingService::onRankReply(int id, const std::string& json, const RankCallback& onRank) {
    // Shared exit for an unusable reply: the caller hears the default values and the standing
    // stays untouched.
    auto fail = [&onRank] {
        if (onRank) onRank(0, kDefaultName, 0);
    };
    const std::string lobiId = getRanking(id).lobiId;
    picojson::value root;
    if (!parseJson(json, root)) return fail();
    const picojson::value* rankings = member(root, "rankings");
    // The type is checked before get<>, which picojson permits for the matching type only.
    if (!rankings || !rankings->is<picojson::array>()) return fail();

    // Read the whole reply first: a reply with a broken element changes nothing.
    struct Match {
        bool empty;
        RankingList line;
    };
    std::vector<Match> matches;
    // The reply can hold several boards. Each element must name its board, or the whole reply is
    // refused; `order` is examined just for the board whose id equals the event's lobiId.
    for (const picojson::value& element : rankings->get<picojson::array>()) {
        const picojson::value* ranking = member(element, "ranking");
        std::string boardId;
        if (!ranking || !textMember(*ranking, "id", boardId)) return fail();
        if (boardId != lobiId) continue;
        const picojson::value* order = member(element, "order");
        if (!order || !order->is<picojson::object>()) return fail();
        Match match{order->get<picojson::object>().empty(), RankingList()};
        if (!match.empty && !readOrder(*order, match.line)) return fail();
        matches.push_back(match);
    }
    for (const Match& match : matches) {
        // An empty order object carries no line for the player: the callback gets the default
        // values and the stored standing is kept.
        if (match.empty) {
            if (onRank) onRank(0, kDefaultName, 0);
            continue;
        }
        PlayerRankingEntity old = getPlayerRanking(id);
        bool known = isExistsPlayerRanking(id);
        // a board that has not yet taken the last send must not lower the local count
        int local = known ? RankingEatCount::plain(old.ranking_eat_count) : 0;
        // With 12 counted locally and 10 on the board, 12 stays stored while the callback reports
        // the board's 10. `known` guards the awarded flag and the count, since getPlayerRanking
        // answers with a default when there is no standing.
        updatePlayerRanking(id, std::max(local, match.line.score), true, known && old.has_awarded,
                            match.line.rank);
        if (onRank) onRank(match.line.rank, match.line.name, match.line.score);
    }
}

void RankingService::getRankingList(int id, BoardCallback onList) {
    auto keep = holdSelf();
    NativeExt::LobiNativeBridge::getRankingDetail(
        getRanking(id).lobiId, kBoardLines,
        [keep, id, onList](std::string json) { keep->onBoardReply(id, json, onList); });
}

void RankingService::onBoardReply(int id, const std::string& json, const BoardCallback& onList) {
    // Shared by success and failure: the caller gets whatever board_ holds at that moment, so a
    // bad reply shows the last good board.
    auto done = [this, &onList] {
        if (onList) onList(board_);
    };
    const std::string lobiId = getRanking(id).lobiId;
    picojson::value root;
    if (!parseJson(json, root)) return done();
    const picojson::value* ranking = member(root, "ranking");
    std::string boardId;
    if (!ranking || !textMember(*ranking, "id", boardId) || boardId != lobiId) return done();
    const picojson::value* orders = member(root, "orders");
    if (!orders || !orders->is<picojson::array>()) return done();
    // Filled apart from board_, so a broken line halfway through leaves the stored board whole.
    std::map<int, RankingList> board;
    int position = 0;
    for (const picojson::value& order : orders->get<picojson::array>()) {
        RankingList line;
        if (!readOrder(order, line)) return done();
        // Keys are positions from 0, not ranks: two lines tied at rank 3 keep separate keys
        // instead of one replacing the other.
        board[position++] = line;
    }
    // a good reply is the whole board: lines of an earlier, longer board do not linger
    board_ = std::move(board);
    done();
}

void RankingService::updateUserName(std::string name) {
    NativeExt::LobiNativeBridge::updateUserName(name);
}

void RankingService::presentRanking() {
    NativeExt::LobiNativeBridge::presentRanking();
}

// --- rewards -----------------------------------------------------------------------------------------

RewardEntity RankingService::getReward(int rankingId, int rank) {
    // Both ends of the range belong to it: a row from 1 to 3 matches rank 3. If ranges overlap,
    // the earlier row wins.
    for (const RewardEntity& reward : getRewards(rankingId))
        if (reward.start <= rank && rank <= reward.end) return reward;
    RewardEntity none;
    // The fallback has id 1, which a real row may have too; its rankingId 0 sets it apart from the
    // rewards of events numbered from 1.
    none.id = 1;
    none.rankingId = 0;
    none.start = 0;
    none.end = 0;
    none.present.clear();
    none.value = 0;
    return none;
}

std::vector<RewardEntity> RankingService::getRewards(int rankingId) {
    std::vector<RewardEntity> all;
    // Reads the whole table on each call, unlike events(), and getReward comes through here as
    // well.
    SqliteDAOTmpl<RewardEntity>::getInstance()->getAllEntityDataList(all);
    std::vector<RewardEntity> out;
    for (const RewardEntity& reward : all)
        if (reward.rankingId == rankingId) out.push_back(reward);
    return out;
}

// --- popup flags ---------------------------------------------------------------------------------

bool RankingService::getIsShowRankingPopStart() const {
    GameManager* gm = GameManager::getInstance();
    // Without a game manager the popup flags read as false, and the setters drop the value.
    return gm && gm->getIsShowRankingPopStart();
}

void RankingService::setIsShowRankingPopStart(bool value) {
    if (GameManager* gm = GameManager::getInstance()) gm->setIsShowRankingPopStart(value);
}

bool RankingService::getIsShowRankingPopResult() const {
    GameManager* gm = GameManager::getInstance();
    return gm && gm->getIsShowRankingPopResult();
}

void RankingService::setIsShowRankingPopResult(bool value) {
    if (GameManager* gm = GameManager::getInstance()) gm->setIsShowRankingPopResult(value);
}
