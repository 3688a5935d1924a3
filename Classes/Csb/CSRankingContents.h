#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "Base/BaseCsb.h"
#include "Service/RankingService.h"

class CSCommonChara;

// The ranking screen's body: the event block, the player's stored standing with the costume
// prize, the name and rewards buttons, and the rows of the board, which hang below the root
// once the board has arrived.
class CSRankingContents : public BaseCsb {
public:
    static constexpr const char* kCsbName = "csb/main_ui/ranking_contents_00.csb";

    static CSRankingContents* create();
    CSRankingContents();
    // False when the scene file cannot be loaded; fills the body and asks for the board.
    bool init() override;

    virtual std::function<void()> getOnCreateRankingListCB() const { return onCreateRankingListCB_; }
    virtual void setOnCreateRankingListCB(std::function<void()> callback) {
        onCreateRankingListCB_ = std::move(callback);
    }
    virtual std::function<void()> getOnTapRewardsBtn() const { return onTapRewardsBtn_; }
    virtual void setOnTapRewardsBtn(std::function<void()> callback) {
        onTapRewardsBtn_ = std::move(callback);
    }
    virtual std::function<void()> getOnTapNameChangeBtn() const { return onTapNameChangeBtn_; }
    virtual void setOnTapNameChangeBtn(std::function<void()> callback) {
        onTapNameChangeBtn_ = std::move(callback);
    }
    virtual CSCommonChara* getRewardChara() const { return rewardChara_; }
    virtual void setRewardChara(CSCommonChara* chara) { rewardChara_ = chara; }

    void initUI();
    // The own-result name, cut to 10 UTF-16 units.
    void setName(std::string name);
    engine::Size getListSize() const { return listSize_; }
    int getCostumeLimit() const { return costumeLimit_; }

    // The rows of a board (key i is row i) and the footer below "content_03"; the body grows by
    // their height, then the list-created callback runs.
    void buildList(const std::map<int, RankingService::RankingList>& entries);

private:
    std::function<void()> onCreateRankingListCB_;
    std::function<void()> onTapRewardsBtn_;
    std::function<void()> onTapNameChangeBtn_;
    CSCommonChara* rewardChara_ = nullptr;
    engine::Size listSize_;
    int costumeLimit_ = 1;
    std::shared_ptr<char> life_ = std::make_shared<char>(0);
};
