// What the software renderer shows of widgets: draw order across the scene, clipping.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/render/Image.h"
#include "engine/render/LayerColor.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/ProgressTimer.h"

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
    // A picture of w x h texels under `key` in the texture cache, coloured by `texel(x, y)`
    // (rows top first).
    template <typename F>
    static void addPicture(const std::string& key, int w, int h, F texel) {
        std::vector<unsigned char> rgba;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                Color4B c = texel(x, y);
                rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
            }
        engine::Image img;
        ASSERT_TRUE(img.initWithRawData(rgba.data(), w, h));
        ASSERT_NE(engine::TextureCache::getInstance()->addImage(&img, key), nullptr);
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

TEST_F(UiDraw, ARadialTimerSweepsClockwiseFromTheTopToItsPercent) {
    addPicture("gauge.png", 100, 100, [](int, int) { return Color4B(255, 255, 255, 255); });
    auto* timer = engine::ui::ProgressTimer::create("gauge.png");
    ASSERT_NE(timer, nullptr);
    timer->setPosition(Vec2(320, 568));  // centred: the picture spans 270..370 x 518..618
    scene_->addChild(timer);
    const Color4B kWhite(255, 255, 255, 255);
    // points 30 from the centre at clockwise angles from 12 o'clock
    auto at = [](float degrees) {
        float r = degrees * 3.14159265f / 180.f;
        return Vec2(320 + 30 * std::sin(r), 568 + 30 * std::cos(r));
    };
    struct Case {
        float percent;
        bool reverse;
        float degrees;
        bool shown;
    };
    const Case cases[] = {
        {30, false, 45, true},      {30, false, 100, true},  // past the first quarter: 108 degrees
        {30, false, 120, false},    {30, false, 270, false}, {62.5f, false, 200, true},
        {62.5f, false, 240, false}, {30, true, 315, true},   {30, true, 260, true},
        {30, true, 240, false},     {30, true, 45, false},   {0, false, 10, false},
        {100, false, 359, true},
    };
    for (const auto& c : cases) {
        timer->setPercentage(c.percent);
        timer->setReverseDirection(c.reverse);
        EXPECT_EQ(drawnAt(at(c.degrees)), c.shown ? kWhite : kBlack)
            << c.percent << "% " << (c.reverse ? "reversed " : "") << c.degrees << " degrees";
    }
    // a bar fills from the left, or from the right when reversed
    timer->setType(engine::ui::ProgressTimer::Type::Bar);
    timer->setReverseDirection(false);
    timer->setPercentage(25);
    EXPECT_EQ(drawnAt(Vec2(290, 568)), kWhite);
    EXPECT_EQ(drawnAt(Vec2(300, 568)), kBlack);
    timer->setReverseDirection(true);
    EXPECT_EQ(drawnAt(Vec2(290, 568)), kBlack);
    EXPECT_EQ(drawnAt(Vec2(350, 568)), kWhite);
}

TEST_F(UiDraw, NineSliceKeepsTheCornersAndStretchesTheRest) {
    // 30 x 30: red 10 x 10 corners, blue edges, a green centre
    addPicture("frame.png", 30, 30, [](int x, int y) {
        bool edgeX = x < 10 || x >= 20, edgeY = y < 10 || y >= 20;
        return edgeX && edgeY ? kRed : (edgeX || edgeY ? kBlue : kGreen);
    });
    auto* view = engine::ui::ImageView::create("frame.png");
    ASSERT_NE(view, nullptr);
    view->setAnchorPoint(Vec2(0, 0));
    view->setPosition(Vec2(100, 100));
    view->setContentSize(engine::Size(200, 100));
    view->setScale9Enabled(true);
    scene_->addChild(view);
    struct Case {
        Vec2 p;
        Color4B nineSlice, stretched;
    };
    const Case cases[] = {
        {{105, 105}, kRed, kRed},    {{295, 195}, kRed, kRed},     {{130, 105}, kBlue, kRed},
        {{105, 150}, kBlue, kBlue},  {{200, 150}, kGreen, kGreen}, {{200, 195}, kBlue, kBlue},
        {{130, 150}, kGreen, kBlue}, {{295, 150}, kBlue, kBlue},
    };
    for (const auto& c : cases) EXPECT_EQ(drawnAt(c.p), c.nineSlice) << c.p.x << "," << c.p.y;
    view->setScale9Enabled(false);
    for (const auto& c : cases) EXPECT_EQ(drawnAt(c.p), c.stretched) << c.p.x << "," << c.p.y;
    // cap insets given: a centre of the whole picture leaves no corners, as a plain stretch
    view->setScale9Enabled(true);
    view->setCapInsets(engine::Rect(0, 0, 30, 30));
    EXPECT_EQ(drawnAt(Vec2(130, 105)), kRed);
}

TEST_F(UiDraw, ParticlesDrawWithTheirBlendFunction) {
    auto* back = LayerColor::create(Color4B(100, 0, 0, 255));
    scene_->addChild(back);
    auto* particles = engine::ui::ParticleSystem::create("", 1000, 10, 1);
    ASSERT_NE(particles, nullptr);
    particles->setColor(engine::Color3B(0, 100, 0));
    particles->setPosition(Vec2(320, 568));
    scene_->addChild(particles);
    ticks(1);  // one particle, near its birth place
    ASSERT_EQ(particles->getParticleCount(), 1u);
    Color4B over = drawnAt(Vec2(320, 568));
    particles->setBlendFunc(engine::BlendFunc::additive());
    Color4B added = drawnAt(Vec2(320, 568));
    // "over" hides the red below; additive keeps it and adds the green
    EXPECT_LT(over.r, 10);
    EXPECT_GT(over.g, 90);
    EXPECT_EQ(added.r, 100);
    EXPECT_GT(added.g, 90);
}

}  // namespace
