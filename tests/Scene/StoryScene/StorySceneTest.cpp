// The story screen over the packed scene files: a small story driven by taps (cuts, speakers'
// colours and window pictures, the character's animations and visibility, backgrounds, taps
// that come too early) and the episode's ends (the prologue, mid game, the last stage, an
// episode whose first line is already of another grade), and the share button.
#include "Scene/StoryScene.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Csb/CSGivingFoodBannerArea.h"
#include "Csb/CSPopupCostumeGet.h"
#include "Csb/CSPopupShare.h"
#include "Csb/CSStoryBg.h"
#include "Csb/CSStoryChara.h"
#include "Csb/CSStoryTalkTap.h"
#include "Csb/CSStoryTalkTransition.h"
#include "Csb/CSStoryTalkWindow.h"
#include "Csb/WidgetWorld.h"
#include "Service/CommonService.h"
#include "Service/StoryService.h"
#include "Service/TutorialService.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/ActionTimeline.h"
#include "engine/ui/Text.h"

namespace {

using servicetest::writeMaster;

// id, grade, speaker, transition, scene_effect, bg_image, chara_anime, word
using Line = std::vector<std::string>;

// Sets up a small set of master tables and offers helpers to place the player, open the story and
// tap through it. Tests write their story lines first, then place the player, then open the
// screen, since the screen reads both when it is built.
class StorySceneTest : public widgettest::WidgetWorld {
protected:
    void SetUp() override {
        WidgetWorld::SetUp();
        // Speakers 1 to 3 have colours of their own, while 9 has a name but none, to cover the
        // fallback.
        writeMaster<SpeakerEntity>(
            "speaker", {{"id", 'k'}, {"speaker_name", 't'}},
            {{"1", "ぺるの"}, {"2", "はかせ"}, {"3", "ナレーション"}, {"9", "だれか"}});
        // There are names for stages 1 and 2 only, so grades 0 and 3 show an empty stage text.
        writeMaster<StageNameEntity>("stage_name", {{"id", 'k'}, {"name", 't'}},
                                     {{"1", "草原"}, {"2", "商店街"}});
        // The picture of grade 2 is a path that climbs out of its folder. It must not be loaded,
        // and the scene file's own background stays.
        writeMaster<GradeEntity>("grade", {{"id", 'k'}, {"bg_image", 't'}},
                                 {{"0", "bg_prologue.png"}, {"1", "bg_01.png"}, {"2", "../../gorble.db"}});
        writeMaster<SystemWordEntity>("system_word", {{"id", 'k'}, {"grade_prefix_text", 't'}},
                                      {{"1", "ステージ"}});
        // last stage 2; the notification popup at grade 2, the review from grade 2 on
        writeMaster<SystemEntity>("system",
                                  {{"id", 'k'},
                                   {"permit_server_time_diff", 'i'},
                                   {"show_push_permit_popup_grade", 'i'},
                                   {"show_push_review_popup_grade", 'i'},
                                   {"last_stage_grade", 'i'}},
                                  {{"1", "300", "2", "2", "2"}});
        // stage-clear costumes: 5 for grade 2, 6 for grade 3
        writeCostumes({{"5", "0", "0", "0", "0", "0", "0", "0", "2", "0", "0", ""},
                       {"6", "0", "0", "0", "0", "0", "0", "0", "3", "0", "0", ""}});
    }
    // Turns the eight fields of a Line into the nine columns of the story table. The eighth column
    // is left empty, so the word, l[7], becomes the ninth. Each Line must have all eight fields,
    // as they are read without a check.
    void writeLines(const std::vector<Line>& lines) {
        std::vector<std::vector<std::string>> rows;
        for (const Line& l : lines) rows.push_back({l[0], l[1], l[2], l[3], l[4], l[5], l[6], "", l[7]});
        writeStoryLines(rows);
    }
    // The player at a place of the story; orbs and foods: one ordinary (1) and one gold (101).
    void placePlayer(int phase, int grade, int nextStoryId, unsigned long long calories = 0) {
        GameManager* gm = start();
        editPlayer([&](PlayerEntity& p) {
            p.tutorial_phase = phase;
            p.grade = grade;
            p.next_story_id = nextStoryId;
            p.digest_calory = calories;
        });
        // Called after the row has been edited, so that the tutorial service follows the new
        // phase.
        gm->getTutorialSvc()->updatePhase();
        gm->setMogList({PlayerMogEntity{1, 1, 10.f, 10.f}, PlayerMogEntity{2, 101, 20.f, 20.f}});
        gm->setGivingFoodList(
            {PlayerGivingFoodEntity{1, 1, 10.f, 10.f}, PlayerGivingFoodEntity{2, 101, 20.f, 20.f}});
        // Starts with no costumes, so that owns() is true only for one granted during the test.
        gm->setCostumeList({});
    }
    StoryScene* openStory() { return enter(StoryScene::createScene()); }
    // Steps until taps are taken again (at most two seconds).
    static bool untilTouchable(StoryScene* screen) {
        // Stops at the first step that allows touches. Sixty steps for two seconds make a step a
        // thirtieth of a second, and a false result means the time ran out.
        for (int i = 0; i < 60 && !screen->getCanTouchEnable(); ++i) steps(1);
        return screen->getCanTouchEnable();
    }
    void tapStory(StoryScene* screen) { tapNode(find(screen->getCSStoryBg(), "bg_panel")); }
    // Counts the transitions among the screen's direct children. Finished cuts are still counted,
    // so the number is a running total: it goes from 1 to 2 at the white cut and does not fall
    // back.
    static int cuts(StoryScene* screen) {
        int n = 0;
        for (engine::Node* child : screen->getChildren())
            if (dynamic_cast<CSStoryTalkTransition*>(child)) ++n;
        return n;
    }
    static CSStoryTalkWindow* window(StoryScene* screen) {
        return screen->getCSStoryBg()->getCSStoryTalkWindow();
    }
    static CSStoryChara* chara(StoryScene* screen) { return screen->getCSStoryBg()->getCSStoryChara(); }
    // An empty string stands for a figure without a timeline, so comparisons need no null check.
    static std::string charaAnimation(StoryScene* screen) {
        engine::ui::ActionTimeline* timeline = chara(screen)->getActionTimeline();
        return timeline ? timeline->getCurrentAnimationName() : "";
    }
    // The cache returns the same texture object for the same path, which lets tests compare
    // pictures by pointer.
    static engine::Texture2D* picture(const std::string& path) {
        return engine::TextureCache::getInstance()->addImage(path);
    }
    static engine::Texture2D* background(StoryScene* screen) {
        return screen->getCSStoryBg()->getBgSprite()->getTexture();
    }
    // A template because the expected colours and the texts' colours may be of different types.
    // Alpha is left out, and a vector of ints is readable when a comparison fails.
    template <typename C>
    static std::vector<int> rgb(const C& c) {
        return {c.r, c.g, c.b};
    }
    static bool owns(int costumeId) {
        const std::vector<PlayerCostumeEntity> list = GameManager::getInstance()->getCostumeList();
        return std::any_of(list.begin(), list.end(),
                           [&](const PlayerCostumeEntity& c) { return c.id == costumeId; });
    }
};

TEST_F(StorySceneTest, SmallStoryDrivenByTaps) {
    writeLines({{"1", "0", "1", "black", "hide", "bg_01.png", "", "いち"},
                {"2", "0", "2", "", "", "", "emo_anger", "に"},
                {"3", "0", "3", "white", "show", "bg_02.png", "emo_joy", "さん"},
                {"4", "0", "9", "grey", "", "../bg_03.png", "eat", "よん"},
                {"5", "0", "1", "", "", "", "normal", "ご"},
                {"6", "1", "1", "", "", "", "", "ろく"}});
    placePlayer(10, 0, 1);
    StoryScene* screen = openStory();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(cuts(screen), 1) << "the first line's black cut, without a tap";
    // The black cut starts by itself on entry, so the screen must refuse taps before the first
    // line is even visible.
    EXPECT_FALSE(screen->getCanTouchEnable());
    tapStory(screen);
    EXPECT_EQ(screen->getCurrentStoryId(), 1) << "a tap during the cut is ignored";
    EXPECT_EQ(cuts(screen), 1);

    struct Shown {
        // The id of the line that follows the one on screen.
        int nextId;
        const char* speaker;
        const char* words;
        engine::Color3B nameColour;
        engine::Color3B wordColour;
        const char* window;
        const char* bg;
        bool charaVisible;
        const char*
            anime;  // the running animation begins so ("get_0": the eating chain); nullptr: not looked at
        // All cuts since the screen opened, not just those of this line.
        int cuts;
    };
    const Shown shown[] = {
        {2,
         "ぺるの",
         "いち",
         {255, 158, 182},
         {231, 133, 133},
         "story/talk_window_01.png",
         "background/giving_food/bg_01.png",
         false,
         nullptr,
         1},
        {3,
         "はかせ",
         "に",
         {241, 182, 105},
         {190, 147, 91},
         "story/talk_window_02.png",
         "background/giving_food/bg_01.png",
         false,
         nullptr,
         1},
        {4,
         "ナレーション",
         "さん",
         {170, 170, 170},
         {137, 137, 137},
         "story/talk_window_03.png",
         "background/giving_food/bg_02.png",
         true,
         "emo_joy",
         2},
        {5,
         "だれか",
         "よん",
         {0, 0, 0},
         {0, 0, 0},
         "story/talk_window_03.png",
         "background/giving_food/bg_02.png",
         true,
         "get_0",
         2},
        {6,
         "ぺるの",
         "ご",
         {255, 158, 182},
         {231, 133, 133},
         "story/talk_window_01.png",
         "background/giving_food/bg_02.png",
         true,
         "Loop",
         2},
    };
    for (const Shown& s : shown) {
        // Taps are accepted again once the line has come in, so the checks below see its final
        // state.
        ASSERT_TRUE(untilTouchable(screen)) << s.words;
        EXPECT_EQ(screen->getCurrentStoryId(), s.nextId) << s.words;
        CSStoryTalkWindow* w = window(screen);
        EXPECT_EQ(w->getSpeakerName()->getString(), s.speaker) << s.words;
        EXPECT_EQ(w->getMessage()->getString(), s.words);
        EXPECT_EQ(rgb(w->getSpeakerName()->getTextColor()), rgb(s.nameColour)) << s.words;
        EXPECT_EQ(rgb(w->getMessage()->getTextColor()), rgb(s.wordColour)) << s.words;
        auto* windowSprite = dynamic_cast<engine::Sprite*>(find(w, "window"));
        EXPECT_EQ(windowSprite->getTexture(), picture(s.window)) << s.words;
        EXPECT_EQ(background(screen), picture(s.bg)) << s.words;
        EXPECT_EQ(chara(screen)->isVisible(), s.charaVisible) << s.words;
        // rfind with position 0 looks only at the start, so 0 means the name begins with the
        // expected text. The eating chain runs through several animations, which is why a prefix
        // is enough.
        if (s.anime)
            EXPECT_EQ(charaAnimation(screen).rfind(s.anime, 0), 0u)
                << s.words << ": " << charaAnimation(screen);
        EXPECT_EQ(cuts(screen), s.cuts) << s.words;
        // The tap mark loops exactly while the story waits for a tap.
        EXPECT_EQ(w->getCSStoryTalkTap()->getState(), CSStoryTalkTap::kStateLoop) << s.words;

        // The first tap is taken and closes the screen to touches at once. The second follows
        // without a step between, so it must not skip a line.
        tapStory(screen);
        EXPECT_FALSE(screen->getCanTouchEnable()) << s.words;
        const int afterTap = screen->getCurrentStoryId();
        tapStory(screen);
        EXPECT_EQ(screen->getCurrentStoryId(), afterTap) << s.words << ": a tap while the line comes in";
    }
    EXPECT_NE(screen->getCSPopupCostumeGet(), nullptr) << "after the tutorial the stage-clear costume";
    // The stored place is the first line of the next grade, so the next visit goes on from there.
    EXPECT_EQ(GameManager::getInstance()->getPlayerEntity().next_story_id, 6);
}

TEST_F(StorySceneTest, EpisodeEnds) {
    // Grades 0 to 2 have two lines each and grade 3 has one. An episode ends at the first line
    // whose grade differs from the player's.
    writeLines({{"1", "0", "1", "", "", "", "", "g0 a"},
                {"2", "0", "2", "", "", "", "", "g0 b"},
                {"3", "1", "1", "", "", "", "", "g1 a"},
                {"4", "1", "2", "", "", "", "", "g1 b"},
                {"5", "2", "1", "", "", "", "", "g2 a"},
                {"6", "2", "2", "", "", "", "", "g2 b"},
                {"7", "3", "1", "", "", "", "", "g3"}});
    struct Case {
        const char* name;
        int phase, grade, next;
        unsigned long long calories;
        // Two taps pass a two-line episode: the first brings the second line, the second runs into
        // the next grade. Zero is for an episode that ends on entry.
        int taps;  // taps after the first line
        // expected
        int phaseAfter, gradeAfter, nextAfter;
        unsigned long long caloriesAfter;
        bool ordinaryKept;  // the ordinary orb and food
        bool stagePopup, pushPopup, review;
        int costume;  // granted stage-clear costume, 0 none
    };
    const Case cases[] = {
        {"prologue", 0, 0, 1, 0, 2, 1, 1, 3, 0, false, false, false, false, 0},
        {"mid game", 10, 1, 3, 500, 2, 10, 2, 5, 0, false, true, true, true, 5},
        {"last stage", 10, 2, 5, 700, 2, 10, 2, 7, 700, true, false, false, true, 6},
        {"first line of another grade", 10, 1, 5, 300, 0, 10, 2, 5, 0, false, true, true, true, 5},
    };
    for (const Case& c : cases) {
        // Cleared for each case, or the move logged by an earlier one would satisfy the check at
        // the end.
        engine::Log::instance().clear();
        placePlayer(c.phase, c.grade, c.next, c.calories);
        GameManager* gm = GameManager::getInstance();
        // Remembered before the story runs, to show that closing the popup leaves the worn costume
        // alone.
        const int equippedBefore = gm->getPlayerEntity().equipment_costume_id;
        StoryScene* screen = openStory();
        ASSERT_NE(screen, nullptr) << c.name;
        for (int i = 0; i < c.taps; ++i) {
            ASSERT_TRUE(untilTouchable(screen)) << c.name;
            tapStory(screen);
        }
        steps(2);
        const PlayerEntity p = gm->getPlayerEntity();
        EXPECT_EQ(p.tutorial_phase, c.phaseAfter) << c.name;
        EXPECT_EQ(p.grade, c.gradeAfter) << c.name;
        EXPECT_EQ(p.next_story_id, c.nextAfter) << c.name;
        EXPECT_EQ(p.digest_calory, c.caloriesAfter) << c.name;
        EXPECT_EQ(gm->getMogList().size(), c.ordinaryKept ? 2u : 1u) << c.name;
        EXPECT_EQ(gm->getGivingFoodList().size(), c.ordinaryKept ? 2u : 1u) << c.name;
        // The gold orb was added last, so back() finds it both when the ordinary one is kept and
        // when it is gone.
        EXPECT_EQ(gm->getMogList().back().mog_id, 101) << c.name << ": the gold orb stays";
        EXPECT_EQ(gm->getStorySvc()->getIsShowStagePopup(), c.stagePopup) << c.name;
        EXPECT_EQ(gm->getCommonSvc()->getShowPushPermitPopupFlg(), c.pushPopup) << c.name;
        EXPECT_EQ(gm->getCommonSvc()->getIsShowReviewPopup(), c.review) << c.name;
        // No costume has id 0, so a case without a grant expects owns(0) to be false.
        EXPECT_EQ(owns(c.costume), c.costume != 0) << c.name;
        EXPECT_FALSE(screen->getCanTouchEnable()) << c.name;
        if (c.costume != 0) {
            CSPopupCostumeGet* popup = screen->getCSPopupCostumeGet();
            ASSERT_NE(popup, nullptr) << c.name;
            EXPECT_EQ(popup->getParent(), screen->getWrapNode()) << c.name;
            EXPECT_EQ(popup->getLocalZOrder(), 3) << c.name;
            // With a popup the move has to wait for one of its buttons. Without one the latch is
            // already set when the episode ends, and both ways meet in the checks after the
            // branch.
            EXPECT_FALSE(screen->isMoveLatched()) << c.name << ": the popup's buttons move";
            ASSERT_TRUE(popup->getOnTapCloseCB()) << c.name;
            popup->getOnTapCloseCB()();
        } else {
            EXPECT_EQ(screen->getCSPopupCostumeGet(), nullptr) << c.name;
        }
        EXPECT_TRUE(screen->isMoveLatched()) << c.name;
        EXPECT_TRUE(logged("[StoryScene] next screen: GivingFoodScene")) << c.name;
        EXPECT_EQ(gm->getPlayerEntity().equipment_costume_id, equippedBefore)
            << c.name << ": closing dresses nothing";
        // Each case needs its own start: the screens are restarted first, then the player tables
        // are set up again, so no grade or costume carries over.
        restartScreens();
        managertest::initPlayerTables();
    }
}

TEST_F(StorySceneTest, DressingTheStageClearCostumeEquipsItAndMoves) {
    writeLines({{"1", "1", "1", "", "", "", "", "g1"}, {"2", "2", "1", "", "", "", "", "g2"}});
    placePlayer(10, 1, 1);
    StoryScene* screen = openStory();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(untilTouchable(screen));
    // The only line of grade 1 is on screen, so one tap reaches grade 2 and brings its stage-clear
    // costume, 5.
    tapStory(screen);
    CSPopupCostumeGet* popup = screen->getCSPopupCostumeGet();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(screen->isMoveLatched());
    ASSERT_TRUE(popup->getOnTapCostumeChangeCB());
    // The other button of the popup: unlike closing, it also puts the costume on before the move.
    popup->getOnTapCostumeChangeCB()();
    EXPECT_EQ(GameManager::getInstance()->getPlayerEntity().equipment_costume_id, 5);
    EXPECT_TRUE(owns(5));
    EXPECT_TRUE(screen->isMoveLatched());
    EXPECT_TRUE(logged("[StoryScene] next screen: GivingFoodScene"));
}

TEST_F(StorySceneTest, BackgroundAndTextsWhenBuilt) {
    writeLines({{"1", "1", "1", "", "", "", "", "a"}, {"2", "2", "1", "", "", "", "", "b"}});
    struct Case {
        int grade;
        int next;
        const char* gradeText;
        const char* stageText;
        const char* bg;  // the grade's picture, or the scene file's own for a name that is not bare
    };
    // The grade text is the prefix, a space and the number, and it is empty at grade 0. Grade 2
    // falls back to the default background because its picture is not a bare file name, grade 3
    // because it has no row in the grade table.
    const Case cases[] = {
        {1, 1, "ステージ 1", "草原", "background/giving_food/bg_01.png"},
        {0, 1, "", "", "background/giving_food/bg_prologue.png"},
        {2, 2, "ステージ 2", "商店街", "material/firstrun/story_bg_default.png"},
        {3, 2, "ステージ 3", "", "material/firstrun/story_bg_default.png"},
    };
    for (const Case& c : cases) {
        placePlayer(10, c.grade, c.next);
        // The scene is created but not entered, so the checks see what building alone has set.
        StoryScene* screen = StoryScene::createScene();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->getCSStoryBg()->getGradeText()->getString(), c.gradeText) << c.grade;
        EXPECT_EQ(screen->getCSStoryBg()->getStageText()->getString(), c.stageText) << c.grade;
        EXPECT_EQ(background(screen), picture(c.bg)) << c.grade;
        EXPECT_EQ(screen->getCSGivingFoodBannerArea()->getLocalZOrder(), 2);
        EXPECT_FLOAT_EQ(chara(screen)->getScale(), 0.6f);
        // The figure stands in the middle of the width at two fifths of the height, 1136 * 2 / 5 =
        // 454.4.
        EXPECT_EQ(chara(screen)->getPosition(), engine::Vec2(320.f, 1136.f * 2.f / 5.f));
        // Drops the manager so that the next case starts from a new one.
        GameManager::destroy();
    }
}

TEST_F(StorySceneTest, ShareButtonOpensOnePopupAtATime) {
    writeLines({{"1", "0", "1", "", "", "", "", "a"}, {"2", "0", "1", "", "", "", "", "b"}});
    placePlayer(10, 0, 1);
    StoryScene* screen = openStory();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(untilTouchable(screen));
    engine::Node* share = find(screen->getCSStoryBg(), "btn_share");
    // Both taps come without a step between them, so the second arrives while the first popup is
    // still opening.
    tapNode(share);
    tapNode(share);
    int popups = 0;
    for (engine::Node* child : screen->getChildren())
        if (auto* popup = dynamic_cast<CSPopupShare*>(child)) {
            ++popups;
            EXPECT_EQ(popup->getLocalZOrder(), 3);
            EXPECT_EQ(popup->getPlace(), CSPopupShare::kPlaceStory);
        }
    EXPECT_EQ(popups, 1);
    // The flag stays down while the popup's opening animation runs, which is what stops the second
    // tap.
    EXPECT_FALSE(screen->getCanShowSharePopup());
    steps(12);
    EXPECT_TRUE(screen->getCanShowSharePopup()) << "again once \"in\" has ended";
}

}  // namespace
