// The feeding screen's ranking events: the 5 s refresh with events starting and ending, the
// guest character, the result popup and the grant of its prize.
#include <string>
#include <vector>

#include "Csb/CSCommonChara.h"
#include "Csb/CSGivingFoodRewardBanner.h"
#include "Csb/CSGivingFoodScene.h"
#include "Csb/CSGivingFoodChara.h"
#include "Csb/CSPopupCommon.h"
#include "Csb/CSPopupCostumeGet.h"
#include "Csb/CSPopupRankingResult.h"
#include "Csb/CSPopupRankingStart.h"
#include "Csb/CSRankingBanner.h"
#include "Csb/CSRankingChara.h"
#include "DataModel/DbTestSupport.h"
#include "DataModel/Entity/RankingEatCount.h"
#include "Field/FeedingWorld.h"
#include "Field/GivingFoodField.h"
#include "Native/LobiNativeBridge.h"
#include "Scene/GivingFoodScene.h"
#include "Service/CostumeService.h"
#include "Service/RankingService.h"
#include "engine/ui/Text.h"

namespace {

using feedingtest::FeedingWorld;
using feedingtest::kBronze;
using feedingtest::kGold;
using feedingtest::kSilver;

// Drives the feeding screen through a ranking event's life. Each test writes its event rows, and
// prize rows where it needs them, then calls startAt, builds the screen with enter and advances it
// with runFor or steps. The server's part is played by replyRank, and a prize is collected by
// calling the result popup's onTapYes. Outcomes are read from the screen's child nodes, the
// field's foods and the stored standing, so the rows must be in place before startAt.
class RankingEventsTest : public FeedingWorld {
protected:
    // A fatal failure in the base SetUp only returns from that function, so it is checked here
    // before going on. The bridge's callbacks are static and outlive a test, hence the clearing at
    // both ends.
    void SetUp() override {
        FeedingWorld::SetUp();
        if (HasFatalFailure()) return;
        NativeExt::LobiNativeBridge::clearCallbacks();
        writeWords();
    }
    void TearDown() override {
        NativeExt::LobiNativeBridge::clearCallbacks();
        FeedingWorld::TearDown();
    }

    // Event rows: id, board, start, end, result end (device times), guest.
    struct Event {
        int id;
        // The event's term runs from start to end, its results period from end to resultEnd.
        long start, end, resultEnd;
        std::string guest = "csb/sd_chara/guest_01.csb";
    };
    // Cells are matched to columns by position, so a row must keep the order of the column list
    // below. Event n gets the board "board_n"; replyRank answers for board_1, so only event 1 can
    // receive a rank.
    void writeEvents(const std::vector<Event>& events) {
        std::vector<std::vector<std::string>> rows;
        for (const Event& e : events)
            rows.push_back({std::to_string(e.id), "board_" + std::to_string(e.id), "1", "event",
                            servicetest::localDate(e.start), servicetest::localDate(e.end),
                            servicetest::localDate(e.resultEnd), "food_01.png", e.guest, ""});
        servicetest::writeMaster<RankingEntity>("ranking",
                                                {{"id", 'k'},
                                                 {"lobiId", 't'},
                                                 {"foodId", 'i'},
                                                 {"rankingName", 't'},
                                                 {"start", 't'},
                                                 {"end", 't'},
                                                 {"resultEnd", 't'},
                                                 {"titleImage", 't'},
                                                 {"guest", 't'},
                                                 {"version", 't'}},
                                                rows);
    }
    // Prize rows of event 1: places 1-3 costume 13, 4-10 gold 3, 11-50 silver 2, 51-100 "foo" 1.
    static void writeRewards() {
        // The ranges leave no gap from 1 to 100, so a place such as 500 matches no row. "foo" is a
        // kind with no meaning of its own, there to reach the fallback that grants bronze.
        servicetest::writeMaster<RewardEntity>(
            "reward",
            {{"id", 'k'}, {"rankingId", 'i'}, {"start", 'i'}, {"end", 'i'}, {"present", 't'}, {"value", 'i'}},
            {{"1", "1", "1", "3", "costume", "13"},
             {"2", "1", "4", "10", "gold", "3"},
             {"3", "1", "11", "50", "silver", "2"},
             {"4", "1", "51", "100", "foo", "1"}});
    }
    static void writeWords() {
        // Every text differs, so a popup using the wrong word shows up. "prize: {item}" becomes
        // "prize: food101" for the gold prize.
        servicetest::writeMaster<SystemWordEntity>("system_word",
                                                   {{"id", 'k'},
                                                    {"grade_prefix_text", 't'},
                                                    {"close_button_word", 't'},
                                                    {"get_special_mog_alert_text", 't'},
                                                    {"get_ranking_mog_alert_text", 't'},
                                                    {"ranking_header_result", 't'},
                                                    {"costume_get", 't'},
                                                    {"costume_no_get", 't'}},
                                                   {{"1", "Grade", "close", "you got {item}!",
                                                     "prize: {item}", "results", "won", "lost"}});
    }

