// What the software renderer shows of widgets: draw order across the scene, clipping.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/render/LayerColor.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/ui/Layout.h"

namespace {

using engine::Color4B;
using engine::LayerColor;
using engine::Vec2;

class UiDraw : public UiTest {
protected:
    // The running scene drawn, read at design point p.
    Color4B drawnAt(const Vec2& p) {
        renderer_.renderScene(scene_, image_);
        return renderer_.pixelAt(p);
    }
    engine::SoftwareRenderer renderer_;
    engine::Image image_;
};

const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255), kBlack(0, 0, 0, 255);

TEST_F(UiDraw, AClippingPanelCutsItsChildrenAtItsEdge) {
    auto* panel = engine::ui::Layout::create();
    panel->setContentSize(engine::Size(100, 100));
    panel->setPosition(Vec2(200, 300));
    panel->setClippingEnabled(true);
    auto* wide = LayerColor::create(kGreen, 300, 50);  // sticks out on the right
    wide->setPosition(Vec2(-50, 20));
    panel->addChild(wide);
    scene_->addChild(panel);
    EXPECT_EQ(drawnAt(Vec2(250, 340)), kGreen);
    EXPECT_EQ(drawnAt(Vec2(295, 340)), kGreen);
    EXPECT_EQ(drawnAt(Vec2(305, 340)), kBlack);  // past the panel's right edge
    EXPECT_EQ(drawnAt(Vec2(190, 340)), kBlack);
    EXPECT_EQ(drawnAt(Vec2(250, 375)), kBlack);  // above the strip, inside the panel
    panel->setClippingEnabled(false);
    EXPECT_EQ(drawnAt(Vec2(305, 340)), kGreen);
}

TEST_F(UiDraw, GlobalZDrawsAcrossTheSceneAndKeepsTheClipOfItsParents) {
    // a clipped panel holding a red square; a later blue cover over the same place
    auto* panel = engine::ui::Layout::create();
    panel->setContentSize(engine::Size(100, 100));
    panel->setPosition(Vec2(100, 100));
    panel->setClippingEnabled(true);
    auto* square = LayerColor::create(kRed, 150, 100);
    panel->addChild(square);
    auto* green = LayerColor::create(kGreen, 10, 10);  // a child of the raised square
    green->setPosition(Vec2(5, 5));
    square->addChild(green);
    scene_->addChild(panel);
    auto* cover = LayerColor::create(kBlue, 300, 300);
    scene_->addChild(cover);
    struct Case {
        float squareZ, coverZ;
        Color4B inside, child, pastClip;
    };
    const Case cases[] = {
        {0, 0, kBlue, kBlue, kBlue},
        {1000, 0, kRed, kGreen, kBlue},  // raised with its child, still clipped
        {5, 5, kBlue, kBlue, kBlue},     // equal: scene-graph order
        {0, -1, kRed, kGreen, kBlue},
    };
    for (const auto& c : cases) {
        square->setGlobalZOrder(c.squareZ);
        cover->setGlobalZOrder(c.coverZ);
        EXPECT_EQ(drawnAt(Vec2(150, 150)), c.inside) << c.squareZ << " " << c.coverZ;
        EXPECT_EQ(drawnAt(Vec2(110, 110)), c.child) << c.squareZ << " " << c.coverZ;
        EXPECT_EQ(drawnAt(Vec2(220, 150)), c.pastClip) << c.squareZ << " " << c.coverZ;
    }
}

}  // namespace
