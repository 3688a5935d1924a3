/*
 * Prepares the tables the ranking tests read, starts the game manager over them and imitates the
 * answers of the ranking service. A test first writes its events and rewards, then calls startAt,
 * and only then uses setPhase or ranking(), which go through the running game manager. The words
 * are the same for all tests and are written during set-up. The bridge's callbacks are static, so
 * they are cleared both before and after each test. The last two helpers read labels out of the
 * screens' node trees.
 */
#pragma once

// The character test world plus ranking events, their prize rows, the ranking words and a
// finished tutorial; replies of the ranking service are handed in as the Java side would.

#include <string>
#include <vector>

#include "Csb/CSCommonCharaTestSupport.h"
#include "Native/LobiNativeBridge.h"
#include "Service/RankingService.h"
#include "Service/TutorialService.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"

namespace rankingtest {

// The defaults name a guest and a food picture, so a test usually gives only the id, board, food
// and times and overrides a text when that text is its subject.
struct Event {
    int id;
    std::string lobiId;
    int foodId;
    long start, end, resultEnd;  // device times
    std::string guest = "csb/sd_chara/guest_01.csb";
    std::string titleImage = "event_food_13.png";
    // Left empty, it is written as イベント followed by the id, so event 3 becomes イベント3. An event
    // with a truly empty name cannot be written this way.
    std::string name = "";
    std::string desc = "説明";
};

// start and end are the first and last place that get the prize, both included.
struct Reward {
    int rankingId, start, end;
    std::string present;
    int value;
};

class RankingWorld : public charatest::CharaWorld {
protected:
    void SetUp() override {
        CharaWorld::SetUp();
        // A fatal assertion in the base only leaves the base's own function, so without this check
        // the set-up would go on with a half-built world.
        if (HasFatalFailure()) return;
        NativeExt::LobiNativeBridge::clearCallbacks();
        // bare names ("popup_name.csb", "editbox.png") go through the launch's search paths
        engine::FileUtils::getInstance()->setSearchPaths({"sound/se", "csb/main_ui", "material"});
        writeWords();
    }
    void TearDown() override {
        // Cleared before the base takes the world down, so that no callback is left pointing at
        // objects that are about to go.
        NativeExt::LobiNativeBridge::clearCallbacks();
        CharaWorld::TearDown();
    }

    static void writeEvents(const std::vector<Event>& events) {
        std::vector<std::vector<std::string>> rows;
        for (const Event& e : events)
            rows.push_back({std::to_string(e.id), e.lobiId, std::to_string(e.foodId),
                            e.name.empty() ? "イベント" + std::to_string(e.id) : e.name, e.desc,
                            servicetest::localDate(e.start), servicetest::localDate(e.end),
                            servicetest::localDate(e.resultEnd), e.titleImage, e.guest, ""});
        // Columns and row texts are matched by position. A new column needs its value at the same
        // place in the rows above, where the last one, version, is left empty.
        servicetest::writeMaster<RankingEntity>("ranking",
                                                {{"id", 'k'},
                                                 {"lobiId", 't'},
                                                 {"foodId", 'i'},
                                                 {"rankingName", 't'},
                                                 {"desc", 't'},
                                                 {"start", 't'},
                                                 {"end", 't'},
                                                 {"resultEnd", 't'},
                                                 {"titleImage", 't'},
                                                 {"guest", 't'},
                                                 {"version", 't'}},
                                                rows);
    }
    // Ids are given in list order from 1, across all rankings in the list, so the order of the
    // list is also the order of the row ids.
    static void writeRewards(const std::vector<Reward>& rewards) {
        std::vector<std::vector<std::string>> rows;
        int id = 1;
        for (const Reward& r : rewards)
            rows.push_back({std::to_string(id++), std::to_string(r.rankingId), std::to_string(r.start),
                            std::to_string(r.end), r.present, std::to_string(r.value)});
        servicetest::writeMaster<RewardEntity>(
            "reward",
            {{"id", 'k'}, {"rankingId", 'i'}, {"start", 'i'}, {"end", 'i'}, {"present", 't'}, {"value", 'i'}},
            rows);
    }
    // A single row with id 1 holds all the words, matched to the columns by position. The {item}
    // in the alert text is written as it stands.
    static void writeWords() {
        servicetest::writeMaster<SystemWordEntity>(
            "system_word",
            {{"id", 'k'},
             {"ranking_header_title", 't'},
             {"ranking_header_hold", 't'},
             {"ranking_header_result", 't'},
             {"costume_range", 't'},
             {"costume_out_range", 't'},
             {"costume_get", 't'},
             {"costume_no_get", 't'},
             {"costume_text", 't'},
             {"rename_yes", 't'},
             {"rename_no", 't'},
             {"push_permit_desc", 't'},
             {"push_permit_ok", 't'},
             {"push_permit_cancel", 't'},
             {"get_ranking_mog_alert_text", 't'},
             {"close_button_word", 't'}},
            {{"1", "タイトル", "開催中", "結果発表", "圏内", "圏外", "ゲット", "ざんねん", "限定コスチューム",
              "OK", "やめる", "通知してもいい？", "はい", "いいえ", "{item}をゲット", "とじる"}});
    }

