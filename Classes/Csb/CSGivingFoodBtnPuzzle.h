#pragma once

#include "Base/BaseCsb.h"

namespace engine::ui {
class Text;
}

// The footer's digestion button ("csb/main_ui/btn_puzzle.csb") with the waiting-mog count in
// its two texts.
class CSGivingFoodBtnPuzzle : public BaseCsb {
public:
    static CSGivingFoodBtnPuzzle* create();

    CSGivingFoodBtnPuzzle();
    // False when the scene file cannot be loaded.
    bool init() override;

    virtual engine::ui::Text* getFoodCount1() const { return foodCount1_; }
    virtual void setFoodCount1(engine::ui::Text* text) { foodCount1_ = text; }
    virtual engine::ui::Text* getFoodCount2() const { return foodCount2_; }
    virtual void setFoodCount2(engine::ui::Text* text) { foodCount2_ = text; }

    // Both texts show the number.
    void setCount(int count);
    void playDigestGet();
    void playDigestGetLoop();
    void disableBtn();
    void recoverBtn();

private:
    engine::ui::Text* foodCount1_ = nullptr;
    engine::ui::Text* foodCount2_ = nullptr;
};
