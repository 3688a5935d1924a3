/*
 * Loads the fever particles' scene file; init fails without a root node, and no timeline is
 * started here.
 */
#include "Csb/CSGivingFoodFeverParticle.h"

#include "Base/create_func.h"

CSGivingFoodFeverParticle* CSGivingFoodFeverParticle::create() {
    return create_func<CSGivingFoodFeverParticle>::create();
}

CSGivingFoodFeverParticle::CSGivingFoodFeverParticle() {
    csbName_ = "csb/main_ui/fx_fever_main_01.csb";
}

bool CSGivingFoodFeverParticle::init() {
    return BaseCsb::init() && root_ != nullptr;
}