    // The game manager over the tables, the tutorial at `phase`.
    GameManager* startAt(int phase = TutorialService::kPhaseFinished) {
        // The manager has to exist before the player row is edited, because its tutorial service
        // is then told to update its phase from that edit. Events and rewards should be written
        // before this call.
        GameManager* gm = start();
        editPlayer([phase](PlayerEntity& p) { p.tutorial_phase = phase; });
        gm->getTutorialSvc()->updatePhase();
        return gm;
    }
    // Changes the phase in the middle of a test, with the game manager already running; the edit
    // must come before updatePhase.
    void setPhase(int phase) {
        editPlayer([phase](PlayerEntity& p) { p.tutorial_phase = phase; });
        GameManager::getInstance()->getTutorialSvc()->updatePhase();
    }
    // Looked up on each call and not kept, since a test can destroy the game manager through
    // restartScreens and start another.
    static RankingService* ranking() { return GameManager::getInstance()->getRankingSvc(); }

    // A reply of the Java side's own-rank query for one board, delivered on the main thread.
    static void replyRank(const std::string& lobiId, int rank, const std::string& name, int score) {
        // Rank and score travel as quoted texts, not as JSON numbers: rank 12 is sent as
        // "rank":"12". The name and board id are pasted in without escaping, so they must not
        // contain quotes or backslashes.
        NativeExt::LobiNativeBridge::cbGetRankingList("{\"rankings\":[{\"ranking\":{\"id\":\"" + lobiId +
                                                      "\"},\"order\":{\"rank\":\"" + std::to_string(rank) +
                                                      "\",\"name\":\"" + name + "\",\"score\":\"" +
                                                      std::to_string(score) + "\"}}]}");
    }

    // A null node also ends at the last line, because dynamic_cast of null gives null. A missing
    // label therefore shows up as a readable mismatch, not a crash.
    static std::string textOf(engine::Node* node) {
        if (auto* text = dynamic_cast<engine::ui::Text*>(node)) return text->getString();
        if (auto* bitmap = dynamic_cast<engine::ui::TextBMFont*>(node)) return bitmap->getString();
        return "<not a label>";
    }
    // Follows direct children one name at a time, so a node of the same name in another branch
    // cannot be picked up, as it could with find. A missing step gives null, and an empty path
    // gives the starting node.
    static engine::Node* at(engine::Node* from, const std::vector<std::string>& path) {
        engine::Node* node = from;
        for (const std::string& name : path) node = node ? node->getChildByName(name) : nullptr;
        return node;
    }
};

}  // namespace rankingtest
