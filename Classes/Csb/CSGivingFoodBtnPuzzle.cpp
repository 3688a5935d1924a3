/*
 * Shows a count on the digestion button and switches the button's state and animations. init looks
 * up the two texts once, and setCount writes the same number to both. disableBtn and recoverBtn
 * look up the button on each call. Missing texts or a missing button are skipped; only a failed
 * load makes init fail.
 */
#include "Csb/CSGivingFoodBtnPuzzle.h"

#include <string>

#include "Base/create_func.h"
#include "Csb/CsbNodes.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

CSGivingFoodBtnPuzzle* CSGivingFoodBtnPuzzle::create() {
    return create_func<CSGivingFoodBtnPuzzle>::create();
}

CSGivingFoodBtnPuzzle::CSGivingFoodBtnPuzzle() {
    csbName_ = "csb/main_ui/btn_puzzle.csb";
}

bool CSGivingFoodBtnPuzzle::init() {
    if (!BaseCsb::init() || !root_) return false;
    foodCount1_ = dynamic_cast<engine::ui::Text*>(CsbNodes::at(root_, {"btn_puzzle", "Text_1"}));
    foodCount2_ = dynamic_cast<engine::ui::Text*>(CsbNodes::at(root_, {"btn_puzzle", "Text_2"}));
    // Replaces whatever the scene file holds in the texts, so the button reads 0 until the first
    // real count.
    setCount(0);
    return true;
}

void CSGivingFoodBtnPuzzle::setCount(int count) {
    const std::string shown = std::to_string(count);
    if (foodCount1_) foodCount1_->setString(shown);
    if (foodCount2_) foodCount2_->setString(shown);
}

void CSGivingFoodBtnPuzzle::playDigestGet() {
    playAnimation("get", false, nullptr);
}

void CSGivingFoodBtnPuzzle::playDigestGetLoop() {
    playAnimation("loop", true, nullptr);
}

void CSGivingFoodBtnPuzzle::disableBtn() {
    if (auto* button = dynamic_cast<engine::ui::Button*>(CsbNodes::at(root_, {"btn_puzzle"}))) {
        // Enabled governs the taps and bright the look, so recoverBtn has to restore both.
        button->setEnabled(false);
        button->setBright(false);
    }
}

void CSGivingFoodBtnPuzzle::recoverBtn() {
    if (auto* button = dynamic_cast<engine::ui::Button*>(CsbNodes::at(root_, {"btn_puzzle"}))) {
        button->setEnabled(true);
        button->setBright(true);
    }
}
