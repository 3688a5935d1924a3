/*
 * Loads a particle scene, sets the blending of its emitter and offers one call that ends the
 * effect. A scene without the emitter still counts as loaded.
 */
#include "Csb/CSGivingFoodSuperMogTimeParticle.h"

#include "Base/create_func.h"
#include "engine/ui/ParticleSystem.h"

CSGivingFoodSuperMogTimeParticle* CSGivingFoodSuperMogTimeParticle::create() {
    return create_func<CSGivingFoodSuperMogTimeParticle>::create();
}

CSGivingFoodSuperMogTimeParticle::CSGivingFoodSuperMogTimeParticle() {
    csbName_ = "csb/main_ui/fx_supermog_01.csb";
}

bool CSGivingFoodSuperMogTimeParticle::init() {
    if (!BaseCsb::init() || !root_) return false;
    if (auto* particle = dynamic_cast<engine::ui::ParticleSystem*>(root_->getChildByName("supermogmog")))
        particle->setBlendFunc({engine::BlendFactor::SrcAlpha, engine::BlendFactor::OneMinusSrcAlpha});
    return true;
}

void CSGivingFoodSuperMogTimeParticle::stopAndRemove() {
    if (auto* particle =
            dynamic_cast<engine::ui::ParticleSystem*>(root_ ? root_->getChildByName("supermogmog") : nullptr))
        particle->stopSystem();
    // Must stay last: leaving the parent may release the final reference and destroy this object.
    removeFromParent();
}
