#pragma once

#include <string>

#include "Base/BaseCsb.h"

namespace engine {
class Sprite;
}

// The feeding screen's background ("csb/main_ui/main_bg.csb"): the grade's picture and the
// slot of the in-feed ad.
class CSGivingFoodScene : public BaseCsb {
public:
    static CSGivingFoodScene* create();

    CSGivingFoodScene();
    // False when the scene file cannot be loaded.
    bool init() override;

    virtual engine::Sprite* getMainBg() const { return mainBg_; }
    virtual void setMainBg(engine::Sprite* sprite) { mainBg_ = sprite; }

    // The picture at path; a path that cannot be loaded keeps the picture as it was.
    void updateMainBg(const std::string& path);
    // "infeed_mask", null when the scene file has none.
    engine::Node* getInfeedPanel() const;

private:
    engine::Sprite* mainBg_ = nullptr;
};
