/*
 * Small value types for 2D geometry and colour, passed by copy and sharing no mutable state. Rect
 * is built from a Vec2 and a Size and hands its comparisons down to them, while AffineTransform
 * maps points, directions and rectangles from one space to another. In the geometry types ==
 * compares floats exactly, and equals() allows a tolerance for values that come out of arithmetic.
 */
#pragma once

#include <cmath>
#include <cstdint>

namespace engine {

// Points; design space has y up with the origin at the bottom left.
struct Vec2 {
    float x = 0.f;
    float y = 0.f;

    constexpr Vec2() = default;
    constexpr Vec2(float xx, float yy) : x(xx), y(yy) {}

    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(const Vec2& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }

    float length() const { return std::sqrt(x * x + y * y); }
    // Saves the square root where lengths are only compared with each other.
    float lengthSquared() const { return x * x + y * y; }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    float dot(const Vec2& o) const { return x * o.x + y * o.y; }
    // A zero vector has no direction and comes back as zero instead of dividing by zero. (3, 4)
    // has length 5 and gives (0.6, 0.8).
    Vec2 getNormalized() const {
        float l = length();
        return l > 0.f ? Vec2(x / l, y / l) : Vec2();
    }
    // The tolerance applies to x and y separately, not to the distance between the points, and a
    // difference equal to it still passes. A NaN in either vector makes the result false.
    bool equals(const Vec2& o, float tolerance = 1e-4f) const {
        return std::fabs(x - o.x) <= tolerance && std::fabs(y - o.y) <= tolerance;
    }

    static const Vec2 kZero;
    static const Vec2 kOne;
    static const Vec2 kAnchorMiddle;
    static const Vec2 kAnchorBottomLeft;
    static const Vec2 kAnchorTopLeft;
    static const Vec2 kAnchorBottomRight;
    static const Vec2 kAnchorTopRight;
};

struct Size {
    float width = 0.f;
    float height = 0.f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}

    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr Size operator/(float s) const { return {width / s, height / s}; }
    constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(const Size& o) const { return !(*this == o); }
    bool equals(const Size& o, float tolerance = 1e-4f) const {
        return std::fabs(width - o.width) <= tolerance && std::fabs(height - o.height) <= tolerance;
    }

    static const Size kZero;
};

// The origin is the bottom left corner as long as the size is not negative. Nothing normalises a
// negative width or height: the maximum then lies below the minimum and containsPoint() is false
// for every point.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

    float getMinX() const { return origin.x; }
    float getMidX() const { return origin.x + size.width * 0.5f; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height * 0.5f; }
    float getMaxY() const { return origin.y + size.height; }

    // Edges included.
    bool containsPoint(const Vec2& p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // True unless one rectangle lies wholly beyond the other on some axis. Touching counts: x from
    // 0 to 10 and x from 10 to 15 meet at 10, and 10 < 10 is false.
    bool intersectsRect(const Rect& r) const {
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    Rect unionWithRect(const Rect& r) const;
    bool equals(const Rect& o, float tolerance = 1e-4f) const {
        return origin.equals(o.origin, tolerance) && size.equals(o.size, tolerance);
    }
    constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }

    static const Rect kZero;
};

// Declared ahead because the two colour types convert into each other, and Color3B's constructor
// takes a Color4B before that type is defined.
struct Color4B;

// Defaults to white, as Color4B does with full alpha.
struct Color3B {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;

    constexpr Color3B() = default;
    constexpr Color3B(uint8_t rr, uint8_t gg, uint8_t bb) : r(rr), g(gg), b(bb) {}
    // Explicit because the conversion drops alpha. The way back, Color4B(c, aa), makes the caller
    // supply one.
    explicit Color3B(const Color4B& c);

    constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    constexpr bool operator!=(const Color3B& o) const { return !(*this == o); }

    static const Color3B kWhite;
    static const Color3B kBlack;
    static const Color3B kRed;
    static const Color3B kGreen;
    static const Color3B kBlue;
};

struct Color4B {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;

    constexpr Color4B() = default;
    constexpr Color4B(uint8_t rr, uint8_t gg, uint8_t bb, uint8_t aa) : r(rr), g(gg), b(bb), a(aa) {}
    constexpr Color4B(const Color3B& c, uint8_t aa) : r(c.r), g(c.g), b(c.b), a(aa) {}

    constexpr bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    constexpr bool operator!=(const Color4B& o) const { return !(*this == o); }

    static const Color4B kWhite;
    static const Color4B kBlack;
    static const Color4B kTransparent;
};

// Defined down here since it reads members of Color4B, which is incomplete where Color3B is
// declared.
inline Color3B::Color3B(const Color4B& c) : r(c.r), g(c.g), b(c.b) {}

// 2D affine map: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    // The defaults form the identity. The factories below fill these fields by position in braces,
    // so reordering them would silently change every transform built that way.
    float a = 1.f, b = 0.f, c = 0.f, d = 1.f;
    float tx = 0.f, ty = 0.f;

    // Includes the translation, unlike applyToVector(): translation(5, 0) takes the point (1, 2)
    // to (6, 2) but leaves the vector (1, 2) as it is.
    Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Linear part only (directions, sizes).
    Vec2 applyToVector(const Vec2& v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // Axis-aligned bounds of the mapped rectangle.
    Rect applyToRect(const Rect& r) const;
    // This map followed by `then`.
    AffineTransform concat(const AffineTransform& then) const;
    // Identity when the map is not invertible.
    AffineTransform invert() const;
    // Exact comparison, so a map multiplied by its inverse may fail it through rounding. equals()
    // with kIdentity tolerates that.
    bool isIdentity() const { return a == 1.f && b == 0.f && c == 0.f && d == 1.f && tx == 0.f && ty == 0.f; }
    bool equals(const AffineTransform& o, float tolerance = 1e-4f) const;

    static AffineTransform translation(float x, float y) { return {1.f, 0.f, 0.f, 1.f, x, y}; }
    // A zero factor flattens an axis and leaves the map without an inverse, the case where
    // invert() falls back to the identity.
    static AffineTransform scaling(float sx, float sy) { return {sx, 0.f, 0.f, sy, 0.f, 0.f}; }
    // Degrees, clockwise positive (y up).
    static AffineTransform rotation(float degrees);

    static const AffineTransform kIdentity;
};

}  // namespace engine
