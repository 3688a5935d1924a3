#pragma once

#include <vector>

#include "engine/base/Types.h"
#include "engine/render/Sprite.h"

// The invisible container of the digestion field: a round-bottomed bowl and two tall side
// walls, each a static edge chain on a child node. The sprite stays at (0, 0), so the
// children's coordinates are the field's.
class GorbleWall : public engine::Sprite {
public:
    static constexpr float kBowlRadius = 500.f;  // points
    static constexpr float kBorder = 10.f;       // points, an edge's whole thickness
    static constexpr float kWallOffset = 20.f;   // points outside the window

    ENGINE_CREATE_FUNC(GorbleWall)
    bool init() override;

    // 30 points from 180 to 354 degrees around (W / 2, 5H / 8).
    static std::vector<engine::Vec2> bowlPoints(float width, float height);
    // Top and bottom of the left and right walls, x = -20 and W + 20, y from 4H to 0.
    static std::vector<engine::Vec2> leftWallPoints(float width, float height);
    static std::vector<engine::Vec2> rightWallPoints(float width, float height);
};
