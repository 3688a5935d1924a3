#pragma once

#include <cmath>
#include <vector>

#include "engine/base/Types.h"

namespace physicstest {

constexpr float kW = 640.f;
constexpr float kH = 1136.f;

// The digestion bowl: an open 30-point arc of radius 500 under (W/2, 5H/8), angles 180..354.
inline std::vector<engine::Vec2> bowlPoints() {
    std::vector<engine::Vec2> pts;
    for (int deg = 180; deg < 360; deg += 6) {
        const double rad = deg * 0.017453292519943295;
        pts.emplace_back(static_cast<float>(kW * 0.5 + std::cos(rad) * 500.0),
                         static_cast<float>(kH * 5 * 0.125 + std::sin(rad) * 500.0));
    }
    return pts;
}

// Drop points above the bowl, on a grid that spreads `n` circles of radius 40.
inline engine::Vec2 dropPoint(int i) {
    const int perRow = 6;
    return {100.f + static_cast<float>(i % perRow) * 88.f + static_cast<float>((i / perRow) % 2) * 20.f,
            800.f + static_cast<float>(i / perRow) * 90.f};
}

}  // namespace physicstest
