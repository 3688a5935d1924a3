// The ranking name input: hidden until shown, buttons idle during "in" and 0.5 s after it, the
// edit box's text handed over after "out" and kept for the next opening.
#include "Csb/CSPopupName.h"

#include "Base/ButtonVane.h"
#include "Csb/RankingTestSupport.h"
#include "engine/ui/EditBox.h"

namespace {

using rankingtest::RankingWorld;

// Starts the game in SetUp and places a popup per test without showing it, since the hidden state
// before show() is part of what is checked.
class CSPopupNameTest : public RankingWorld {
protected:
    void SetUp() override {
        RankingWorld::SetUp();
        if (HasFatalFailure()) return;
        startAt();
    }
    void tap(float x, float y) {
        view_->handleTouchBegan(1, engine::Vec2(x, 1136.f - y));
        view_->handleTouchEnded(1, engine::Vec2(x, 1136.f - y));
    }
    CSPopupName* place() {
        CSPopupName* popup = CSPopupName::create();
        if (popup) scene_->addChild(popup, 7);
        return popup;
    }
    // 6 ticks of 1/30 s make the 0.2 s. The waits below are written as this plus a number of ticks
    // after the animation.
    static constexpr int kInTicks = 6;  // "in" lasts 0.2 s
};

TEST_F(CSPopupNameTest, StartsHiddenWithItsLabelsAndAnOpenEndedBox) {
    CSPopupName* popup = place();
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->getCsb(), nullptr);
    EXPECT_FALSE(popup->getCsb()->isVisible());
    EXPECT_EQ(textOf(at(popup->getCsb(), {"window", "group", "btn_yes", "Text"})), "OK");
    EXPECT_EQ(textOf(at(popup->getCsb(), {"window", "group", "btn_no", "Text"})), "やめる");
    engine::ui::EditBox* box = popup->getEditBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getParent(), popup->getCsb());
    EXPECT_EQ(box->getPlaceHolder(), CSPopupName::kPlaceholder);
    // Zero and negative values both count as unlimited, so the check accepts either.
    EXPECT_LE(box->getMaxLength(), 0) << "no length limit";
    EXPECT_EQ(box->getBackgroundFile(), "editbox.png");
    EXPECT_FLOAT_EQ(box->getPosition().x, 320.f);
    EXPECT_FLOAT_EQ(box->getPosition().y, 610.f);
}

TEST_F(CSPopupNameTest, ButtonsWaitHalfASecondAfterIn) {
    struct Case {
        int ticksAfterShow;
        bool accepted;
    };
    // Buttons wake 0.2 + 0.5 = 0.7 s after show(), which is tick 21. The cases tap at tick 2
    // during the animation, at tick 18 (0.6 s) just too early, and at tick 24 (0.8 s) when the tap
    // counts.
    const Case cases[] = {{2, false}, {kInTicks + 12, false}, {kInTicks + 18, true}};
    for (const Case& c : cases) {
        CSPopupName* popup = place();
        ASSERT_NE(popup, nullptr);
        int oks = 0;
        popup->show("unused", [&oks](std::string) { ++oks; });
        steps(c.ticksAfterShow);
        tap(200, 500);
        // The callback comes after the closing animation, so the count is read only once that has
        // had time to end. Read right after the tap it would be 0 in all cases.
        steps(20);
        EXPECT_EQ(oks, c.accepted ? 1 : 0) << c.ticksAfterShow << " ticks";
        popup->removeFromParent();
        // Clears the button state so that an accepted press can't affect the next round.
        ButtonVane::initBtn();
    }
}

TEST_F(CSPopupNameTest, OkHandsOverTheTextCloseDoesNot) {
    CSPopupName* popup = place();
    ASSERT_NE(popup, nullptr);
    std::vector<std::string> got;
    popup->show("", [&got](std::string text) { got.push_back(text); });
    // 26 ticks are 0.87 s, past the 0.7 s at which the buttons start to answer.
    steps(kInTicks + 20);
    ASSERT_TRUE(popup->getEditBox()->isEditing()) << "the keyboard opens when \"in\" ends";
    popup->getEditBox()->typeText("abc");
    tap(200, 500);
    EXPECT_TRUE(got.empty()) << "only after \"out\"";
    // The box disappears with the tap, while its text is handed over after the animation, so
    // hiding it must not lose the text.
    EXPECT_FALSE(popup->getEditBox()->isVisible());
    steps(10);
    EXPECT_EQ(got, std::vector<std::string>{"abc"});
    EXPECT_FALSE(popup->getCsb()->isVisible());

    // shown again: the box still holds the text; close gives nothing
    ButtonVane::initBtn();
    // The same popup is shown a second time with a callback that adds to the same list. The list
    // staying at one entry proves that closing called neither callback.
    popup->show("", [&got](std::string text) { got.push_back(text); });
    steps(kInTicks + 20);
    EXPECT_TRUE(popup->getEditBox()->isVisible());
    EXPECT_EQ(popup->getEditBox()->getText(), "abc");
    tap(440, 500);
    steps(10);
    EXPECT_EQ(got.size(), 1u);
    EXPECT_FALSE(popup->getCsb()->isVisible());
}

}  // namespace
