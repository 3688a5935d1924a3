#pragma once

#include <vector>

#include "engine/base/Types.h"
#include "engine/render/Sprite.h"

namespace engine {
class Texture2D;
}

// A dot of the chain line, at every chained orb: "chain/chain_dot.png", or the picture given.
class ChainDot : public engine::Sprite {
public:
    ENGINE_CREATE_FUNC(ChainDot)
    explicit ChainDot(engine::Texture2D* picture = nullptr) : picture_(picture) {}
    bool init() override;

private:
    engine::Texture2D* picture_;  // not owned
};

// The line through a chain, rebuilt every frame: a stretched segment between each two
// points and a dot at every point but the last. A point exactly at (0, 0) starts a new line.
class DrawLine : public engine::Sprite {
public:
    // One segment's look: midpoint, rotation (degrees, clockwise) and length (points).
    struct Segment {
        engine::Vec2 middle;
        float rotation;
        double length;
    };

    // The segment and dot pictures already loaded (a field rebuilds its line every frame);
    // null: loaded by name.
    struct Pictures {
        engine::Texture2D* line = nullptr;
        engine::Texture2D* dot = nullptr;
    };

    explicit DrawLine(std::vector<engine::Vec2> points) : points_(std::move(points)) {}
    DrawLine(std::vector<engine::Vec2> points, Pictures pictures)
        : points_(std::move(points)), pictures_(pictures) {}
    bool init() override;
    // Removes the line at the next action step.
    void remove();

    // The segment from q to p; false for a zero length, which draws nothing.
    static bool segmentOf(const engine::Vec2& q, const engine::Vec2& p, Segment* out);

private:
    std::vector<engine::Vec2> points_;
    Pictures pictures_;
};

// The carrier of one light ball that flies from a digested orb to the calorie display.
class CSDigestOrbDigestionLight;
class OrbFoodDigestLight : public engine::Sprite {
public:
    ENGINE_CREATE_FUNC(OrbFoodDigestLight)
    bool init() override;
    virtual CSDigestOrbDigestionLight* getCSDigestOrbDigestionLight() const { return light_; }

private:
    CSDigestOrbDigestionLight* light_ = nullptr;  // a child
};
