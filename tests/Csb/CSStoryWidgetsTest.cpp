// The story widgets over their packed scene files: the character's animations by name and
// visibility by scene effect, the tap icon's states, the cut kinds, the talk window by speaker.
#include <string>
#include <vector>

#include "Csb/CSStoryChara.h"
#include "Csb/CSStoryTalkTap.h"
#include "Csb/CSStoryTalkTransition.h"
#include "Csb/CSStoryTalkWindow.h"
#include "Csb/WidgetWorld.h"
#include "engine/ui/ActionTimeline.h"
#include "engine/ui/Text.h"

namespace {

// Tests here add a widget to scene_ when it has to animate or take touches, then move time on with
// steps(). One step is 1/30 s, so a step count is a fixed animation time: 15 steps are half a
// second.
class CSStoryWidgetsTest : public widgettest::WidgetWorld {
protected:
    void SetUp() override {
        WidgetWorld::SetUp();
        start();
    }
    // Gives an empty text when the node has no timeline, so such a widget fails the comparison
    // instead of crashing the test.
    static std::string playing(BaseCsb* node) {
        engine::ui::ActionTimeline* timeline = node->getActionTimeline();
        return timeline ? timeline->getCurrentAnimationName() : "";
    }
    // Ids count up from 1 in list order, so the n-th effect becomes story line n. The other
    // columns are the same in each row, which leaves scene_effect as the only difference between
    // lines.
    static void writeEffects(const std::vector<std::string>& effects) {
        std::vector<std::vector<std::string>> rows;
        int id = 1;
        for (const std::string& effect : effects)
            rows.push_back({std::to_string(id++), "0", "1", "", effect, "", "normal", "", "w"});
        writeStoryLines(rows);
    }
};

TEST_F(CSStoryWidgetsTest, CharacterAnimationByName) {
    struct Case {
        const char* name;
        const char* timeline;  // what runs after the call; "swipe_01" = the animation before
    };
    // Names are matched exactly: "EMO_JOY" is as unknown as "dance", and both leave the swipe
    // running, as an empty name does. Three names run a timeline called something else: "emo_pout"
    // runs swipe_02, "eat" begins with get_01 and "normal" is Loop.
    const Case cases[] = {{"emo_joy", "emo_joy"},   {"emo_anger", "emo_anger"}, {"emo_sorrow", "emo_sorrow"},
                          {"emo_pout", "swipe_02"}, {"eat", "get_01"},          {"normal", "Loop"},
                          {"", "swipe_01"},         {"dance", "swipe_01"},      {"EMO_JOY", "swipe_01"}};
    for (const Case& c : cases) {
        CSStoryChara* chara = CSStoryChara::create();
        ASSERT_NE(chara, nullptr);
        scene_->addChild(chara);
        // Puts a known animation in place first. Without it, a name that is ignored could not be
        // told from one that started something.
        chara->playSwipe();
        steps(1);
        chara->playAnimationWithAnimeName(c.name, nullptr);
        // The timeline is read after a single step, so a chained animation shows its first part:
        // "eat" is still at get_01 here.
        steps(1);
        EXPECT_EQ(playing(chara), c.timeline) << c.name;
        chara->removeFromParent();
    }
}

TEST_F(CSStoryWidgetsTest, EatingPlaysItsThreePartsThenTheCallback) {
    CSStoryChara* chara = CSStoryChara::create();
    ASSERT_NE(chara, nullptr);
    scene_->addChild(chara);
    int ended = 0;
    std::vector<std::string> seen;
    chara->playEat([&ended] { ++ended; });
    // The limit of 300 steps is ten seconds of animation. If the callback never comes, the loop
    // still ends and the count below fails, rather than the test hanging.
    for (int i = 0; i < 300 && ended == 0; ++i) {
        steps(1);
        const std::string now = playing(chara);
        // Records changes only: get_01 seen for many steps in a row is stored once, while a jump
        // back to an earlier part would add another entry.
        if (seen.empty() || seen.back() != now) seen.push_back(now);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"get_01", "get_02", "get_03"}));
    EXPECT_EQ(ended, 1);
    // One more second passes to show that the callback does not fire again after the last part.
    steps(30);
    EXPECT_EQ(ended, 1);
}

TEST_F(CSStoryWidgetsTest, CharacterVisibilityBySceneEffect) {
    writeEffects({"show", "hide", "", "fade", "hide", "show"});
    struct Case {
        int line;
        bool visibleBefore;
        bool returned;
        bool visibleAfter;
    };
    const Case cases[] = {{1, false, true, true}, {2, true, false, false}, {3, false, true, false},
                          {3, true, true, true},  {4, false, true, false}, {5, false, false, false},
                          {6, false, true, true}, {99, true, true, true}};
    CSStoryChara* chara = CSStoryChara::create();
    ASSERT_NE(chara, nullptr);
    EXPECT_FLOAT_EQ(chara->getScale(), 0.6f);
    for (const Case& c : cases) {
        // One character serves all cases, so its visibility is set before each call and no case
        // depends on the one before.
        chara->setVisible(c.visibleBefore);
        EXPECT_EQ(chara->changeShowHide(c.line), c.returned) << c.line;
        EXPECT_EQ(chara->isVisible(), c.visibleAfter) << c.line;
    }
}

