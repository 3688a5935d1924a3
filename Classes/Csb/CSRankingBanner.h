#pragma once

#include <functional>
#include <memory>

#include "Base/BaseCsb.h"

// The feeding screen's banner of the running event ("現在") or of the event in its result
// period ("結果"): the event's name, its food picture and the player's place, asked of the
// ranking service when first filled and then at most once every 30 seconds. Main thread only.
class CSRankingBanner : public BaseCsb {
public:
    static constexpr const char* kCsbName = "csb/main_ui/banner_ranking_01.csb";
    static constexpr int kQueryInterval = 30;      // seconds between two place queries
    static constexpr float kRightInset = 140.f;    // points from the window's right edge
    static constexpr float kHighTopInset = 180.f;  // points from the top, reward banner hidden
    static constexpr float kLowTopInset = 280.f;   // points from the top, reward banner shown

    static CSRankingBanner* create();

    CSRankingBanner();
    // The scene file; the per-frame countdown once it has loaded.
    bool init() override;
    // Counts the query interval down, whether the banner is visible or not.
    void update(float dt) override;

    virtual std::function<void()> getOnTapBannerCB() const { return onTapBannerCB_; }
    virtual void setOnTapBannerCB(std::function<void()> callback) { onTapBannerCB_ = std::move(callback); }

    // Shows the running event (activeRankingId > 0), else the one in its result period
    // (afterTermRankingId >= 0), else hides; hidden before the tutorial is done. Sends the
    // place query when one is due.
    void updateUI(int activeRankingId, int afterTermRankingId, bool highPosition);
    void tapBanner(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    bool isQueryNeeded() const { return queryNeeded_; }
    float getQueryCountdown() const { return queryCountdown_; }

    // The reply's work on the main thread: a real place (1 or more) updates the player's
    // standing, never lowering its count; the banner, when still there, shows the place.
    static void applyRankReply(std::weak_ptr<char> banner, CSRankingBanner* node, int rankingId, int rank,
                               int score);

private:
    int queryInterval_ = kQueryInterval;
    float queryCountdown_ = static_cast<float>(kQueryInterval);
    bool queryNeeded_ = true;
    std::function<void()> onTapBannerCB_;
    // Expires with the banner; posted reply tasks check it before they touch a node.
    std::shared_ptr<char> life_ = std::make_shared<char>(0);
};
