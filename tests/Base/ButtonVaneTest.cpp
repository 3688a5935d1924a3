/*
 * Sends touches to real buttons and checks which callbacks, sounds and looks come out of
 * ButtonVane and its adapter. A touch goes from the widget to the vane bound to it, and from there
 * to the callback registered under the adapter's key. One press lock is shared by all vanes: a
 * finished tap takes it, and it is freed after the vane's release interval or by initBtn. Since
 * that lock is static, the fixture clears it on both sides of each test. Results are gathered in
 * calls_ as "name:type" entries, in the order the callbacks ran.
 */
#include "Base/ButtonVane.h"

#include <string>
#include <vector>

#include "Base/ButtonVaneAdapter.h"
#include "BaseTestSupport.h"
#include "engine/ui/Button.h"
#include "engine/ui/EditorActionPlayer.h"

using engine::Vec2;
using engine::ui::Widget;

namespace {

// A node owning buttons, as scene-file widgets do.
class Owner : public engine::Node, public ButtonVaneAdapter<int> {
public:
    ENGINE_CREATE_FUNC(Owner)
};

class ButtonVaneTest : public BaseSceneTest {
protected:
    // Buttons are named and hung under the panel before they are bound, because binding looks them
    // up by name. They are grandchildren of the owner, hence the "//" that searches at any depth.
    void SetUp() override {
        BaseSceneTest::SetUp();
        ButtonVane::initBtn();
        owner_ = Owner::create();
        panel_ = engine::Node::create();
        panel_->setName("panel");
        owner_->addChild(panel_);
        a_ = addButton("btn_a", Vec2(100, 100));
        b_ = addButton("btn_b", Vec2(400, 100));
        scene_->addChild(owner_);
        owner_->addBtnDefaultInfo(0, owner_, "//btn_a");
        owner_->addBtnDefaultInfo(1, owner_, "//btn_b");
        owner_->registerBtnFuncEnded(0, record("a"));
        owner_->registerBtnFuncEnded(1, record("b"));
    }
    // The lock is freed while the scene still exists, so the next test does not start with it
    // held.
    void TearDown() override {
        ButtonVane::initBtn();
        BaseSceneTest::TearDown();
    }
    engine::ui::Button* addButton(const std::string& name, const Vec2& at) {
        auto* button = engine::ui::Button::create();
        button->setName(name);
        button->setContentSize(engine::Size(100, 50));
        button->setPosition(at);
        panel_->addChild(button);
        return button;
    }
    // The number is the touch type: 0 began, 1 moved, 2 ended, 3 canceled. So "a:2" is a finished
    // tap on btn_a.
    ButtonTouchCallback record(const std::string& who) {
        return [this, who](engine::Ref*, Widget::TouchEventType type) {
            calls_.push_back(who + ":" + std::to_string(static_cast<int>(type)));
        };
    }

