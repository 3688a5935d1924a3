// The terms screen over the packed scene files: its layers, the popup opened once the screen
// has entered, the terms link (any number of times, through the URL opener) and the start
// button, whose move to the prologue waits for "out"; nothing is stored.
#include "Scene/TermsScene.h"

#include <string>
#include <vector>

#include "Csb/CSGivingFoodBannerArea.h"
#include "Csb/CSPopupTerms.h"
#include "Csb/CSTermsScene.h"
#include "Csb/WidgetWorld.h"
#include "engine/ui/ActionTimeline.h"
#include "engine/ui/Text.h"

namespace {

using servicetest::writeMaster;

class TermsSceneTest : public widgettest::WidgetWorld {
protected:
    // Writes the single system_word row that supplies the popup's texts. The four texts are fixed
    // because LayersAndTexts compares them literally; the terms link is the one value the tests
    // vary.
    void writeWords(const std::string& tos) {
        writeMaster<SystemWordEntity>(
            "system_word",
            {{"id", 'k'},
             {"terms_thanks_word", 't'},
             {"terms_description", 't'},
             {"setting_popup_policy_text", 't'},
             {"terms_agree_btn_text", 't'},
             {"tos_link", 't'}},
            {{"1", "ありがとう", "規約を読んでね", "利用規約", "同意してはじめる", tos}});
    }
    // The words are written before start(), and the screen is entered after it. Ten steps let the
    // popup's opening animation end, so a test can tap the buttons straight away. Callers check
    // the result for null before using it.
    TermsScene* open(const std::string& tos = "https://www.example.com/terms") {
        writeWords(tos);
        start();
        TermsScene* screen = enter(TermsScene::createScene());
        steps(10);  // "in"
        return screen;
    }
    static std::string label(engine::Node* node) {
        auto* text = dynamic_cast<engine::ui::Text*>(node);
        return text ? text->getString() : "<none>";
    }
};

TEST_F(TermsSceneTest, LayersAndTexts) {
    TermsScene* screen = open();
    ASSERT_NE(screen, nullptr);
    struct Layer {
        engine::Node* node;
        int z;
    };
    // The z values are the expected stacking: background at 0, banner area at 1, popup on top at
    // 2. The layers must share one parent, or their local orders would not compare with each
    // other.
    const Layer layers[] = {{screen->getCSTermsScene(), 0},
                            {screen->getCSGivingFoodBannerArea(), 1},
                            {screen->getCSPopupTerms(), 2}};
    for (const Layer& layer : layers) {
        ASSERT_NE(layer.node, nullptr) << layer.z;
        EXPECT_EQ(layer.node->getParent(), screen->getWrapNode()) << layer.z;
        EXPECT_EQ(layer.node->getLocalZOrder(), layer.z);
    }
    CSPopupTerms* popup = screen->getCSPopupTerms();
    engine::Node* group = find(popup, "group");
    EXPECT_EQ(label(group->getChildByName("Text_01")), "ありがとう");
    engine::Node* comment = group->getChildByName("comment");
    EXPECT_EQ(label(comment->getChildByName("Text_01")), "規約を読んでね");
    EXPECT_EQ(comment->getChildByName("Text_01")->getAnchorPoint(), engine::Vec2(0.f, 1.f));
    // The description goes into Text_01 alone, so the other four lines of the comment node have to
    // be hidden.
    for (const char* name : {"Text_02", "Text_03", "Text_04", "Text_05"})
        EXPECT_FALSE(comment->getChildByName(name)->isVisible()) << name;
    EXPECT_EQ(label(find(find(popup, "btn_terms"), "Text")), "利用規約");
    EXPECT_EQ(label(find(find(popup, "btn_start"), "Text")), "同意してはじめる");
    // the background shows neither the loading text nor the placeholder figure
    for (const char* name : {"sd_chara_01", "Text_loading"}) {
        engine::Node* node = find(screen->getCSTermsScene(), name);
        ASSERT_NE(node, nullptr) << name;
        EXPECT_FALSE(node->isVisible()) << name;
    }
    EXPECT_TRUE(find(screen->getCSTermsScene(), "sd_chara")->isVisible());
}

TEST_F(TermsSceneTest, PopupOpensWhenTheScreenHasEntered) {
    writeWords("https://www.example.com/terms");
    start();
    // open() is not used here, because the popup has to be looked at between creation and enter().
    TermsScene* screen = TermsScene::createScene();
    ASSERT_NE(screen, nullptr);
    engine::ui::ActionTimeline* timeline = screen->getCSPopupTerms()->getActionTimeline();
    ASSERT_NE(timeline, nullptr);
    EXPECT_FALSE(timeline->isPlaying()) << "built on frame 0";
    EXPECT_EQ(timeline->getCurrentFrame(), 0);
    enter(screen);
    steps(1);
    EXPECT_EQ(screen->getCSPopupTerms()->getActionTimeline()->getCurrentAnimationName(), "in");
}

TEST_F(TermsSceneTest, TermsTwiceThenStartMovesOnlyAfterOut) {
    TermsScene* screen = open();
    ASSERT_NE(screen, nullptr);
    // The move may drop the screen, and the checks after "out" still read it, so the test holds
    // its own reference until the release() at the end.
    screen->retain();
    const PlayerEntity before = GameManager::getInstance()->getPlayerEntity();
    CSPopupTerms* popup = screen->getCSPopupTerms();

    struct Tap {
        const char* button;
        int opened;
        bool moved;
    };
    // The opened field is a running total, not a count per tap: two taps on the terms button give
    // 1 and then 2, and the start button leaves it at 2. The moved field is false even for
    // btn_start, as the latch is set later, by the time "out" has ended.
    const Tap taps[] = {{"btn_terms", 1, false}, {"btn_terms", 2, false}, {"btn_start", 2, false}};
    for (const Tap& t : taps) {
        tapNode(find(popup, t.button));
        steps(1);
        EXPECT_EQ(engine::Device::getOpenedURLs().size(), static_cast<std::size_t>(t.opened)) << t.button;
        EXPECT_EQ(screen->isMoveLatched(), t.moved) << t.button;
        EXPECT_EQ(popup->getParent(), screen->getWrapNode()) << t.button;
    }
    EXPECT_EQ(engine::Device::getOpenedURLs(),
              (std::vector<std::string>{"https://www.example.com/terms", "https://www.example.com/terms"}));
    EXPECT_FALSE(logged("next screen: StoryScene")) << "not at the tap";
    steps(10);  // "out"
    EXPECT_TRUE(screen->isMoveLatched());
    EXPECT_TRUE(logged("[TermsScene] next screen: StoryScene"));
    // The screen's getter still returns the popup after the move, but the popup has left its
    // parent.
    EXPECT_EQ(screen->getCSPopupTerms()->getParent(), nullptr);

    const PlayerEntity after = GameManager::getInstance()->getPlayerEntity();
    EXPECT_EQ(after.tutorial_phase, before.tutorial_phase) << "consent is not stored";
    EXPECT_EQ(after.grade, before.grade);
    screen->release();
}

TEST_F(TermsSceneTest, TermsLinksOtherThanWebAreRefused) {
    for (const char* link : {"javascript:alert(1)", "file:///data/gorble.db", ""}) {
        TermsScene* screen = open(link);
        ASSERT_NE(screen, nullptr) << link;
        // Emptied in each round, so that an address opened earlier cannot be taken for one opened
        // by this link.
        engine::Device::clearOpenedURLs();
        tapNode(find(screen->getCSPopupTerms(), "btn_terms"));
        EXPECT_TRUE(engine::Device::getOpenedURLs().empty()) << link;
        EXPECT_FALSE(screen->isMoveLatched()) << link;
        restartScreens();
    }
}

TEST_F(TermsSceneTest, OnlyTheStoryIdMoves) {
    TermsScene* screen = open();
    ASSERT_NE(screen, nullptr);
    // The handler is called directly, with no tap or animation before it. These four ids leave no
    // log line and 5 does, so the log shows whether a move took place.
    for (long id : {0L, 2L, 3L, 8L}) screen->onMoveScene(id);
    EXPECT_FALSE(logged("next screen:"));
    screen->onMoveScene(5);
    EXPECT_TRUE(logged("[TermsScene] next screen: StoryScene"));
}

}  // namespace
