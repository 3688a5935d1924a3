/*
 * Draws small scenes into pictures in memory and checks chosen pixels of layers, sprites,
 * gradients and labels, along with the screen capture built on such drawing. One reference scene
 * and its list of expected pixels serve both the direct rendering and the captured JPEG, with a
 * different tolerance for each. Direct rendering takes a scene that need not be running. A capture
 * works on the director's running scene and reports through a callback, so a director step has to
 * follow the request before the result can be read. The label tests also check measured sizes
 * without drawing.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "RenderSceneFixture.h"
#include "engine/render/Label.h"
#include "engine/render/LayerColor.h"
#include "engine/render/LayerGradient.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Scene.h"

namespace {

using engine::Color3B;
using engine::Color4B;
using engine::Image;
using engine::Label;
using engine::LayerColor;
using engine::LayerGradient;
using engine::Scene;
using engine::SoftwareRenderer;
using engine::Sprite;
using engine::Vec2;

class SoftwareRendererTest : public rendertest::RenderSceneTest {
protected:
    // Pixel of a captured picture at design point p (y up).
    static Color4B at(const Image& img, float x, float y) {
        // Fractions are cut off, and the point must lie inside the picture because the index is
        // used as it is.
        const int px = static_cast<int>(x);
        // Picture rows count from the top while design y counts from the bottom: in a picture 1136
        // high, y = 5 is row 1130.
        const int py = img.getHeight() - 1 - static_cast<int>(y);
        // Four bytes per pixel, in the order red, green, blue, alpha.
        const unsigned char* p = img.getData() + (static_cast<std::size_t>(py) * img.getWidth() + px) * 4;
        return Color4B(p[0], p[1], p[2], p[3]);
    }
    // Alpha is left out of the comparison, so the alpha in the expected colours has no effect.
    static void expectNear(const Color4B& got, const Color4B& want, int tolerance) {
        EXPECT_NEAR(got.r, want.r, tolerance);
        EXPECT_NEAR(got.g, want.g, tolerance);
        EXPECT_NEAR(got.b, want.b, tolerance);
    }

    // Red background; a white 10 x 10 picture scaled 4x at (100, 200) tinted green; a
    // half-transparent blue box at (400, 600); a rotated picture at (320, 900).
    Scene* buildScene() {
        // The file has to exist before the sprites below are created from it.
        writePicture("white.png", 10, 10, {255, 255, 255, 255});
        Scene* scene = Scene::create();
        // Added first, so the other nodes are drawn over it and a pixel they leave alone stays
        // red.
        scene->addChild(LayerColor::create(Color4B(255, 0, 0, 255)));
        Sprite* tinted = Sprite::create("white.png");
        tinted->setPosition(Vec2(100, 200));
        // 10 x 10 becomes 40 x 40 around (100, 200), covering x from 80 to 120 and y from 180 to
        // 220. The probes at 81 and 77 lie on either side of the left edge.
        tinted->setScale(4.f);
        // The tint multiplies the picture's white, which leaves pure green.
        tinted->setColor(Color3B(0, 255, 0));
        scene->addChild(tinted);
        LayerColor* box = LayerColor::create(Color4B(0, 0, 255, 255), 100, 50);
        box->setPosition(Vec2(400, 600));
        // An opacity of 128 out of 255 gives 128 of blue and leaves 127 of the red below, within
        // one of the expected pixel.
        box->setOpacity(128);
        scene->addChild(box);
        Sprite* bar = Sprite::create("white.png", engine::Rect(0, 0, 10, 2));
        bar->setScale(20.f, 10.f);  // 200 x 20 points, then turned upright
        // Upright, the bar covers x from 310 to 330 and y from 800 to 1000. Unturned it would
        // cover (380, 900) and miss (320, 990), so those two probes tell the cases apart.
        bar->setRotation(90.f);
        bar->setPosition(Vec2(320, 900));
        scene->addChild(bar);
        Sprite* empty = Sprite::create();  // no picture, no size: draws nothing
        empty->setPosition(Vec2(5, 5));
        scene->addChild(empty);
        Sprite* block = Sprite::create();  // no picture but a rectangle: a block of colour
        block->setTextureRect(engine::Rect(0, 0, 20, 10));
        block->setColor(Color3B(0, 0, 0));
        block->setPosition(Vec2(600, 1100));
        scene->addChild(block);
        Sprite* hidden = Sprite::create("white.png");
        // Were it drawn, it would cover 25 to 35 both ways and turn the probe at (30, 30) white.
        hidden->setPosition(Vec2(30, 30));
        hidden->setVisible(false);
        scene->addChild(hidden);
        return scene;
    }

    void expectScenePixels(const Image& img, int tolerance) {
        // The probes rely on this size. A failed ASSERT leaves only this helper, so the probes are
        // skipped while the calling test goes on.
        ASSERT_EQ(img.getWidth(), 640);
        ASSERT_EQ(img.getHeight(), 1136);
        expectNear(at(img, 5, 5), Color4B(255, 0, 0, 255), tolerance);
        expectNear(at(img, 30, 30), Color4B(255, 0, 0, 255), tolerance);        // hidden sprite
        expectNear(at(img, 100, 200), Color4B(0, 255, 0, 255), tolerance);      // centre of the tinted sprite
        expectNear(at(img, 81, 181), Color4B(0, 255, 0, 255), tolerance);       // inside its 40 x 40
        expectNear(at(img, 77, 200), Color4B(255, 0, 0, 255), tolerance);       // just left of it
        expectNear(at(img, 450, 625), Color4B(128, 0, 127, 255), tolerance);    // blue over red at 50%
        expectNear(at(img, 320, 990), Color4B(255, 255, 255, 255), tolerance);  // rotated bar: tall
        expectNear(at(img, 380, 900), Color4B(255, 0, 0, 255), tolerance);      // ...and narrow
    }
};

TEST_F(SoftwareRendererTest, DrawsLayersSpritesTransformsOpacityAndColour) {
    Scene* scene = buildScene();
    SoftwareRenderer renderer;
    Image img;
    ASSERT_TRUE(renderer.renderScene(scene, img));
    expectScenePixels(img, 1);
    // The renderer keeps the frame it drew last, and pixelAt counts y upwards like at(): read from
    // the top, the same numbers would land on red.
    EXPECT_EQ(renderer.pixelAt(Vec2(100, 200)), Color4B(0, 255, 0, 255));
}

TEST_F(SoftwareRendererTest, CaptureWritesAJpegAndReportsOnALaterTick) {
    director->runWithScene(buildScene());
    // One step with the scene running comes before the request, so that there is a scene to
    // capture.
    director->step(1.f / 30.f);
    int calls = 0;
    bool succeeded = false;
    std::string path;
    engine::captureScreen(
        [&](bool ok, const std::string& file) {
            ++calls;
            succeeded = ok;
            path = file;
        },
        "screenshot.jpg");
    EXPECT_EQ(calls, 0);  // never during the call
    director->step(1.f / 30.f);
    ASSERT_EQ(calls, 1);
    ASSERT_TRUE(succeeded);
    // The name given is taken relative to the writable path, and the callback receives the full
    // path.
    EXPECT_EQ(path, files->getWritablePath() + "screenshot.jpg");
    Image img;
    ASSERT_TRUE(img.initWithFile(path));
    EXPECT_EQ(img.getFileType(), Image::Format::Jpeg);
    expectScenePixels(img, 14);  // JPEG is lossy
}

// Three ordinary failures are covered: no running scene, a path that cannot be created and an
// empty name. In each the callback must still come, exactly once, with false.
TEST_F(SoftwareRendererTest, CaptureFailuresAreReportedAsFailures) {
    struct Case {
        bool runScene;
        std::string name;
    };
    std::filesystem::create_directories(dir.file("writable"));
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // captures run.
    std::ofstream(dir.file("writable/blocker")) << "x";  // a file where a folder would have to be
    const Case cases[] = {{false, "screenshot.jpg"}, {true, "blocker/screenshot.jpg"}, {true, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the scene of the case before, so that a case starts with only what it sets up
        // itself.
        director->reset();
        if (c.runScene) {
            director->runWithScene(Scene::create());
            director->step(1.f / 30.f);
        }
        int calls = 0;
        // Starts as true, so that only a reported failure can turn it false.
        bool succeeded = true;
        engine::captureScreen(
            [&](bool ok, const std::string&) {
                ++calls;
                succeeded = ok;
            },
            c.name);
        director->step(1.f / 30.f);
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(succeeded);
    }
    engine::captureScreen(nullptr, "screenshot.png");  // no callback: nothing to report, no crash
    director->step(1.f / 30.f);

    // the forced-failure switch fails a capture that would succeed, and writes nothing
    director->runWithScene(Scene::create());
    director->step(1.f / 30.f);
    engine::setScreenCaptureForcedFailure(true);
    int calls = 0;
    bool succeeded = true;
    engine::captureScreen(
        [&](bool ok, const std::string&) {
            ++calls;
            succeeded = ok;
        },
        "forced.jpg");
    // Switched off again before the step, yet the capture still fails: the switch counts at the
    // time of the request, not when the result is delivered.
    engine::setScreenCaptureForcedFailure(false);
    director->step(1.f / 30.f);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(succeeded);
    EXPECT_FALSE(std::filesystem::exists(dir.file("writable/forced.jpg")));
    engine::captureScreen(
        [&](bool ok, const std::string&) {
            ++calls;
            succeeded = ok;
        },
        "forced.jpg");
    director->step(1.f / 30.f);
    // The flag was false from the forced failure, so only a second, successful callback can have
    // set it.
    EXPECT_TRUE(succeeded);
}

TEST_F(SoftwareRendererTest, OutlineDrawsAroundTheGlyphs) {
    Scene* scene = Scene::create();
    // Blue has no red in it, so a pixel with strong red must come from the glyph or its outline.
    scene->addChild(LayerColor::create(Color4B(0, 0, 255, 255)));
    Label* label = Label::createWithSystemFont("I", "Arial", 60);
    label->setTextColor(Color4B(255, 255, 255, 255));
    label->setPosition(Vec2(320, 568));
    scene->addChild(label);
    SoftwareRenderer renderer;
    Image plain, outlined;
    // The same label is drawn before and after the outline is enabled, so the two pictures can be
    // compared pixel by pixel.
    ASSERT_TRUE(renderer.renderScene(scene, plain));
    label->enableOutline(Color4B(255, 0, 0, 255), 5);
    ASSERT_TRUE(renderer.renderScene(scene, outlined));
    int red = 0, white = 0;
    // The 200 x 200 area around the label's centre at (320, 568).
    for (int y = 468; y < 668; ++y)
        for (int x = 220; x < 420; ++x) {
            const Color4B p = at(outlined, static_cast<float>(x), static_cast<float>(y));
            if (p.r > 200 && p.g < 50) ++red;
            if (p.r > 200 && p.g > 200) ++white;
            // Strong red in the plain picture marks the glyph's own pixels. Green then tells
            // white, with 255, from the red outline, with 0.
            if (at(plain, static_cast<float>(x), static_cast<float>(y)).r > 200) {
                EXPECT_GT(p.g, 150) << x << "," << y;  // glyph pixels stay on top of the outline
            }
        }
    EXPECT_GT(red, 100);
    EXPECT_GT(white, 50);
    label->disableEffect();
    EXPECT_EQ(label->getOutlineSize(), 0);
}

TEST_F(SoftwareRendererTest, GradientRunsFromTopToBottomByDefault) {
    Scene* scene = Scene::create();
    scene->addChild(LayerGradient::create(Color4B(0, 0, 0, 255), Color4B(255, 255, 255, 255)));
    SoftwareRenderer renderer;
    Image img;
    ASSERT_TRUE(renderer.renderScene(scene, img));
    EXPECT_LT(at(img, 320, 1130).r, 10);  // top: start colour
    EXPECT_GT(at(img, 320, 5).r, 245);    // bottom: end colour
    // Half way up the 1136 rows the colour is half of 255, about 128; the 4 allows for rounding.
    EXPECT_NEAR(at(img, 320, 568).r, 128, 4);
}

TEST_F(SoftwareRendererTest, LabelsDrawTextInTheirColourWithinTheirBox) {
    Label* label = Label::createWithSystemFont("スクリーンショット", "Arial", 40);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "スクリーンショット");
    EXPECT_GT(label->getContentSize().width, 200.f);
    label->setTextColor(Color4B(255, 255, 0, 255));
    label->setPosition(Vec2(320, 568));
    Scene* scene = Scene::create();
    scene->addChild(label);
    SoftwareRenderer renderer;
    Image img;
    ASSERT_TRUE(renderer.renderScene(scene, img));
    // The label is a direct child of the scene, so its box is in the same coordinates as the
    // sampled points.
    const engine::Rect box = label->getBoundingBox();
    int ink = 0, outside = 0;
    // Every second row and column is enough here and reads a quarter of the pixels.
    for (int y = 0; y < img.getHeight(); y += 2)
        for (int x = 0; x < img.getWidth(); x += 2) {
            const Color4B p = at(img, static_cast<float>(x), static_cast<float>(y));
            // Nothing is drawn behind the label, so dark pixels are background; faint glyph edges
            // are passed over with them.
            if (p.r < 100 && p.g < 100) continue;
            if (box.containsPoint(Vec2(static_cast<float>(x), static_cast<float>(y)))) {
                ++ink;
                EXPECT_LT(p.b, 80);  // yellow, not white
            } else {
                ++outside;
            }
        }
    EXPECT_GT(ink, 100);
    EXPECT_EQ(outside, 0);

    // a glyph no font has still draws (a box) and is counted
    label->setString("\xEE\x80\x81");
    EXPECT_EQ(label->getMissingGlyphCount(), 1);
    EXPECT_GT(label->getContentSize().width, 0.f);
    // dimensions fix the content size; the text wraps inside
    label->setString("word word word word");
    // A height of 0 leaves the height open, so only the width is fixed and the text may grow
    // downwards.
    label->setDimensions(120, 0);
    EXPECT_EQ(label->getContentSize().width, 120.f);
    EXPECT_GE(label->getStringNumLines(), 2);
    label->setDimensions(300, 200);
    EXPECT_EQ(label->getContentSize(), engine::Size(300, 200));
}

TEST_F(SoftwareRendererTest, BitmapFontLabelsUseTheSizeTheirFileGives) {
    // The size is negative in the file and counts by its magnitude, so -48 gives a label of size
    // 48.
    std::ofstream(dir.file("package/num.fnt")) << "info face=\"num\" size=-48 bold=0\ncommon lineHeight=52\n";
    Label* sized = Label::createWithBMFont("num.fnt", "1,234,567");
    Label* unknown = Label::createWithBMFont("missing.fnt", "1,234,567");
    ASSERT_NE(sized, nullptr);
    ASSERT_NE(unknown, nullptr);
    EXPECT_FLOAT_EQ(sized->getSystemFontSize(), 48.f);
    // A font file that cannot be found still gives a label, at the default size.
    EXPECT_FLOAT_EQ(unknown->getSystemFontSize(), Label::kDefaultBMFontSize);
    EXPECT_GT(sized->getContentSize().height, unknown->getContentSize().height);
    EXPECT_EQ(sized->getBMFontFilePath(), "num.fnt");
}

}  // namespace