    // Returns null when the scene can't be created, so callers assert on the result before using
    // screen_.
    GivingFoodScene* enter() {
        screen_ = GivingFoodScene::createScene();
        if (!screen_) return nullptr;
        runScene(screen_);
        steps(2);
        return screen_;
    }
    // Looked up through the manager on every call, because several tests destroy and rebuild the
    // manager and a kept pointer would outlive its service.
    static RankingService* ranking() { return GameManager::getInstance()->getRankingSvc(); }
    // Looks at direct children only, not deeper descendants. The caller must therefore pass the
    // exact parent: the screen for ranking popups, its wrap node for costume popups and notices.
    template <typename T>
    static std::vector<T*> childrenOf(engine::Node* parent) {
        std::vector<T*> out;
        for (engine::Node* child : parent->getChildren())
            if (auto* t = dynamic_cast<T*>(child)) out.push_back(t);
        return out;
    }
    // The field already holds foods of its own, so callers compare the count before and after a
    // grant instead of using it alone.
    static int foodsOf(GivingFoodField* field, int id) {
        int n = 0;
        for (GivingFood* food : field->getFoods()) n += food->getFoodId() == id ? 1 : 0;
        return n;
    }
    // Calls the bridge's callback directly, as a native reply would. The rank travels as a JSON
    // string, not a number.
    static void replyRank(int rank) {
        NativeExt::LobiNativeBridge::cbGetRankingList(
            "{\"rankings\":[{\"ranking\":{\"id\":\"board_1\"},\"order\":{\"rank\":\"" + std::to_string(rank) +
            "\",\"name\":\"me\",\"score\":\"30\"}}]}");
    }

