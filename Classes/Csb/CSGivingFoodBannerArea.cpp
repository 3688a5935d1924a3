/*
 * Loads the banner strip's scene file; init fails when the file leaves no root node.
 */
#include "Csb/CSGivingFoodBannerArea.h"

#include "Base/create_func.h"

CSGivingFoodBannerArea* CSGivingFoodBannerArea::create() {
    return create_func<CSGivingFoodBannerArea>::create();
}

CSGivingFoodBannerArea::CSGivingFoodBannerArea() {
    csbName_ = "csb/main_ui/banner_area.csb";
}

bool CSGivingFoodBannerArea::init() {
    return BaseCsb::init() && root_ != nullptr;
}
