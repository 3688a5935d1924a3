// How the host's node lines find, place and read the node a script names.
#include "ScriptTarget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Label.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/SceneTestSupport.h"
#include "engine/ui/Button.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Text.h"

namespace {

using engine::Node;
using engine::Size;
using engine::Vec2;

class ScriptTargetTest : public scenetest::DirectorTest {};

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
    Node* deep = named("btn", named("inner", panel));
    named("btn", scene)->setLocalZOrder(5);  // later in child order than panel
    EXPECT_EQ(host::findTarget("btn"), deep);
    EXPECT_EQ(host::findTarget("inner")->getParent(), panel);
    EXPECT_EQ(host::findTarget("missing"), nullptr);
    EXPECT_EQ(host::findTarget(""), nullptr);
}

TEST_F(ScriptTargetTest, AHiddenAncestorHidesTheNode) {
    auto* scene = runScene();
    Node* outer = named("outer", scene);
    Node* leaf = named("leaf", named("mid", outer));
    EXPECT_TRUE(host::isShown(leaf));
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
    Vec2 p = view->convertToScreen(c);
    view->handleTouchBegan(0, p);
    view->handleTouchEnded(0, p);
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
    struct Case {
        Node* node;
        bool has;
        const char* text;
    };
    const Case cases[] = {{text, true, "残り 3"},
                          {label, true, "label"},
                          {button, true, "OK"},
                          {box, true, "typed"},
                          {Node::create(), false, ""}};
    for (const auto& c : cases) {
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
    director->getEventDispatcher()->setEnabled(true);
}

}  // namespace
