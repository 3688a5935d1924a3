// How the host's node lines find, place and read the node a script names.
#include "ScriptTarget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/Label.h"
#include "engine/render/Menu.h"
#include "engine/render/MenuItem.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/SceneTestSupport.h"
#include "engine/ui/Button.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"

namespace {

using engine::Node;
using engine::Size;
using engine::Vec2;

class ScriptTargetTest : public scenetest::DirectorTest {};

// The parent owns the node after addChild, so the returned pointer stays valid while the parent
// keeps it; returning the child lets calls nest into a path, as in btn under inner under panel.
Node* named(const std::string& name, Node* parent) {
    Node* n = Node::create();
    n->setName(name);
    parent->addChild(n);
    return n;
}

TEST_F(ScriptTargetTest, TheFirstMatchAtAnyDepthOfTheRunningSceneIsFound) {
    EXPECT_EQ(host::findTarget("btn"), nullptr);  // no running scene
    auto* scene = runScene();
    Node* panel = named("panel", scene);
    // The btn three levels down has to win over the one directly below the scene, because the
    // search goes to the bottom of panel before it moves on to the next child; a level-by-level
    // search would return the other.
    Node* deep = named("btn", named("inner", panel));
    named("btn", scene)->setLocalZOrder(5);  // later in child order than panel
    EXPECT_EQ(host::findTarget("btn"), deep);
    EXPECT_EQ(host::findTarget("inner")->getParent(), panel);
    EXPECT_EQ(host::findTarget("missing"), nullptr);
    // An empty name matches nothing, even though nodes may carry no name.
    EXPECT_EQ(host::findTarget(""), nullptr);
}

TEST_F(ScriptTargetTest, AHiddenAncestorHidesTheNode) {
    auto* scene = runScene();
    Node* outer = named("outer", scene);
    Node* leaf = named("leaf", named("mid", outer));
    EXPECT_TRUE(host::isShown(leaf));
    // Just the flag of outer changes; mid and leaf stay set visible, so the answer has to come
    // from walking up the parents.
    outer->setVisible(false);
    EXPECT_FALSE(host::isShown(leaf));
    outer->setVisible(true);
    leaf->setVisible(false);
    EXPECT_FALSE(host::isShown(leaf));
}

TEST_F(ScriptTargetTest, TheCentreFollowsAnchorScaleAndParents) {
    auto* scene = runScene();
    Node* parent = named("parent", scene);
    parent->setPosition(100, 200);
    parent->setScale(2.f, 0.5f);
    Node* box = named("box", parent);
    box->setContentSize(Size(40, 20));
    box->setAnchorPoint(Vec2(1.f, 0.f));
    box->setPosition(10, 10);
    // box centre in box space (20, 10) -> parent (10 - 40 + 20, 10 + 10) = (-10, 20)
    Vec2 c = host::centreOf(box);
    // The parent's scale turns the offset (-10, 20) into (-20, 10), so the centre lands at (80,
    // 210).
    EXPECT_NEAR(c.x, 100 - 20, 1e-4);
    EXPECT_NEAR(c.y, 200 + 10, 1e-4);
}

TEST_F(ScriptTargetTest, ATouchAtTheCentreTapsTheButton) {
    auto* scene = runScene();
    auto* button = engine::ui::Button::create();
    button->setName("btn_ok");
    button->setContentSize(Size(120, 60));
    button->setAnchorPoint(Vec2(0.5f, 0.5f));
    button->setPosition(500, 900);
    Node* holder = named("holder", scene);
    holder->setPosition(-50, 30);
    holder->addChild(button);
    std::vector<int> kinds;
    button->addTouchEventListener(
        [&](engine::Ref*, engine::ui::Widget::TouchEventType t) { kinds.push_back(static_cast<int>(t)); });
    Vec2 c = host::centreOf(host::findTarget("btn_ok"));
    // The view takes touches in its own screen coordinates, so the centre is converted first. With
    // the holder at (-50, 30) the centre to hit is (450, 930), not the button's own (500, 900).
    Vec2 p = view->convertToScreen(c);
    view->handleTouchBegan(0, p);
    view->handleTouchEnded(0, p);
    // Down and up at the same point give two events, with no other kind between them.
    EXPECT_EQ(kinds, (std::vector<int>{0, 2}));
}

TEST_F(ScriptTargetTest, TextNodesReadTheirTextAndOthersNone) {
    runScene();
    auto* text = engine::ui::Text::create("残り 3", "", 20);
    auto* label = engine::Label::createWithSystemFont("label", "Arial", 20);
    auto* button = engine::ui::Button::create();
    button->setTitleText("OK");
    auto* box = engine::ui::EditBox::create(Size(100, 40), "");
    box->setText("typed");
    auto* bar = engine::ui::LoadingBar::create("", 37.5f);
    auto* image = engine::Image::create();
    // Sixteen bytes are 2 by 2 pixels of four channels. The cache key is what a sprite made from
    // this texture is expected to read as its text.
    ASSERT_TRUE(image->initWithRawData(std::vector<unsigned char>(16, 255), 2, 2));
    auto* texture = engine::TextureCache::getInstance()->addImage(image, "costume/costume_05/body.png");
    auto* dressed = engine::Sprite::createWithTexture(texture);
    auto* plain = engine::Sprite::create();
    struct Case {
        Node* node;
        bool has;
        const char* text;
    };
    const Case cases[] = {{text, true, "残り 3"}, {label, true, "label"},
                          {button, true, "OK"},   {box, true, "typed"},
                          {bar, true, "37.5"},    {dressed, true, "costume/costume_05/body.png"},
                          {plain, false, ""},     {Node::create(), false, ""}};
    for (const auto& c : cases) {
        // The marker shows that a node without text leaves the output as it was, rather than
        // clearing it.
        std::string out = "untouched";
        EXPECT_EQ(host::textOf(c.node, out), c.has);
        EXPECT_EQ(out, c.has ? std::string(c.text) : std::string("untouched"));
    }
}

TEST_F(ScriptTargetTest, TouchesDoNotArriveWithoutASceneOrWhileDispatchIsOff) {
    EXPECT_FALSE(host::touchesArrive());
    runScene();
    EXPECT_TRUE(host::touchesArrive());
    director->getEventDispatcher()->setEnabled(false);
    EXPECT_FALSE(host::touchesArrive());
    // Switched back on so that the disabled state does not outlive this test.
    director->getEventDispatcher()->setEnabled(true);
}

// The monkey's button taps: only what a player's tap could work, in search order.
TEST_F(ScriptTargetTest, TouchTargetsAreTheShownEnabledTouchableWidgetsAndMenuItemsOnTheScreen) {
    EXPECT_TRUE(host::touchTargets().empty());  // no running scene
    auto* scene = runScene();
    auto button = [](const std::string& name, Node* parent, Vec2 at) {
        auto* b = engine::ui::Button::create();
        b->setName(name);
        b->setContentSize(Size(80, 40));
        b->setAnchorPoint(Vec2(0.5f, 0.5f));
        b->setPosition(at);
        parent->addChild(b);
        return b;
    };
    button("ok", scene, Vec2(320, 500));
    // Each of these four buttons fails one condition and meets the others: disabled, deaf to
    // touches, hidden through its panel, or off the side, where x 660 to 740 lies beyond a screen
    // 640 wide.
    button("disabled", scene, Vec2(320, 600))->setEnabled(false);
    button("untouchable", scene, Vec2(320, 700))->setTouchEnabled(false);
    button("hidden", named("hidden_panel", scene), Vec2(100, 100))->getParent()->setVisible(false);
    button("off_screen", scene, Vec2(700, 500));
    auto* plain = engine::ui::Widget::create();  // a widget takes no touches unless told
    plain->setName("plain");
    scene->addChild(plain);
    auto* clip = engine::ui::Layout::create();
    clip->setName("clip");
    clip->setContentSize(Size(200, 200));
    clip->setClippingEnabled(true);
    // The clipping layout is itself touchable, so it is a target and comes before its child. Being
    // 200 high, it cuts off the button at y 380 to 420 although that spot is on the screen.
    clip->setTouchEnabled(true);
    scene->addChild(clip);
    button("inside", clip, Vec2(100, 100));
    button("clipped", clip, Vec2(100, 400));
    auto item = [](const std::string& name, float y) {
        auto* i = engine::MenuItem::create(nullptr);
        i->setName(name);
        i->setContentSize(Size(60, 30));
        i->setPosition(Vec2(0, y));
        return i;
    };
    engine::MenuItem* off = item("item_off", -100);
    off->setEnabled(false);
    auto* menu = engine::Menu::createWithArray({item("item", 100), off});
    scene->addChild(menu);
    auto* closed = engine::Menu::createWithArray({item("item_closed_menu", 0)});
    // The item in this menu is enabled itself; the closed menu alone keeps it out.
    closed->setEnabled(false);
    scene->addChild(closed);

    std::vector<std::string> names;
    for (Node* n : host::touchTargets()) names.push_back(n->getName());
    EXPECT_EQ(names, (std::vector<std::string>{"ok", "clip", "inside", "item"}));
    // the item's centre is the middle of the rectangle its menu hit-tests (the menu stands at
    // the screen's centre, the item's anchor at its bottom left)
    auto* picked = static_cast<engine::MenuItem*>(host::touchTargets().back());
    const Vec2 c = host::centreOf(picked);
    EXPECT_NEAR(c.x, picked->worldRect().getMidX(), 1e-3);
    EXPECT_NEAR(c.y, picked->worldRect().getMidY(), 1e-3);
    // Menu centre (320, 568), plus the item's offset (0, 100), plus half its size (30, 15), gives
    // (350, 683).
    EXPECT_NEAR(c.x, 320 + 30, 1e-3);
    EXPECT_NEAR(c.y, 568 + 100 + 15, 1e-3);
}

}  // namespace
