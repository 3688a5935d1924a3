#pragma once

#include <functional>

#include "Base/BaseCsb.h"

// The banner offering a special food for a video ("csb/main_ui/banner_reward_02.csb").
class CSGivingFoodRewardBanner : public BaseCsb {
public:
    static CSGivingFoodRewardBanner* create();

    CSGivingFoodRewardBanner();
    // False when the scene file cannot be loaded.
    bool init() override;

    virtual std::function<void()> getOnTapRewardCB() const { return onTapRewardCB_; }
    virtual void setOnTapRewardCB(std::function<void()> cb) { onTapRewardCB_ = std::move(cb); }

    void onTapReward();

private:
    std::function<void()> onTapRewardCB_;
};
