// The closet widgets: the costume list (rows, cells, the tap-versus-scroll rule), the tab bar,
// the gacha panel and the Dezod Izu Vodi panel's minutes.
#include <string>
#include <utility>
#include <vector>

#include "Base/SoundManager.h"
#include "Base/create_func.h"
#include "CSClosetTestSupport.h"
#include "Csb/CSClosetCostumePanel.h"
#include "Csb/CSClosetCostumePanelColumn.h"
#include "Csb/CSClosetGacha.h"
#include "Csb/CSClosetSuperMogTime.h"
#include "Csb/CSClosetTabCloset.h"
#include "Csb/CSClosetTabCostume.h"
#include "Service/CommonService.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/SceneReader.h"

namespace {

// Costumes and the gacha row are ready before each test. Ownership is left to the test, which
// calls own before it builds a widget that lists costumes.
class CSClosetWidgetsTest : public closettest::ClosetWorld {
protected:
    void SetUp() override {
        ClosetWorld::SetUp();
        if (HasFatalFailure()) return;
        // {1, 1} sets the init prize, {2} leaves each prize column at 0, and {9, 0, 1} sets the
        // gacha prize. Id 8 has no row.
        writeCostumeTable(
            {{1, 1}, {2}, {3}, {4}, {5}, {6}, {7}, {9, 0, 1}, {10, 0, 1}, {11, 0, 1}, {12, 0, 1}});
        // These are the four gacha-prize costumes from the table above, in slot order.
        writeGacha(9, 10, 11, 12);
    }

    template <typename T, typename... Args>
    T* make(Args... args) {
        T* widget = create_func<T>::create(args...);
        if (widget) scene_->addChild(widget);
        return widget;
    }

    // The rows of a costume page: (first id, second id) of each list item's row.
    static std::vector<std::pair<int, int>> rowsOf(CSClosetTabCostume* page) {
        std::vector<std::pair<int, int>> rows;
        for (engine::ui::Widget* item : page->getListView()->getItems()) {
            auto* row = dynamic_cast<CSClosetCostumePanelColumn*>(item->getChildren().front());
            if (row) rows.emplace_back(row->getFirstCostumeId(), row->getSecondCostumeId());
        }
        return rows;
    }
    // The index must be that of an existing item, and the result is null when its first child is
    // of another type.
    static CSClosetCostumePanelColumn* rowAt(CSClosetTabCostume* page, std::size_t index) {
        return dynamic_cast<CSClosetCostumePanelColumn*>(
            page->getListView()->getItem(index)->getChildren().front());
    }
    // The world point at the middle of a cell's "costume" widget.
    static engine::Vec2 middleOf(CSClosetCostumePanel* cell) {
        engine::ui::Widget* w = cell->getCostumeWidget();
        return w->convertToWorldSpace(
            engine::Vec2(w->getContentSize().width / 2, w->getContentSize().height / 2));
    }
};

// Ids are sorted before they are paired, and 0 stands for an empty second place: {7, 1, 4} becomes
// (1, 4) and (7, 0).
TEST_F(CSClosetWidgetsTest, CostumeListPairsTheOwnedIdsAscending) {
    struct Case {
        std::vector<int> owned;
        std::vector<std::pair<int, int>> rows;
    } cases[] = {
        {{7, 1, 4}, {{1, 4}, {7, 0}}},
        {{}, {}},
        {{5}, {{5, 0}}},
        {{9, 2, 6, 3}, {{2, 3}, {6, 9}}},
    };
    start();
    for (const Case& c : cases) {
        // Must come before the page is made: the rows are read right after creation, with no frame
        // in which a later change could arrive.
        own(c.owned);
        CSClosetTabCostume* page = make<CSClosetTabCostume>();
        ASSERT_NE(page, nullptr);
        ASSERT_NE(page->getListView(), nullptr);
        EXPECT_EQ(rowsOf(page), c.rows);
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            CSClosetCostumePanelColumn* row = rowAt(page, i);
            engine::ui::Widget* item = page->getListView()->getItem(i);
            EXPECT_EQ(item->getContentSize().width, 640.f);
            EXPECT_EQ(item->getContentSize().height, 300.f);
            EXPECT_FALSE(item->isSwallowTouches());
            // An odd number of costumes leaves the last row with one cell. Its second panel is
            // then null and the second place is hidden.
            const bool lone = c.rows[i].second == 0;
            EXPECT_EQ(row->getCSClosetCostumePanel2() == nullptr, lone);
            EXPECT_EQ(at(row, {"Node_costume_02"})->isVisible(), !lone);
            // a filled place gives way to its cell
            EXPECT_EQ(at(row, {"Node_costume_01"})->getOpacity(), 0);
            EXPECT_EQ(row->getCSClosetCostumePanel1()->getCostumeId(), c.rows[i].first);
        }
        // Takes the page out of the scene so that pages of earlier cases don't pile up under the
        // next one.
        page->removeFromParent();
    }
}

