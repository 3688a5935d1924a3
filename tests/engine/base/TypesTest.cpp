/*
 * Checks the geometry types and the byte buffer with values small enough to work out by hand;
 * transforms, points and rectangles are compared through their own equals.
 */
#include <gtest/gtest.h>

#include "engine/base/Data.h"
#include "engine/base/Types.h"

namespace {

using engine::AffineTransform;
using engine::Rect;
using engine::Vec2;

TEST(AffineTransform, ConcatAppliesLeftThenRightAndInvertUndoes) {
    AffineTransform t = AffineTransform::scaling(2.f, 3.f)
                            .concat(AffineTransform::rotation(90.f))
                            .concat(AffineTransform::translation(10.f, 20.f));
    // (1,1) -> scale (2,3) -> 90 deg clockwise (3,-2) -> translate (13,18)
    EXPECT_TRUE(t.apply({1.f, 1.f}).equals({13.f, 18.f}));
    EXPECT_TRUE(t.invert().apply({13.f, 18.f}).equals({1.f, 1.f}));
    EXPECT_TRUE(t.concat(t.invert()).equals(AffineTransform::kIdentity));
    EXPECT_TRUE(AffineTransform::scaling(0.f, 1.f).invert().isIdentity());  // singular
}

TEST(AffineTransform, RectBoundsCoverRotatedCorners) {
    Rect r = AffineTransform::rotation(45.f).applyToRect(Rect(-1.f, -1.f, 2.f, 2.f));
    // The corners lie sqrt(2) from the centre and the turn puts them on the axes, which sets the
    // bounds.
    const float h = std::sqrt(2.f);
    EXPECT_TRUE(r.equals(Rect(-h, -h, 2 * h, 2 * h)));
}

TEST(Rect, ContainsEdgesAndUnion) {
    Rect r(0.f, 0.f, 10.f, 5.f);
    EXPECT_TRUE(r.containsPoint({10.f, 5.f}));
    EXPECT_FALSE(r.containsPoint({10.01f, 2.f}));
    // x spans -2 to 10 and y spans 0 to 13, hence width 12 and height 13.
    EXPECT_TRUE(r.unionWithRect(Rect(-2.f, 3.f, 1.f, 10.f)).equals(Rect(-2.f, 0.f, 12.f, 13.f)));
}

TEST(Data, CopiesOwnBytesAndMovesEmptyTheSource) {
    const uint8_t raw[] = {1, 2, 3};
    engine::Data a(raw, 3);
    engine::Data b = a;
    // Writing to the copy must leave a alone.
    b.getBytes()[0] = 9;
    EXPECT_EQ(a.getBytes()[0], 1);
    engine::Data c = std::move(a);
    EXPECT_TRUE(a.isNull());
    EXPECT_EQ(c.getSize(), 3u);
    EXPECT_EQ(engine::Data::fromString("ab").toString(), "ab");
    // A null pointer gives an empty buffer whatever size is passed.
    EXPECT_EQ(engine::Data(nullptr, 5).getSize(), 0u);
}

}  // namespace
