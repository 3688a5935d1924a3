#pragma once

#include "Base/BaseCsb.h"

// The strip at the bottom of a screen kept free for the bottom banner ad
// ("csb/main_ui/banner_area.csb", 640 x 100 points from its bottom-left corner). No logic.
class CSGivingFoodBannerArea : public BaseCsb {
public:
    // Null when the scene file cannot be loaded.
    static CSGivingFoodBannerArea* create();

    CSGivingFoodBannerArea();
    bool init() override;
};