TEST_F(CSClosetWidgetsTest, CellShowsTheCostumeAndItsName) {
    start();
    // The cell gets its id directly, so no costume has to be owned here.
    CSClosetCostumePanel* cell = make<CSClosetCostumePanel>(4);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(textAt(at(cell, {"costume", "Text_costume"})), "name 4");
    // Anchored at its left edge, the name starts at the same x whatever its length.
    EXPECT_EQ(at(cell, {"costume", "Text_costume"})->getAnchorPoint(), engine::Vec2(0.f, 0.5f));
    EXPECT_FALSE(at(cell, {"costume", "sd_chara", "sd_chara_01"})->isVisible());
    ASSERT_NE(cell->getCSCommonChara(), nullptr);
    EXPECT_EQ(cell->getCSCommonChara()->getCostumeId(), 4);
    // The character hangs under sd_chara beside the file's own figure, which has to be hidden or
    // both would show.
    EXPECT_EQ(cell->getCSCommonChara()->getParent(), at(cell, {"costume", "sd_chara"}));
    EXPECT_FALSE(cell->getCostumeWidget()->isSwallowTouches());

    // a costume without a name row leaves the label empty
    CSClosetCostumePanel* unnamed = make<CSClosetCostumePanel>(77);
    ASSERT_NE(unnamed, nullptr);
    EXPECT_EQ(textAt(at(unnamed, {"costume", "Text_costume"})), "");
}

// The limit is inclusive: a release 30 points from the press still dresses, 31 does not. Callback
// and tap sound must agree in each case.
TEST_F(CSClosetWidgetsTest, CellTapsCountOnlyUpToThirtyPoints) {
    struct Case {
        const char* what;
        float dx;    // points from the press to the release, sideways
        bool moved;  // the finger reports its way there
        bool dressed;
    } cases[] = {
        {"still", 0.f, false, true},
        {"30 points", 30.f, false, true},
        {"31 points", 31.f, false, false},
        {"a drag through the list", 31.f, true, false},
        {"released outside the cell", 200.f, false, false},
    };
    start();
    // Pairs up as (1, 4) and (7, 0), which puts costume 4 second in row 0.
    own({1, 4, 7});
    CSClosetTabCostume* page = make<CSClosetTabCostume>();
    ASSERT_NE(page, nullptr);
    std::vector<int> chosen;
    page->setOnTapCostumeBtnCB([&chosen](int id) { chosen.push_back(id); });
    CSClosetCostumePanel* cell = rowAt(page, 0)->getCSClosetCostumePanel2();  // costume 4
    ASSERT_NE(cell, nullptr);
    // Starting 15 points left of the middle puts a 30-point release 15 points right of it. Both
    // ends are then well inside the cell, so distance decides the result and not the cell's edge.
    // The 200-point release lands 185 points right of the middle.
    const engine::Vec2 p = middleOf(cell) - engine::Vec2(15.f, 0.f);
    for (const Case& c : cases) {
        chosen.clear();
        // The cell and callback are reused for each case, so recorded ids and sounds are cleared
        // first.
        engine::AudioEngine::getInstance()->reset();
        touchDown(p.x, p.y);
        // Without this move the release alone carries the new position, so the distance must be
        // taken from press and release, not just from reported moves.
        if (c.moved) touchMove(p.x + c.dx, p.y);
        touchUp(p.x + c.dx, p.y);
        EXPECT_FLOAT_EQ(cell->getTouchDistance(), c.dx) << c.what;
        EXPECT_EQ(chosen, c.dressed ? std::vector<int>{4} : std::vector<int>{}) << c.what;
        EXPECT_EQ(effectsEndingWith("se_tap.mp3"), c.dressed ? 1u : 0u) << c.what;
        // The press point was worked out once before the loop, so it fits the next case only if
        // the cell is back in place.
        steps(20);  // the list settles
    }
}

