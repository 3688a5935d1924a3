#pragma once

#include "Base/BaseCsb.h"

// The feeding fever's particles ("csb/main_ui/fx_fever_main_01.csb"); the field shows and hides it.
class CSGivingFoodFeverParticle : public BaseCsb {
public:
    static CSGivingFoodFeverParticle* create();

    CSGivingFoodFeverParticle();
    // False when the scene file cannot be loaded.
    bool init() override;
};