    // Tests that destroy the owner set this to null.
    Owner* owner_ = nullptr;
    engine::Node* panel_ = nullptr;
    engine::ui::Button* a_ = nullptr;
    engine::ui::Button* b_ = nullptr;
    std::vector<std::string> calls_;
    const Vec2 atA_{100, 100};
    const Vec2 atB_{400, 100};
};

TEST_F(ButtonVaneTest, SecondTapWithinHalfASecondIsDroppedEverywhere) {
    tap(atA_);
    EXPECT_EQ(calls_, std::vector<std::string>{"a:2"});
    EXPECT_EQ(effectsEndingWith("se_tap.mp3"), 1u);
    EXPECT_TRUE(ButtonVane::isPressLocked());

    // another button 0.2 s later goes down and up, but neither its callback nor its sound runs
    ticks(12);
    touchBegan(atB_);
    // The press look is not subject to the lock: a locked-out button still moves down by 5 and
    // back.
    EXPECT_FLOAT_EQ(b_->getPositionY(), 95.f);
    touchEnded(atB_);
    EXPECT_FLOAT_EQ(b_->getPositionY(), 100.f);
    // the same button again
    ticks(6);
    tap(atA_);
    EXPECT_EQ(calls_, std::vector<std::string>{"a:2"});
    EXPECT_EQ(effectsEndingWith("se_tap.mp3"), 1u);

    // still held at 0.45 s, free by 0.55 s
    ticks(27 - 18);
    // Ticks so far: 12 + 6 + 9 = 27, which is 0.45 s after the first tap; 6 more make 0.55 s.
    EXPECT_TRUE(ButtonVane::isPressLocked());
    ticks(6);
    // The dropped taps at 0.2 s and 0.3 s did not restart the interval, or the lock would have
    // lasted until 0.8 s.
    EXPECT_FALSE(ButtonVane::isPressLocked());
    tap(atB_);
    EXPECT_EQ(calls_, (std::vector<std::string>{"a:2", "b:2"}));
}

TEST_F(ButtonVaneTest, BeganAndMovedPassWhileLockedAndCanceledLeavesTheLockFree) {
    owner_->registerBtnFuncBegan(0, record("a"));
    owner_->registerBtnFuncMoved(0, record("a"));
    owner_->registerBtnFuncCanceld(1, record("b"));
    tap(atA_);
    ticks(3);
    touchBegan(atA_);
    touchMoved(atA_ + Vec2(1, 0));
    // The first two entries are the tap, the last two the press and move 0.05 s later, when the
    // lock was still held.
    EXPECT_EQ(calls_, (std::vector<std::string>{"a:0", "a:2", "a:0", "a:1"}));
    touchCancelled(atA_);
    // canceled while locked: dropped
    EXPECT_EQ(calls_.size(), 4u);

    // The static initBtn frees the lock only; registered callbacks stay, as the "b:3" below shows.
    ButtonVane::initBtn();
    touchBegan(atB_);
    touchEnded(atB_ + Vec2(0, 300));  // ends outside: canceled
    EXPECT_EQ(calls_.back(), "b:3");
    EXPECT_FALSE(ButtonVane::isPressLocked());
    // No tick has passed since the canceled touch, so this tap would be dropped if canceling took
    // the lock.
    tap(atA_);
    EXPECT_EQ(calls_.back(), "a:2");
}

TEST_F(ButtonVaneTest, ReleaseIntervalZeroFreesTheLockWhenTheCallbackReturns) {
    owner_->getButtonVane(0)->setReleaseInterval(0.f);
    bool lockedInside = false;
    owner_->registerBtnFuncEnded(
        0, [&](engine::Ref*, Widget::TouchEventType) { lockedInside = ButtonVane::isPressLocked(); });
    tap(atA_);
    // The lock is taken before the callback runs, so even with no interval a press made from
    // inside it would be held off.
    EXPECT_TRUE(lockedInside);
    EXPECT_FALSE(ButtonVane::isPressLocked());
}

TEST_F(ButtonVaneTest, PressLookHalvesOpacityAndLowersByFivePoints) {
    touchBegan(atA_);
    // 255 / 2 in whole numbers is 127. The look changes inside the touch call itself, so no tick
    // is needed.
    EXPECT_EQ(a_->getOpacity(), 127);
    EXPECT_FLOAT_EQ(a_->getPositionY(), 95.f);
    touchEnded(atA_);
    EXPECT_EQ(a_->getOpacity(), 255);
    EXPECT_FLOAT_EQ(a_->getPositionY(), 100.f);
}

TEST_F(ButtonVaneTest, LockAndUnlockGreyAndDisableTheButton) {
    ButtonVane* vane = owner_->getButtonVane(0);
    struct Case {
        bool gray;
        bool bright;
        bool touchable;
    };
    // Both cases use the same vane, so unlock() has to restore colour, enabled, bright and touch
    // state completely before the second one. lock(false) tints and disables the button;
    // lock(true) also takes away brightness and touch.
    for (const Case c : {Case{false, true, true}, Case{true, false, false}}) {
        vane->lock(c.gray);
        EXPECT_EQ(a_->getColor(), engine::Color3B(212, 212, 212));
        EXPECT_FALSE(a_->isEnabled());
        EXPECT_EQ(a_->isBright(), c.bright);
        EXPECT_EQ(a_->isTouchEnabled(), c.touchable);
        vane->unlock();
        EXPECT_EQ(a_->getColor(), engine::Color3B(255, 255, 255));
        EXPECT_TRUE(a_->isEnabled());
        EXPECT_TRUE(a_->isBright());
        EXPECT_TRUE(a_->isTouchEnabled());
    }
    vane->lock(true);
    tap(atA_);
    EXPECT_TRUE(calls_.empty());
}

TEST_F(ButtonVaneTest, BindingFindsButtonsByNameAndRefusesOtherNodes) {
    auto* plain = engine::Node::create();
    plain->setName("not_button");
    panel_->addChild(plain);
    auto* vane = ButtonVane::create();
    ASSERT_NE(vane, nullptr);
    // a plain name only matches direct children
    EXPECT_FALSE(vane->setBaseProc(owner_, "btn_a", "", "", "", true));
    EXPECT_FALSE(vane->setBaseProc(owner_, "//not_button", "", "", "", true));
    EXPECT_FALSE(vane->setBaseProc(owner_, "//missing", "", "", "", true));
    // Failed bindings leave the vane without a button, so callers have to check the result or test
    // for null.
    EXPECT_EQ(vane->getButton(), nullptr);
    EXPECT_TRUE(vane->setBaseProc(panel_, "btn_a", "", "", "", true));
    EXPECT_EQ(vane->getButton(), a_);

    // an unbound key stays registered and calls nothing
    owner_->addBtnDefaultInfo(2, owner_, "//missing");
    // hasButton() tells that the key is registered, not that a widget was found; getButton() is
    // the one to test for null.
    EXPECT_TRUE(owner_->hasButton(2));
    EXPECT_EQ(owner_->getButton(2), nullptr);
    EXPECT_EQ(owner_->getButton(7), nullptr);
    EXPECT_EQ(owner_->getButtonVane(7), nullptr);
    // Registering under an unknown key is ignored and does not create an entry.
    owner_->registerBtnFuncEnded(7, record("x"));
    EXPECT_FALSE(owner_->hasButton(7));
}

TEST_F(ButtonVaneTest, AdapterInitBtnClearsEveryCallbackAndTheLock) {
    tap(atA_);
    owner_->initBtn();
    EXPECT_FALSE(ButtonVane::isPressLocked());
    // This tap finds the lock free, plays its sound and takes the lock; the tap on btn_a right
    // after it is dropped in silence. That makes two sounds in all, counting the one before
    // initBtn.
    tap(atB_);
    tap(atA_);
    EXPECT_EQ(calls_, std::vector<std::string>{"a:2"});
    // the tap sound still plays while the lock lets the touch through
    EXPECT_EQ(effectsEndingWith("se_tap.mp3"), 2u);
}

TEST_F(ButtonVaneTest, RegisteringResetsTheTapSound) {
    ButtonVane* vane = owner_->getButtonVane(1);
    vane->setPushSE("common_camera.mp3");
    tap(atB_);
    EXPECT_EQ(effectsEndingWith("common_camera.mp3"), 1u);
    owner_->registerBtnFuncEnded(1, record("b"));
    // A custom sound therefore has to be set after the callback is registered, or it is lost.
    EXPECT_EQ(vane->getPushSE(), "se_tap.mp3");
    // rebinding resets callbacks and interval to the defaults
    vane->setReleaseInterval(2.f);
    owner_->addBtnDefaultInfo(1, owner_, "//btn_b");
    // The vane is reused, so a pointer kept from before the rebinding stays valid, though its
    // settings do not: an interval of 2 s is back at 0.5 s.
    EXPECT_EQ(owner_->getButtonVane(1), vane);
    EXPECT_FLOAT_EQ(vane->getReleaseInterval(), 0.5f);
}

TEST_F(ButtonVaneTest, LockStaysWhenTheTappedButtonsParentLeavesTheStage) {
    tap(atA_);
    // the release runs on the node the button was found under: the owner
    owner_->retain();
    // Off the stage the owner gets no more ticks, so the release waiting on it does not come due,
    // even after 60 ticks (1 s). The extra reference taken above keeps the owner alive meanwhile.
    owner_->removeFromParent();
    ticks(60);
    EXPECT_TRUE(ButtonVane::isPressLocked());
    // destroying an adapter frees it
    owner_->release();
    owner_ = nullptr;
    EXPECT_FALSE(ButtonVane::isPressLocked());
}

TEST_F(ButtonVaneTest, CallbackMayDestroyTheOwnerOfTheButton) {
    std::size_t before = 0;
    // The vane can be destroyed while it is still calling this, so its code must not touch its own
    // members once the callback returns.
    owner_->registerBtnFuncEnded(0, [&](engine::Ref*, Widget::TouchEventType) {
        before = engine::Ref::getLiveCount();
        owner_->removeFromParent();  // the owner, its adapter, the wrapper and the button go
        owner_ = nullptr;
    });
    tap(atA_);
    ticks(40);
    // Any count above zero proves that the callback ran; the number itself does not matter.
    EXPECT_GT(before, 0u);
    EXPECT_FALSE(ButtonVane::isPressLocked());
}

TEST_F(ButtonVaneTest, WidgetOutlivingItsWrapperCallsNothing) {
    // The extra reference lets the widget survive its owner. It is given back only after the scene
    // has taken the widget as a child.
    a_->retain();
    auto* keep = a_;
    keep->removeFromParent();
    owner_->removeFromParent();  // adapter and wrappers gone
    ticks(1);
    scene_->addChild(keep);
    keep->release();
    // Owner and panel were never moved, so the button is at the same point under the scene as
    // before, and the tap does reach it.
    tap(atA_);
    EXPECT_TRUE(calls_.empty());
}

}  // namespace