TEST_F(CSClosetWidgetsTest, CostumePageDropsItsListAndKeepsItsButtons) {
    start();
    own({1});
    CSClosetTabCostume* page = make<CSClosetTabCostume>();
    ASSERT_NE(page, nullptr);
    // A fresh copy of the scene file supplies the original position, so the check holds the
    // 10-point shift and not a fixed coordinate. A mask at y 500 in the file would be expected at
    // 490.
    engine::Node* file = engine::ui::SceneReader::createNode(CSClosetTabCostume::kCsbName);
    ASSERT_NE(file, nullptr);
    EXPECT_FLOAT_EQ(at(page, {"panel_mask"})->getPositionY(),
                    file->getChildByName("panel_mask")->getPositionY() - 10.f);
    // the tab bar stands where the placeholder was
    ASSERT_NE(page->getCSClosetTabCloset(), nullptr);
    EXPECT_FALSE(at(page, {"tab"})->isVisible());
    EXPECT_EQ(page->getCSClosetTabCloset()->getPosition(), at(page, {"tab"})->getPosition());
    EXPECT_NE(page->getBannerBtn(), nullptr);

    int back = 0;
    page->setOnTapBackBtnCB([&back] { ++back; });
    // Key 0 is the back button, as the callback count shows.
    tapNode(page->getButton(0));
    EXPECT_EQ(back, 1);
}

// Each case sets one callback and taps one tab. A tab whose callback is unset stays silent as well
// as idle, even when the other tab's callback is set.
TEST_F(CSClosetWidgetsTest, TabsReactOnlyWithTheirCallback) {
    struct Case {
        bool gachaSet, costumeSet;
        bool tapGacha;  // else the costume tab
        int runs;
    } cases[] = {
        {true, false, true, 1},
        {true, false, false, 0},
        {false, true, false, 1},
        {false, true, true, 0},
    };
    start();
    for (const Case& c : cases) {
        // A new bar for each case, so a callback set earlier can't answer this tap.
        CSClosetTabCloset* bar = make<CSClosetTabCloset>();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(textAt(at(bar, {"tab", "btn_gacha", "Text_1"})), "closet_scene_gacha_tab_text");
        EXPECT_EQ(textAt(at(bar, {"tab", "btn_costume", "Text_1"})), "closet_scene_costume_tab_text");
        // Both callbacks raise the same counter, so a tab wired to the other one's callback shows
        // up as a wrong count.
        int runs = 0;
        if (c.gachaSet) bar->setOnTapTabGachaCB([&runs] { ++runs; });
        if (c.costumeSet) bar->setOnTapTabCostumeCB([&runs] { ++runs; });
        engine::AudioEngine::getInstance()->reset();
        tapNode(c.tapGacha ? bar->getTabGacha() : bar->getTabCostume());
        EXPECT_EQ(runs, c.runs);
        EXPECT_EQ(effectsEndingWith("se_tap.mp3"), static_cast<std::size_t>(c.runs));
        bar->removeFromParent();
    }
}