    // Reassigned by each enter call; tests looping over cases get a new screen per case.
    GivingFoodScene* screen_ = nullptr;
};

TEST_F(RankingEventsTest, StartPopupBannerAndGuestFollowTheEventOverTime) {
    writeEvents({{1, kNow + 10, kNow + 100, kNow + 200}});
    startAt(10);
    ASSERT_NE(enter(), nullptr);
    struct Step {
        const char* what;
        long now;            // device clock, seconds after kNow
        bool fieldPopup;     // a popup of the field is open
        bool startPopup;     // the screen holds a start popup afterwards
        bool standing;       // the player has a standing for event 1
        bool banner;         // the ranking banner is shown
        const char* label;   // its mode text when shown
        bool guest;          // the guest character is shown
    };
    // The rows build on each other on one screen, so their order matters. Rows two and three share
    // the time 12 and differ only in the open field popup, which shows that it holds back the
    // start popup, standing, banner and guest. Once created, the standing remains through the
    // later rows, even at 201.
    const Step steps_[] = {
        {"before the term", 0, false, false, false, false, "", false},
        {"started, a field popup open", 12, true, false, false, false, "", false},
        {"that popup closed", 12, false, true, true, true, "現在", true},
        {"the term over, results running", 101, false, false, true, true, "結果", false},
        {"everything over", 201, false, false, true, false, "", false},
    };
    for (const Step& s : steps_) {
        setNow(kNow + s.now);
        screen_->getGivingFoodField()->setIsShowPopup(s.fieldPopup);
        // Slightly longer than the 5 s refresh, so at least one refresh sees the new clock and
        // popup flag set just above.
        runFor(5.2f);
        SCOPED_TRACE(s.what);
        EXPECT_EQ(screen_->getCSPopupRankingStart() != nullptr, s.startPopup);
        EXPECT_EQ(ranking()->isExistsPlayerRanking(1), s.standing);
        EXPECT_EQ(screen_->getCSRankingBanner()->isVisible(), s.banner);
        if (s.banner) {
            EXPECT_EQ(dynamic_cast<engine::ui::Text*>(
                          screen_->getCSRankingBanner()->getCsb()->getChildByName("Text_label"))
                          ->getString(),
                      s.label);
        }
        CSRankingChara* guest = screen_->getCSRankingChara();
        // A missing guest and a hidden one both count as not shown.
        EXPECT_EQ(guest != nullptr && guest->isVisible(), s.guest);
    }
    // the start popup of the ended event has closed and removed itself
    EXPECT_TRUE(childrenOf<CSPopupRankingStart>(screen_).empty());
    EXPECT_FALSE(ranking()->getPlayerRanking(1).has_seen) << "meeting an event is not taking part";
}

TEST_F(RankingEventsTest, GuestStandsBesideTheCharacterOnlyForAnEventWithOne) {
    struct Case {
        const char* guest;
        bool shown;
    };
    const Case cases[] = {{"csb/sd_chara/guest_01.csb", true}, {"", false}, {"../csb/sd_chara/guest_01.csb", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.guest);
        // The manager and player tables are rebuilt for each case, so no event or standing carries
        // over from the case before.
        GameManager::destroy();
        managertest::initPlayerTables();
        writeEvents({{1, kNow - 10, kNow + 100, kNow + 200, c.guest}});
        startAt(10);
        ASSERT_NE(enter(), nullptr);
        // Far shorter than the refresh period, so the guest has to come from entering the screen.
        runFor(0.2f);
        CSRankingChara* guest = screen_->getCSRankingChara();
        ASSERT_EQ(guest != nullptr, c.shown);
        if (guest) {
            EXPECT_EQ(guest->getParent(), screen_->getCSGivingFoodScene());
            const engine::Vec2 chara = screen_->getGivingFoodField()->getCSGivingFoodChara()->getPosition();
            // The place is relative to the character: with the character at (300, 400) the guest
            // stands at (100, 580).
            EXPECT_FLOAT_EQ(guest->getPosition().x, chara.x - 200.f);
            EXPECT_FLOAT_EQ(guest->getPosition().y, chara.y + 180.f);
            EXPECT_FLOAT_EQ(guest->getScale(), 0.45f);
            EXPECT_TRUE(guest->isPlayingAnimation()) << "the guest's loop runs";
        }
        // Takes this case's stage down before the next pass destroys the manager.
        resetStage();
    }
}

TEST_F(RankingEventsTest, ResultPopupGrantsThePrizeOfThePlace) {
    struct Case {
        const char* name;
        int rank;
        int gold, silver, bronze;  // special foods added
        bool costume;              // costume 13 won, with its popup
        const char* notice;        // "" for none
        bool awarded;
    };
    const Case cases[] = {
        {"costume", 2, 0, 0, 0, true, "", true},
        {"gold", 5, 3, 0, 0, false, "prize: food101", true},
        {"silver", 20, 0, 2, 0, false, "prize: food102", true},
        {"any other kind gives bronze", 60, 0, 0, 1, false, "prize: food103", true},
        {"no prize row holds the place", 500, 0, 0, 0, false, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameManager::destroy();
        managertest::initPlayerTables();
        // The term ended 100 s ago and results run for another 100 s, so the screen opens inside
        // the results period.
        writeEvents({{1, kNow - 200, kNow - 100, kNow + 100}});
        writeRewards();
        startAt(10);
        // Needs the manager from startAt, and must precede enter so the screen finds a count of 30
        // for the event.
        ranking()->updatePlayerRanking(1, 30, true, false, 0);
        // the field is full: the prize foods come anyway
        GivingFoodScene* screen = enter();
        ASSERT_NE(screen, nullptr);
        runFor(0.5f);
        CSPopupRankingResult* popup = screen->getCSPopupRankingResult();
        ASSERT_NE(popup, nullptr);
        replyRank(c.rank);
        steps(2);
        // The prize is chosen by this rank, so a reply that didn't arrive stops the case here
        // rather than showing up as a wrong prize.
        ASSERT_EQ(popup->getMyRank(), c.rank);
        GivingFoodField* field = screen->getGivingFoodField();
        // Taken before the tap. For rank 5 the gold count must rise by 3 while silver and bronze
        // stay level.
        const int gold = foodsOf(field, kGold), silver = foodsOf(field, kSilver), bronze = foodsOf(field, kBronze);
        popup->onTapYes(nullptr, engine::ui::Widget::TouchEventType::Ended);
        // The screen lets go of its pointer at once, but the popup node may still be closing; its
        // removal is checked after 30 more steps.
        EXPECT_EQ(screen->getCSPopupRankingResult(), nullptr);
        EXPECT_EQ(foodsOf(field, kGold) - gold, c.gold);
        EXPECT_EQ(foodsOf(field, kSilver) - silver, c.silver);
        EXPECT_EQ(foodsOf(field, kBronze) - bronze, c.bronze);
        EXPECT_EQ(childrenOf<CSPopupCostumeGet>(screen->getWrapNode()).size(), c.costume ? 1u : 0u);
        const auto owned = GameManager::getInstance()->getCostumeList();
        // Checked in both directions: costume 13 must also be absent when another prize, or none,
        // was due.
        EXPECT_EQ(std::any_of(owned.begin(), owned.end(), [](const auto& e) { return e.id == 13; }), c.costume);
        auto notices = childrenOf<CSPopupCommon>(screen->getWrapNode());
        EXPECT_EQ(notices.size(), std::string(c.notice).empty() ? 0u : 1u);
        if (!notices.empty()) EXPECT_EQ(notices[0]->getComment(), c.notice);
        const PlayerRankingEntity standing = ranking()->getPlayerRanking(1);
        // With no matching prize row the standing stays unawarded, although the popup was
        // confirmed.
        EXPECT_EQ(standing.has_awarded, c.awarded);
        EXPECT_EQ(RankingEatCount::plain(standing.ranking_eat_count), 30) << "the count is kept";
        steps(30);
        EXPECT_TRUE(childrenOf<CSPopupRankingResult>(screen).empty()) << "the popup closed itself";
        resetStage();
    }
}

TEST_F(RankingEventsTest, AwardedStandingIsStoredPlainAndComesBackMasked) {
    writeEvents({{1, kNow - 200, kNow - 100, kNow + 100}});
    writeRewards();
    startAt(10);
    ranking()->updatePlayerRanking(1, 1234567, true, false, 0);
    ASSERT_NE(enter(), nullptr);
    runFor(0.5f);
    replyRank(7);
    steps(2);
    ASSERT_NE(screen_->getCSPopupRankingResult(), nullptr);
    screen_->getCSPopupRankingResult()->onTapYes(nullptr, engine::ui::Widget::TouchEventType::Ended);
    // The grant rewrites the standing, so this checks that the count is still masked afterwards.
    EXPECT_EQ(ranking()->getPlayerRanking(1).ranking_eat_count, RankingEatCount::masked(1234567))
        << "held masked in memory";
    ASSERT_EQ(GameManager::getInstance()->savePlayerData(), 0);
    {
        // The inner scope closes this direct connection before the manager is restarted on the
        // same database.
        dbtest::RawDb raw(DatabaseFile::defaultPath());
        // Count, seen, awarded and rank joined by spaces: the plain 1234567, both flags set, and
        // the rank 7 from the reply.
        EXPECT_EQ(raw.scalar("SELECT ranking_eat_count || ' ' || has_seen || ' ' || has_awarded || ' ' || rank "
                             "FROM player_ranking WHERE id = 1;"),
                  "1234567 1 1 7");
    }
    resetStage();
    // Dropping the manager forces the values below to be loaded from the database instead of
    // memory.
    GameManager::destroy();
    GameManager* gm = start();
    EXPECT_EQ(RankingEatCount::plain(gm->getRankingSvc()->getPlayerRanking(1).ranking_eat_count), 1234567);
    EXPECT_FALSE(gm->getRankingSvc()->canGetAwardRanking(1)) << "the prize is given once";
}

TEST_F(RankingEventsTest, ALargePrizeIsAddedWithoutHangingTheScreen) {
    writeEvents({{1, kNow - 200, kNow - 100, kNow + 100}});
    servicetest::writeMaster<RewardEntity>(
        "reward",
        {{"id", 'k'}, {"rankingId", 'i'}, {"start", 'i'}, {"end", 'i'}, {"present", 't'}, {"value", 'i'}},
        {{"1", "1", "1", "10", "gold", "3000"}});
    startAt(10);
    ranking()->updatePlayerRanking(1, 5, true, false, 0);
    ASSERT_NE(enter(), nullptr);
    runFor(0.5f);
    replyRank(1);
    steps(2);
    ASSERT_NE(screen_->getCSPopupRankingResult(), nullptr);
    const int before = foodsOf(screen_->getGivingFoodField(), kGold);
    screen_->getCSPopupRankingResult()->onTapYes(nullptr, engine::ui::Widget::TouchEventType::Ended);
    // Read straight after the tap with no steps between, so all 3000 foods must be added within
    // the tap itself, not spread over later frames.
    EXPECT_EQ(foodsOf(screen_->getGivingFoodField(), kGold) - before, 3000);
}

}  // namespace