TEST_F(CSStoryWidgetsTest, TapIconStateIsSetWhenAnAnimationIsAskedFor) {
    CSStoryTalkTap* tap = CSStoryTalkTap::create();
    ASSERT_NE(tap, nullptr);
    scene_->addChild(tap);
    // A new icon already counts as kStateIn, before any animation has been asked for.
    EXPECT_EQ(tap->getState(), CSStoryTalkTap::kStateIn);
    struct Step {
        const char* call;
        CSStoryTalkTap::kState state;
        const char* timeline;
    };
    // The steps run in order on one icon. Each "swipe" row expects the state left by the row above
    // it: after "out" the swipe plays tutorial_swipe but the state stays kStateOut. The trailing
    // underscore keeps the array from hiding the steps() function called in the loop.
    const Step steps_[] = {
        {"loop", CSStoryTalkTap::kStateLoop, "loop"}, {"swipe", CSStoryTalkTap::kStateLoop, "tutorial_swipe"},
        {"out", CSStoryTalkTap::kStateOut, "out"},    {"swipe", CSStoryTalkTap::kStateOut, "tutorial_swipe"},
        {"in", CSStoryTalkTap::kStateIn, "in"},       {"swipe", CSStoryTalkTap::kStateIn, "tutorial_swipe"}};
    for (const Step& s : steps_) {
        const std::string call = s.call;
        if (call == "loop") tap->playLoop();
        if (call == "swipe") tap->playTutorialSwipe();
        if (call == "out") tap->playOut(nullptr);
        if (call == "in") tap->playIn(nullptr);
        // Checked before the director moves, because callers may read the state straight after the
        // call, while the timeline is only looked at one step later.
        EXPECT_EQ(tap->getState(), s.state) << s.call << ": before the animation runs";
        steps(1);
        EXPECT_EQ(playing(tap), s.timeline) << s.call;
    }
}

TEST_F(CSStoryWidgetsTest, CutKinds) {
    struct Case {
        const char* kind;
        bool built;
    };
    // The kind is case-sensitive, so "White" is refused just like "grey". A refused kind gives a
    // null pointer, not an empty cut.
    const Case cases[] = {{"white", true}, {"black", true}, {"grey", false}, {"", false}, {"White", false}};
    for (const Case& c : cases) {
        CSStoryTalkTransition* cut = CSStoryTalkTransition::create(c.kind);
        EXPECT_EQ(cut != nullptr, c.built) << c.kind;
        if (!cut) continue;
        EXPECT_EQ(cut->getCsbName(), std::string("csb/cut/cut_") + c.kind + ".csb");
        scene_->addChild(cut);
        int ended = 0;
        cut->playIn([&ended] { ++ended; });
        // Half a second is enough for the opening animation to end, and the callback must have run
        // exactly once by then.
        steps(15);
        EXPECT_EQ(ended, 1) << c.kind;
        cut->removeFromParent();
    }
}

TEST_F(CSStoryWidgetsTest, TalkWindowLayoutAndClosingAnimation) {
    CSStoryTalkWindow* window = CSStoryTalkWindow::create();
    ASSERT_NE(window, nullptr);
    scene_->addChild(window);
    ASSERT_NE(window->getCSStoryTalkTap(), nullptr);
    EXPECT_EQ(window->getCSStoryTalkTap()->getPosition(), engine::Vec2(590.f, 58.f));
    // These labels must start empty, so that no text from the scene file shows before a line is
    // set.
    for (const char* name : {"Text_content_02", "Text_content_03", "Text_content_04"})
        EXPECT_EQ(dynamic_cast<engine::ui::Text*>(find(window, name))->getString(), "") << name;
    int taps = 0;
    window->setOnTapPanelBtnCB([&taps] { ++taps; });
    // Sends a real touch through the view at the panel's centre, which shows that the panel
    // receives touches and not merely that the callback was stored.
    tapNode(window->getWindowPanel());
    EXPECT_EQ(taps, 1);
    window->playOut(nullptr);
    steps(1);
    // The closing animation is really named "false"; it is a text, not a boolean.
    EXPECT_EQ(playing(window), "false");
}

TEST_F(CSStoryWidgetsTest, SpeakerColoursAndWindowPictures) {
    struct Case {
        int speaker;
        engine::Color3B name;
        engine::Color3B message;
        const char* window;
    };
    // Speakers 1 to 3 have their own colours. Other numbers, on either side of that range, get
    // black for both name and message and share picture 03 with speaker 3, so that picture alone
    // does not tell who speaks.
    const Case cases[] = {{1, {255, 158, 182}, {231, 133, 133}, "story/talk_window_01.png"},
                          {2, {241, 182, 105}, {190, 147, 91}, "story/talk_window_02.png"},
                          {3, {170, 170, 170}, {137, 137, 137}, "story/talk_window_03.png"},
                          {0, {0, 0, 0}, {0, 0, 0}, "story/talk_window_03.png"},
                          {4, {0, 0, 0}, {0, 0, 0}, "story/talk_window_03.png"},
                          {-1, {0, 0, 0}, {0, 0, 0}, "story/talk_window_03.png"}};
    for (const Case& c : cases) {
        const engine::Color3B name = CSStoryTalkWindow::getSpeakerColor(c.speaker);
        const engine::Color3B message = CSStoryTalkWindow::getMsgColor(c.speaker);
        // Compared as lists of int so that a failure prints the three channels as numbers.
        EXPECT_EQ((std::vector<int>{name.r, name.g, name.b}),
                  (std::vector<int>{c.name.r, c.name.g, c.name.b}))
            << c.speaker;
        EXPECT_EQ((std::vector<int>{message.r, message.g, message.b}),
                  (std::vector<int>{c.message.r, c.message.g, c.message.b}))
            << c.speaker;
        EXPECT_EQ(CSStoryTalkWindow::getWindowImage(c.speaker), c.window) << c.speaker;
    }
}

}  // namespace
