#pragma once

#include <memory>
#include <string>

#include "Base/SceneVane.h"

class CSRankingScene;
class CSRankingContents;

// The ranking screen: one event's block, the player's standing and the top of its board in a
// scrolling list, with the prize table and the rename popup. Back returns to the feeding
// screen. Saves nothing.
class RankingScene : public SceneVane {
public:
    // Null when the set-up fails.
    static RankingScene* createScene();

    virtual CSRankingScene* getCSRankingScene() const { return frame_; }
    virtual void setCSRankingScene(CSRankingScene* frame) { frame_ = frame; }
    virtual CSRankingContents* getCSRankingContents() const { return contents_; }
    virtual void setCSRankingContents(CSRankingContents* contents) { contents_ = contents; }

    void initUI() override;
    void initCsb();
    void setButtons() {}
    // Scene id 2 (the feeding screen) only.
    void onMoveScene(long sceneId) override;

    // What an accepted rename does: control characters and line breaks dropped, the rest sent
    // in full, the name shown cut to 10 UTF-16 units.
    void applyNewName(const std::string& typed);

private:
    void openNamePopup();
    void openRewardsPopup();

    CSRankingScene* frame_ = nullptr;
    CSRankingContents* contents_ = nullptr;
    std::shared_ptr<char> life_ = std::make_shared<char>(0);
};