namespace {

class NamedOwner : public engine::Node, public ButtonVaneAdapter<std::string> {
public:
    ENGINE_CREATE_FUNC(NamedOwner)
};

TEST_F(ButtonVaneTest, TextKeyedAdapterRegistersAndCallsLikeTheIntegerOne) {
    NamedOwner* named = NamedOwner::create();
    scene_->addChild(named);
    // Here the search starts at the panel, whose direct child btn_b is, so the plain name is
    // enough.
    named->addBtnDefaultInfo("b", panel_, "btn_b");
    // One call covers several touch types: both the press and the release are reported below.
    named->registerBtnFunc("b", record("named"));
    EXPECT_TRUE(named->hasButton("b"));
    EXPECT_EQ(named->getButton("b"), b_);
    touchBegan(atB_);
    touchEnded(atB_);
    // the later binding owns the widget's listener
    EXPECT_EQ(calls_, (std::vector<std::string>{"named:0", "named:2"}));
    // This also frees the lock that the last touch took, so the silence of the next tap comes from
    // the cleared callbacks.
    named->initBtn();
    tap(atB_);
    EXPECT_EQ(calls_.size(), 2u);
}

}  // namespace

namespace {

TEST_F(ButtonVaneTest, AnimatedLookPlaysTheEditorAnimationsOfItsFile) {
    auto* player = engine::ui::EditorActionPlayer::getInstance();
    // The player is shared and not reset by the fixture, so it is cleared here and again at the
    // end.
    player->clear();
    ButtonVane* vane = owner_->getButtonVane(0);
    // With the last argument false, the named animations replace the built-in press look: opacity
    // stays 255 and the position stays 100 while pressed.
    ASSERT_TRUE(vane->setBaseProc(owner_, "//btn_a", "btn.ExportJson", "push", "release", false));
    touchBegan(atA_);
    EXPECT_EQ(a_->getOpacity(), 255);
    EXPECT_FLOAT_EQ(a_->getPositionY(), 100.f);
    touchEnded(atA_);
    using Played = std::vector<std::pair<std::string, std::string>>;
    // The push is played on touch down and the release on touch up, in that order.
    EXPECT_EQ(player->getPlayed(), (Played{{"btn.ExportJson", "push"}, {"btn.ExportJson", "release"}}));
    // without a release animation only the push plays
    player->clear();
    ASSERT_TRUE(vane->setBaseProc(owner_, "//btn_a", "btn.ExportJson", "push", "", false));
    // The touch above took the press lock, and no tick has passed to free it.
    ButtonVane::initBtn();
    tap(atA_);
    EXPECT_EQ(player->getPlayed(), (Played{{"btn.ExportJson", "push"}}));
    player->clear();
}

}  // namespace
