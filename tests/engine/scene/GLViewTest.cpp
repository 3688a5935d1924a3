/*
 * Runs a table of policies against frames of other shapes and compares scale, visible size and
 * converted points with worked values. The design area stays 640 x 1136, and a point is also sent
 * to the screen and back to show that the conversions undo one another. A last view without a
 * frame size shows the default.
 */
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/scene/GLView.h"

namespace {

using engine::GLView;
using engine::ResolutionPolicy;
using engine::Size;
using engine::Vec2;

TEST(GLView, PoliciesScaleVisibleAreaAndConvertPoints) {
    struct Case {
        ResolutionPolicy policy;
        Size frame;
        float scaleX, scaleY;
        Size visible;
        Vec2 screenOfDesignOrigin;  // bottom left of the design area, in frame pixels
    };
    // Row one has axis ratios 1280/640 = 2 and 1136/1136 = 1. ShowAll takes the smaller, so 640
    // pixels are spare and the design starts at x = 320; frame y grows downwards. NoBorder takes
    // the larger: the design becomes 2272 pixels high, 568 hang over at either end, and its bottom
    // lies at 1136 + 568 = 1704.
    const Case cases[] = {
        {ResolutionPolicy::ShowAll, {1280, 1136}, 1.f, 1.f, {640, 1136}, {320, 1136}},
        {ResolutionPolicy::ShowAll, {320, 1136}, 0.5f, 0.5f, {640, 1136}, {0, 852}},
        {ResolutionPolicy::ExactFit, {1280, 568}, 2.f, 0.5f, {640, 1136}, {0, 568}},
        {ResolutionPolicy::NoBorder, {1280, 1136}, 2.f, 2.f, {640, 568}, {0, 1704}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.policy));
        GLView* v = GLView::create("v");
        // The frame size comes after the design size, so the expected scales also show that a
        // later frame change recomputes them.
        v->setDesignResolutionSize(640, 1136, c.policy);
        v->setFrameSize(c.frame.width, c.frame.height);
        EXPECT_FLOAT_EQ(v->getScaleX(), c.scaleX);
        EXPECT_FLOAT_EQ(v->getScaleY(), c.scaleY);
        EXPECT_TRUE(v->getVisibleSize().equals(c.visible));
        EXPECT_TRUE(v->convertToScreen({0, 0}).equals(c.screenOfDesignOrigin));
        EXPECT_TRUE(v->convertToDesign(c.screenOfDesignOrigin).equals({0, 0}));
        EXPECT_TRUE(v->convertToDesign(v->convertToScreen({123, 456})).equals({123, 456}, 1e-3f));
    }
    GLView* noFrame = GLView::create("v");
    noFrame->setDesignResolutionSize(640, 1136, ResolutionPolicy::ShowAll);
    EXPECT_EQ(noFrame->getFrameSize(), Size(640, 1136));  // frame defaults to the design size
    EXPECT_EQ(noFrame->getViewName(), "v");
    engine::AutoreleasePool::instance().drain();
}

}  // namespace
