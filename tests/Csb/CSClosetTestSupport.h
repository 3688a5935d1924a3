/*
 * Lays the closet tests' data over the character world: master rows go in through
 * servicetest::writeMaster, owned costumes go into the game manager, and touches go straight to
 * the view. SetUp writes the word row, while costume and gacha rows wait for a derived fixture or
 * test to ask for them. Texts are derived from ids or column names, so an expected label can be
 * worked out from the number a test passed in. Widgets are then inspected through node paths,
 * labels and the current animation name.
 */
#pragma once

// The character world plus what the closet and gacha widgets read: costume and costume-name
// rows, gacha row 1, the system words, and touches injected at design points.

#include <string>
#include <vector>

#include "CSCommonCharaTestSupport.h"
#include "engine/scene/GLView.h"
#include "engine/ui/ActionTimeline.h"
#include "engine/ui/Text.h"

namespace closettest {

// A costume row: id, prize_init, prize_gacha, prize_event, android_version.
struct Costume {
    int id;
    int init = 0;
    int gacha = 0;
    int event = 0;
    std::string version = "1.0.0";
};

class ClosetWorld : public charatest::CharaWorld {
protected:
    void SetUp() override {
        CharaWorld::SetUp();
        // A fatal assertion in the base SetUp leaves that function alone, so this check stops the
        // rest from running on a half-built world.
        if (HasFatalFailure()) return;
        writeWords();
    }

    void writeCostumeTable(const std::vector<Costume>& costumes) {
        std::vector<std::vector<std::string>> costumeRows, nameRows;
        for (const Costume& c : costumes) {
            // Values go by position: counting from 0, init is 7, gacha 9, event 10 and version 11.
            // {9, 0, 1} therefore puts "1" at index 9.
            costumeRows.push_back({std::to_string(c.id), "0", "0", "0", "0", "0", "0", std::to_string(c.init),
                                   "0", std::to_string(c.gacha), std::to_string(c.event), c.version});
            const std::string n = std::to_string(c.id);
            // The id is repeated in each text, so costume 9 has the ability text "ability 9".
            nameRows.push_back({n, "name " + n, "description " + n, "ability " + n, "unlock " + n});
        }
        writeCostumes(costumeRows);
        servicetest::writeMaster<CostumeNameEntity>(
            "costume_name",
            {{"id", 'k'}, {"name", 't'}, {"description", 't'}, {"ability", 't'}, {"unlock_condition", 't'}},
            nameRows);
    }

    // The four costume ids go into a single row with id 1.
    static void writeGacha(int a, int b, int c, int d) {
        servicetest::writeMaster<GachaEntity>(
            "gacha",
            {{"id", 'k'},
             {"costume_id_1", 'i'},
             {"costume_id_2", 'i'},
             {"costume_id_3", 'i'},
             {"costume_id_4", 'i'}},
            {{"1", std::to_string(a), std::to_string(b), std::to_string(c), std::to_string(d)}});
    }

    // Each word column holds its own name, so a label shows which word it got.
    static void writeWords() {
        const std::vector<std::string> columns{"special_costume_get_title",
                                               "special_costume_get_description",
                                               "special_costume_get_probability",
                                               "closet_scene_gacha_impossible_text",
                                               "digest_fever_video_popup_description_up",
                                               "digest_fever_video_popup_description_down_left",
                                               "digest_fever_video_popup_description_down_right",
                                               "super_mog_time_rest_time",
                                               "digest_fever_video_popup_effect_time",
                                               "closet_scene_gacha_tab_text",
                                               "closet_scene_costume_tab_text",
                                               "costume_get_popup_title",
                                               "new_costume_get_popup_title",
                                               "new_costume_get_popup_ability",
                                               "new_costume_get_popup_dressed",
                                               "close_button_word"};
        std::vector<std::pair<std::string, char>> spec{{"id", 'k'}};
        std::vector<std::string> row{"1"};
        // Spec and row grow in the same pass, which keeps each value under its own column.
        for (const std::string& c : columns) {
            spec.emplace_back(c, 't');
            row.push_back(c);
        }
        servicetest::writeMaster<SystemWordEntity>("system_word", spec, {row});
    }

    // Owned costumes, in grant order, in the game manager's memory.
    static void own(const std::vector<int>& ids) {
        std::vector<PlayerCostumeEntity> list;
        for (int id : ids) {
            PlayerCostumeEntity e;
            e.id = id;
            list.push_back(e);
        }
        GameManager::getInstance()->setCostumeList(list);
    }
    static std::vector<int> owned() {
        std::vector<int> ids;
        for (const PlayerCostumeEntity& e : GameManager::getInstance()->getCostumeList()) ids.push_back(e.id);
        return ids;
    }

    // Design points, y up; the view's frame is the design size.
    void touchDown(float x, float y, int id = 1) { view_->handleTouchBegan(id, engine::Vec2(x, 1136.f - y)); }
    void touchMove(float x, float y, int id = 1) { view_->handleTouchMoved(id, engine::Vec2(x, 1136.f - y)); }
    void touchUp(float x, float y, int id = 1) { view_->handleTouchEnded(id, engine::Vec2(x, 1136.f - y)); }
    // Press and release happen at the same point with no frame between them.
    void tap(float x, float y) {
        touchDown(x, y);
        touchUp(x, y);
    }
    // A tap at the middle of a node's content, in world space.
    void tapNode(engine::Node* node) {
        // On null this leaves tapNode alone; the calling test carries on without a tap.
        ASSERT_NE(node, nullptr);
        const engine::Size s = node->getContentSize();
        const engine::Vec2 p = node->convertToWorldSpace(engine::Vec2(s.width * 0.5f, s.height * 0.5f));
        tap(p.x, p.y);
    }

    static std::string textAt(engine::Node* node) {
        auto* label = dynamic_cast<engine::ui::Text*>(node);
        // The marker tells a missing or wrong node apart from a label that is there but empty.
        return label ? label->getString() : "<no label>";
    }
    static engine::Node* at(BaseCsb* csb, const std::vector<std::string>& path) { return part(csb, path); }
    static std::string animationOf(BaseCsb* csb) {
        engine::ui::ActionTimeline* t = timelineOf(csb);
        return t ? t->getCurrentAnimationName() : "";
    }
};

}  // namespace closettest
