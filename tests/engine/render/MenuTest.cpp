// Menus built from code: which item a finger selects and activates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RenderSceneFixture.h"
#include "engine/render/Label.h"
#include "engine/render/Menu.h"
#include "engine/render/MenuItemImage.h"
#include "engine/render/MenuItemLabel.h"
#include "engine/render/Sprite.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListenerTouchOneByOne.h"
#include "engine/scene/Scene.h"

namespace {

using engine::Menu;
using engine::MenuItem;
using engine::MenuItemLabel;
using engine::Vec2;

// The tests share one pattern: build items with item(), put them in a menu under scene_, send
// touches, then compare activated_ and behindTouches_. The first shows what the menu acted on, the
// second what it let through.
class MenuTest : public rendertest::RenderSceneTest {
protected:
    void SetUp() override {
        RenderSceneTest::SetUp();
        scene_ = engine::Scene::create();
        director->runWithScene(scene_);
        director->step(0.f);
        // behind the menu: hears every touch nobody claimed first
        auto* behind = engine::EventListenerTouchOneByOne::create();
        // Returning false claims nothing, so a press that gets this far adds one to the count and
        // its later moves and end add no more.
        behind->onTouchBegan = [this](engine::Touch*, engine::Event*) {
            ++behindTouches_;
            return false;
        };
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(behind, scene_);
    }
    // An item with a 100 x 40 label area at `centre` (relative to the screen's centre).
    MenuItemLabel* item(const std::string& name, const Vec2& centre) {
        auto* label = engine::Label::createWithSystemFont(name, "Arial", 20);
        // The callback holds its own copy of the name, as it runs long after this call has
        // returned.
        auto* it = MenuItemLabel::create(label, [this, name](engine::Ref*) { activated_.push_back(name); });
        // A fixed size makes hits computable whatever the font measures: an item at (0, -100)
        // covers x from -50 to 50 and y from -120 to -80.
        it->setContentSize(engine::Size(100, 40));
        it->setPosition(centre);
        return it;
    }
    // Phase 0 begins, 1 moves and 2 ends; another value does nothing. The view takes screen
    // points, so the design point is converted first. The finger id stays 0, which makes
    // successive calls one finger's path.
    void touch(int phase, const Vec2& design) {
        auto* view = director->getOpenGLView();
        Vec2 p = view->convertToScreen(design);
        if (phase == 0) view->handleTouchBegan(0, p);
        if (phase == 1) view->handleTouchMoved(0, p);
        if (phase == 2) view->handleTouchEnded(0, p);
    }
    void tap(const Vec2& p) {
        touch(0, p);
        touch(2, p);
    }
    engine::Scene* scene_ = nullptr;
    std::vector<std::string> activated_;
    int behindTouches_ = 0;
};

// Half of the 640 x 1136 design size. An item at (0, 100) is therefore touched at (320, 668).
const Vec2 kCentre(320, 568);

TEST_F(MenuTest, ATapOnAnItemActivatesItAndAMissGoesBehind) {
    MenuItemLabel* a = item("a", Vec2(0, 100));
    MenuItemLabel* b = item("b", Vec2(0, -100));
    // The null between the items is skipped and does not end the list, since b is still expected
    // to react below.
    scene_->addChild(Menu::createWithArray({a, nullptr, b}));
    touch(0, kCentre + Vec2(0, 100));
    // Pressing only selects; the callback waits for the release.
    EXPECT_TRUE(a->isSelected());
    EXPECT_FLOAT_EQ(a->getScale(), MenuItemLabel::kSelectedScale);
    touch(2, kCentre + Vec2(0, 100));
    EXPECT_FALSE(a->isSelected());
    EXPECT_FLOAT_EQ(a->getScale(), 1.f);
    tap(kCentre + Vec2(40, -110));  // inside b's 100 x 40
    // a covers y from 80 to 120 and b from -120 to -80, so y = 0 hits neither.
    tap(kCentre);                   // between the two
    EXPECT_EQ(activated_, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(behindTouches_, 1);  // only the miss reached past the menu
}

TEST_F(MenuTest, TheFingerSlidesBetweenItemsAndOnlyTheOneUnderItAtTheEndActs) {
    MenuItemLabel* a = item("a", Vec2(0, 100));
    MenuItemLabel* b = item("b", Vec2(0, -100));
    auto* menu = Menu::createWithArray({a, b});
    scene_->addChild(menu);
    touch(0, kCentre + Vec2(0, 100));
    touch(1, kCentre + Vec2(0, -100));
    EXPECT_FALSE(a->isSelected());
    EXPECT_TRUE(b->isSelected());
    EXPECT_EQ(menu->getSelectedItem(), b);
    // The menu still owns this touch, but with nothing selected the release has nothing to
    // activate.
    touch(1, kCentre);  // off every item
    EXPECT_EQ(menu->getSelectedItem(), nullptr);
    touch(2, kCentre);
    EXPECT_TRUE(activated_.empty());
    // The second gesture starts on a again and ends on b, so the single "b" shows that where the
    // press began does not count.
    touch(0, kCentre + Vec2(0, 100));
    touch(1, kCentre + Vec2(0, -100));
    touch(2, kCentre + Vec2(0, -100));
    EXPECT_EQ(activated_, std::vector<std::string>{"b"});
}

TEST_F(MenuTest, DisabledItemsAndMenusTakeNothing) {
    MenuItemLabel* a = item("a", Vec2(0, 0));
    auto* menu = Menu::createWithArray({a});
    scene_->addChild(menu);
    // Read before disabling, because enabling again must bring back exactly this colour.
    const engine::Color3B normal = a->getLabel()->getColor();
    a->setEnabled(false);
    EXPECT_FALSE(a->getLabel()->getColor() == normal);  // greyed
    tap(kCentre);
    a->setEnabled(true);
    EXPECT_EQ(a->getLabel()->getColor(), normal);
    menu->setEnabled(false);
    tap(kCentre);
    menu->setEnabled(true);
    a->setVisible(false);
    tap(kCentre);
    EXPECT_TRUE(activated_.empty());
    // One for the disabled item, one for the disabled menu and one for the invisible item: a menu
    // with nothing to offer does not swallow the touch.
    EXPECT_EQ(behindTouches_, 3);
    a->setVisible(true);
    a->activate();  // from code
    EXPECT_EQ(activated_, std::vector<std::string>{"a"});
}

TEST_F(MenuTest, AnItemRemovedUnderTheFingerActivatesNothingAndTheNextTouchWorks) {
    MenuItemLabel* a = item("a", Vec2(0, 0));
    MenuItemLabel* b = item("b", Vec2(0, 100));
    auto* menu = Menu::createWithArray({a, b});
    scene_->addChild(menu);
    touch(0, kCentre);
    // Removal in the middle of a touch must clear the selection at once, or the release would act
    // on an item that has left the menu.
    a->removeFromParent();
    EXPECT_EQ(menu->getSelectedItem(), nullptr);
    touch(2, kCentre);
    // A full tap on b shows that the interrupted touch did not leave the menu waiting for the old
    // finger.
    tap(kCentre + Vec2(0, 100));
    EXPECT_EQ(activated_, std::vector<std::string>{"b"});
}

TEST_F(MenuTest, PictureItemsShowTheirStateAndItemsAlign) {
    writePicture("n.png", 60, 30, {255, 255, 255, 255});
    writePicture("s.png", 60, 30, {255, 255, 255, 100});
    writePicture("d.png", 60, 30, {100, 100, 100, 255});
    auto* pic = engine::MenuItemImage::create("n.png", "s.png", "d.png",
                                              [this](engine::Ref*) { activated_.push_back("pic"); });
    ASSERT_NE(pic, nullptr);
    // Without its normal picture the item is not created at all.
    EXPECT_EQ(engine::MenuItemImage::create("missing.png", "s.png"), nullptr);
    EXPECT_EQ(pic->getContentSize(), engine::Size(60, 30));
    EXPECT_EQ(pic->getShownImage(), pic->getNormalImage());
    MenuItemLabel* below = item("below", Vec2(0, 0));
    auto* menu = Menu::createWithArray({pic, below});
    scene_->addChild(menu);
    menu->alignItemsVertically(10);  // 30 + 10 + 40 = 80 tall about the centre
    // The column's top edge is at 40, and half of the 30 high picture brings its centre to 25. The
    // label's bottom edge is at -40, which puts its centre at -20.
    EXPECT_FLOAT_EQ(pic->getPositionY(), 40.f - 15.f);
    EXPECT_FLOAT_EQ(below->getPositionY(), -40.f + 20.f);
    touch(0, kCentre + Vec2(0, 25));
    EXPECT_EQ(pic->getShownImage(), pic->getSelectedImage());
    EXPECT_FALSE(pic->getNormalImage()->isVisible());
    touch(2, kCentre + Vec2(0, 25));
    EXPECT_EQ(pic->getShownImage(), pic->getNormalImage());
    pic->setEnabled(false);
    EXPECT_EQ(pic->getShownImage(), pic->getDisabledImage());
    EXPECT_TRUE(pic->getDisabledImage()->isVisible());
    // A disabled item keeps its place in the row. The 160 wide row starts at -80, so the picture's
    // centre is at -50 and the label, starting at -20, has its centre at 30.
    menu->alignItemsHorizontally(0);  // 60 + 100 wide
    EXPECT_FLOAT_EQ(pic->getPositionX(), -80.f + 30.f);
    EXPECT_FLOAT_EQ(below->getPositionX(), -20.f + 50.f);
    EXPECT_EQ(activated_, std::vector<std::string>{"pic"});
}

}  // namespace
