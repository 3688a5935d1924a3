#pragma once

#include "Csb/CSCommonChara.h"
#include "engine/base/Types.h"

// The feeding screen's character: the equipped costume at half scale, with the mouth (where
// tossed foods land) and balloon points fixed in window coordinates at set-up.
class CSGivingFoodChara : public CSCommonChara {
public:
    static CSGivingFoodChara* create();

    CSGivingFoodChara();
    // False when the scene file cannot be loaded.
    bool init() override;

    virtual engine::Vec2 getMouthPos() const { return mouthPos_; }
    virtual engine::Vec2 getBalloonPos() const { return balloonPos_; }

    // Touch box: lower-left corner at the position - (100, 150), 200 x 300 points.
    engine::Rect getCsbRect() const;

private:
    engine::Vec2 mouthPos_;
    engine::Vec2 balloonPos_;
};
