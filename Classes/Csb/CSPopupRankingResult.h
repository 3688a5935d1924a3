#pragma once

#include <functional>
#include <memory>

#include "Base/PopupCsb.h"

class CSCommonChara;

// The player's final place in the event whose result period runs, with the costume the best
// places win. Its button stays locked until the ranking service reports a real place (1 or
// more); until then the place is asked again every kRetrySeconds while the popup is shown.
// Yes runs the callback (the owner grants the prize for getMyRank()) and closes.
class CSPopupRankingResult : public PopupCsb {
public:
    static constexpr const char* kCsbName = "csb/main_ui/popup_ranking_result.csb";
    static constexpr float kRetrySeconds = 5.f;
    static constexpr const char* kRetryKey = "CSPopupRankingResult::retry";

    static CSPopupRankingResult* create();
    CSPopupRankingResult();
    // False when the scene file cannot be loaded.
    bool init() override;

    virtual int getMyRank() const { return myRank_; }
    virtual void setMyRank(int rank) { myRank_ = rank; }
    virtual CSCommonChara* getRewardChara() const { return rewardChara_; }
    virtual void setRewardChara(CSCommonChara* chara) { rewardChara_ = chara; }
    virtual std::function<void()> getOnTapYesBtnCB() const { return onTapYesBtnCB_; }
    virtual void setOnTapYesBtnCB(std::function<void()> callback) { onTapYesBtnCB_ = std::move(callback); }

    void playAnimation(const std::string& name, bool loop, std::function<void()> onLastFrame) override;
    // Key 0 on "//btn_yes" below the group node, locked until a real place arrives.
    void addBtnEvent() override;

    void playIn(std::function<void()> cb);
    void playOut(std::function<void()> cb);
    void show();
    void hide();
    void onTapYes(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    int getCostumeLimit() const { return costumeLimit_; }
    bool isAnswered() const { return answered_; }

private:
    void askRank();
    void onRank(int rank, const std::string& name, int score);

    int myRank_ = -1;
    CSCommonChara* rewardChara_ = nullptr;
    int costumeLimit_ = 0;
    int rankingId_ = -1;
    bool answered_ = false;
    std::function<void()> onTapYesBtnCB_;
    engine::Node* group_ = nullptr;
    std::shared_ptr<char> life_ = std::make_shared<char>(0);
};
