/*
 * Defines the shared geometry and colour constants and the longer rectangle and affine-transform
 * operations.
 */
#include "engine/base/Types.h"

#include <algorithm>

namespace engine {

const Vec2 Vec2::kZero{0.f, 0.f};
const Vec2 Vec2::kOne{1.f, 1.f};
const Vec2 Vec2::kAnchorMiddle{0.5f, 0.5f};
const Vec2 Vec2::kAnchorBottomLeft{0.f, 0.f};
const Vec2 Vec2::kAnchorTopLeft{0.f, 1.f};
const Vec2 Vec2::kAnchorBottomRight{1.f, 0.f};
const Vec2 Vec2::kAnchorTopRight{1.f, 1.f};
const Size Size::kZero{0.f, 0.f};
const Rect Rect::kZero{0.f, 0.f, 0.f, 0.f};
const Color3B Color3B::kWhite{255, 255, 255};
const Color3B Color3B::kBlack{0, 0, 0};
const Color3B Color3B::kRed{255, 0, 0};
const Color3B Color3B::kGreen{0, 255, 0};
const Color3B Color3B::kBlue{0, 0, 255};
const Color4B Color4B::kWhite{255, 255, 255, 255};
const Color4B Color4B::kBlack{0, 0, 0, 255};
const Color4B Color4B::kTransparent{0, 0, 0, 0};
const AffineTransform AffineTransform::kIdentity{};

// An empty rectangle still counts as a point: (0,0,0,0) joined with (10,10,5,5) gives (0,0,15,15).
Rect Rect::unionWithRect(const Rect& r) const {
    float minX = std::min(getMinX(), r.getMinX());
    float minY = std::min(getMinY(), r.getMinY());
    float maxX = std::max(getMaxX(), r.getMaxX());
    float maxY = std::max(getMaxY(), r.getMaxY());
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

Rect AffineTransform::applyToRect(const Rect& r) const {
    Vec2 p[4] = {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
                 apply({r.getMinX(), r.getMaxY()}), apply({r.getMaxX(), r.getMaxY()})};
    // A rotated rectangle is no longer axis-aligned, so the result is the box around its four
    // moved corners. A 10x20 one at the origin, turned by 90 degrees, becomes about (0,-10,20,10).
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vec2& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

// Applies this transform first, then t, so order matters: a move by 10 followed by a scale of 2
// gives tx = 20, the other way round 10.
AffineTransform AffineTransform::concat(const AffineTransform& t) const {
    return {a * t.a + b * t.c, a * t.b + b * t.d,          c * t.a + d * t.c,
            c * t.b + d * t.d, tx * t.a + ty * t.c + t.tx, tx * t.b + ty * t.d + t.ty};
}

AffineTransform AffineTransform::invert() const {
    float det = a * d - b * c;
    // A transform that flattens the plane has no inverse; identity is returned, so callers can't
    // tell this case by the result. Otherwise, scale 2 with tx = 10 has det 4 and inverts to scale
    // 0.5 with tx = -5.
    if (det == 0.f) return kIdentity;
    float inv = 1.f / det;
    return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

// The tolerance is absolute, inclusive and applied to each component, translation included.
bool AffineTransform::equals(const AffineTransform& o, float tol) const {
    return std::fabs(a - o.a) <= tol && std::fabs(b - o.b) <= tol && std::fabs(c - o.c) <= tol &&
           std::fabs(d - o.d) <= tol && std::fabs(tx - o.tx) <= tol && std::fabs(ty - o.ty) <= tol;
}

AffineTransform AffineTransform::rotation(float degrees) {
    const float r = degrees * 3.14159265358979323846f / 180.f;
    const float cs = std::cos(r), sn = std::sin(r);
    // clockwise on screen with y up: (1,0) goes to (cos, -sin)
    return {cs, -sn, sn, cs, 0.f, 0.f};
}

}  // namespace engine
