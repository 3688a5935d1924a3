#pragma once

#include "Base/BaseCsb.h"

// The particles at the character's mouth while Dezod Izu Vodi runs ("csb/main_ui/fx_supermog_01.csb").
class CSGivingFoodSuperMogTimeParticle : public BaseCsb {
public:
    static CSGivingFoodSuperMogTimeParticle* create();

    CSGivingFoodSuperMogTimeParticle();
    // "supermogmog" blends non-premultiplied. False when the scene file cannot be loaded.
    bool init() override;

    // Stops the emission and leaves the parent at once.
    void stopAndRemove();
};