TEST_F(CSClosetWidgetsTest, GachaPanelShowsRowOneAndDrawsUntilImpossible) {
    start();
    CSClosetGacha* panel = make<CSClosetGacha>();
    ASSERT_NE(panel, nullptr);
    const char* slots[] = {"chara_costume_01", "chara_costume_02", "chara_costume_03", "chara_costume_04"};
    const char* abilities[] = {"Text_ability_01", "Text_ability_02", "Text_ability_03", "Text_ability_04"};
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(panel->getCSCommonChara(i), nullptr);
        // The row holds 9, 10, 11 and 12, so slot i carries costume 9 + i, and its ability text
        // follows the same id.
        EXPECT_EQ(panel->getCSCommonChara(i)->getCostumeId(), 9 + i);
        EXPECT_FALSE(at(panel, {slots[i], "sd_chara", "sd_chara_01"})->isVisible());
        EXPECT_FALSE(dynamic_cast<engine::ui::Widget*>(at(panel, {slots[i]}))->isTouchEnabled());
        EXPECT_EQ(textAt(at(panel, {abilities[i]})), "ability " + std::to_string(9 + i));
    }
    // The three labels under the outer Text_1 carry one word, so a change of text has to reach
    // them all. Text_2 works the same way with two labels.
    for (const char* label : {"Text_1", "Text_2", "Text_3"})
        EXPECT_EQ(textAt(at(panel, {"Text_1", label})), "special_costume_get_title");
    for (const char* label : {"Text_1", "Text_2"})
        EXPECT_EQ(textAt(at(panel, {"Text_2", label})), "special_costume_get_description");
    EXPECT_EQ(textAt(at(panel, {"Text_3"})), "special_costume_get_probability");
    EXPECT_EQ(textAt(at(panel, {"btn_impossible", "Text_button"})), "closet_scene_gacha_impossible_text");

    int draws = 0;
    panel->setOnTapDrawBtnCB([&draws] { ++draws; });
    tapNode(panel->getButton(CSClosetGacha::kDrawBtnKey));
    EXPECT_EQ(draws, 1);
    // Resets the button state shared between taps, so the unchanged count further down is due to
    // playImpossible and not to the first tap.
    ButtonVane::initBtn();

    panel->playImpossible();
    // Visibility is read after two frames, giving the animation time to apply it.
    steps(2);
    EXPECT_FALSE(at(panel, {"btn_draw"})->isVisible());
    EXPECT_TRUE(at(panel, {"btn_impossible"})->isVisible());
    // The button shown in place of the draw button must not run the draw callback, so the count
    // stays at 1.
    tapNode(at(panel, {"btn_impossible"}));
    EXPECT_EQ(draws, 1);
}

TEST_F(CSClosetWidgetsTest, GachaPanelWithoutRowOneShowsNoFigures) {
    // Writes the gacha table again with no rows, over the one from SetUp. The panel must still be
    // created, with each figure null.
    servicetest::writeMaster<GachaEntity>("gacha", {{"id", 'k'}, {"costume_id_1", 'i'}}, {});
    start();
    CSClosetGacha* panel = make<CSClosetGacha>();
    ASSERT_NE(panel, nullptr);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(panel->getCSCommonChara(i), nullptr);
}

// Seconds left -> what the panel shows after a frame.
TEST_F(CSClosetWidgetsTest, SuperMogTimeShowsMinutesUntilTheLastOne) {
    struct Case {
        // Selects the length used below: 0 gives 1799 seconds, 1 gives 5399.
        int kind;
        // The shown number is rest / 60 + 1 in whole minutes: 60 and 119 give 2, 120 gives 3, 3599
        // gives 60. Below 60 the count gives way to the normal animation.
        int rest;  // seconds
        const char* animation;
        const char* minutes;  // "" when not shown
    } cases[] = {
        {0, 59, "normal", ""},  {0, 60, "count", "2"},    {0, 119, "count", "2"},
        {0, 120, "count", "3"}, {1, 3599, "count", "60"}, {0, 0, "normal", ""},
    };
    start();
    for (const Case& c : cases) {
        // the lengths are 30 and 90 minutes less one second
        const long length = c.kind == 0 ? 30 * 60 - 1 : 90 * 60 - 1;
        editPlayer([&](PlayerEntity& p) {
            p.super_mog_time_type = c.kind;
            // Solves start + length - now = rest for the start. With kind 0 and 60 seconds left,
            // the start is now - 1739, and 1799 - 1739 leaves 60.
            p.super_mog_time_started_at = static_cast<std::int32_t>(now_ - length + c.rest);
        });
        CSClosetSuperMogTime* panel = make<CSClosetSuperMogTime>();
        ASSERT_NE(panel, nullptr);
        auto* count = dynamic_cast<engine::ui::Text*>(at(panel, {"closet_mog_bg_02_2", "Text_count_1"}));
        ASSERT_NE(count, nullptr);
        // Clears whatever text the label holds after creation. An empty string after the frames
        // then means the panel wrote no minutes.
        count->setString("");
        steps(3);
        EXPECT_EQ(animationOf(panel), c.animation) << c.rest;
        EXPECT_EQ(count->getString(), c.minutes) << c.rest;
        // The count block is visible exactly when the count animation runs, so the empty minutes
        // of the normal state go with a hidden block.
        EXPECT_EQ(at(panel, {"closet_mog_bg_02_2"})->isVisible(), std::string(c.animation) == "count")
            << c.rest;
        panel->removeFromParent();
    }
}

