#pragma once

#include <functional>

#include "Base/BaseCsb.h"

class CSGivingFoodBtnPuzzle;

// The feeding screen's footer ("csb/main_ui/main_footer.csb"): the digestion button with the
// waiting-mog counter, the closet button and the video-reward button with its balloon. The
// three buttons are live from tutorial phase 3.
class CSGivingFoodFooter : public BaseCsb {
public:
    static constexpr float kRewardPopHold = 5.0f;  // seconds between the reward's "in" and "out"

    static CSGivingFoodFooter* create();

    CSGivingFoodFooter();
    // False when the scene file or the digestion button cannot be loaded.
    bool init() override;

    virtual CSGivingFoodBtnPuzzle* getCSGivingFoodBtnPuzzle() const { return btnPuzzle_; }
    virtual void setCSGivingFoodBtnPuzzle(CSGivingFoodBtnPuzzle* btn) { btnPuzzle_ = btn; }
    virtual std::function<void()> getOnTapDigestCB() const { return onTapDigestCB_; }
    virtual void setOnTapDigestCB(std::function<void()> cb) { onTapDigestCB_ = std::move(cb); }
    virtual std::function<void()> getOnTapClosetCB() const { return onTapClosetCB_; }
    virtual void setOnTapClosetCB(std::function<void()> cb) { onTapClosetCB_ = std::move(cb); }
    virtual std::function<void()> getOnTapRewardCB() const { return onTapRewardCB_; }
    virtual void setOnTapRewardCB(std::function<void()> cb) { onTapRewardCB_ = std::move(cb); }

    // Shows min(count, food_mog_max) when the orb service holds food_mog_max mogs or more,
    // else count.
    void updateFoodCount(int count);
    // "in" on the reward button, 5 s, then "out".
    void playRewardPopIn();
    void playRewardPopOut();

    void onTapDigest();
    void onTapCloset();
    void onTapReward();

private:
    void playRewardTimeline(const char* name);

    CSGivingFoodBtnPuzzle* btnPuzzle_ = nullptr;
    std::function<void()> onTapDigestCB_;
    std::function<void()> onTapClosetCB_;
    std::function<void()> onTapRewardCB_;
};