TEST_F(CSClosetWidgetsTest, SuperMogTimeTextsAndButtons) {
    GameManager* gm = start();
    SystemWordEntity cached = gm->getSystemWordEntity();
    // These two words now differ from the table, where each column holds its own name. A label
    // showing them must have read the game manager's copy. The copy is set before the panel is
    // made, as the texts are checked without any frame.
    cached.super_mog_time_rest_time = "cached rest";
    cached.digest_fever_video_popup_effect_time = "cached minutes";
    gm->setSystemWordEntity(cached);
    CSClosetSuperMogTime* panel = make<CSClosetSuperMogTime>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(textAt(at(panel, {"Text_01"})), "digest_fever_video_popup_description_up");
    EXPECT_EQ(textAt(at(panel, {"Text_02"})), "digest_fever_video_popup_description_down_left");
    EXPECT_EQ(textAt(at(panel, {"Text_03_1"})), "digest_fever_video_popup_description_down_right");
    EXPECT_EQ(textAt(at(panel, {"Text_03_2"})), "digest_fever_video_popup_description_down_right");
    EXPECT_EQ(textAt(at(panel, {"closet_mog_bg_02_2", "Text_count"})), "cached rest");
    EXPECT_EQ(textAt(at(panel, {"closet_mog_bg_02_2", "Text_count_0"})), "cached minutes");

    std::vector<int> started;
    panel->setOnTapStart1BtnCB([&started] { started.push_back(1); });
    panel->setOnTapStart2BtnCB([&started] { started.push_back(2); });
    // Start 2 is tapped first, so the expected {2, 1} shows that each key reaches its own callback
    // and not merely that both ran.
    tapNode(panel->getButton(CSClosetSuperMogTime::kStart2BtnKey));
    // Clears the shared button state so the second button can answer its tap.
    ButtonVane::initBtn();
    tapNode(panel->getButton(CSClosetSuperMogTime::kStart1BtnKey));
    EXPECT_EQ(started, (std::vector<int>{2, 1}));
}

TEST_F(CSClosetWidgetsTest, SuperMogTimeWaitsWhileTheClockIsOff) {
    GameManager* gm = start();
    editPlayer([&](PlayerEntity& p) {
        p.super_mog_time_type = 0;
        // Starting right now leaves 1799 seconds: 1799 / 60 is 29, plus 1 gives the "30" expected
        // below.
        p.super_mog_time_started_at = static_cast<std::int32_t>(now_);
    });
    CSClosetSuperMogTime* panel = make<CSClosetSuperMogTime>();
    ASSERT_NE(panel, nullptr);
    steps(2);
    EXPECT_EQ(textAt(at(panel, {"closet_mog_bg_02_2", "Text_count_1"})), "30");
    // Flag and clock both change before the next frame, so no frame sees the later time without
    // the flag. With 600 seconds gone, 1199 would be left and the count would read 20; the held
    // "30" shows that the panel waits.
    gm->getCommonSvc()->setIsExistDiffServerTime(true);
    setNow(now_ + 600);
    steps(2);
    EXPECT_EQ(textAt(at(panel, {"closet_mog_bg_02_2", "Text_count_1"})), "30");
}

}  // namespace
