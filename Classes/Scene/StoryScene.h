#pragma once

#include "Base/SceneVane.h"
#include "Csb/CSPopupShare.h"

class CSGivingFoodBannerArea;
class CSPopupCostumeGet;
class CSStoryBg;
namespace engine {
class Event;
class Touch;
}  // namespace engine

// Plays one story episode: the story lines from the player's next_story_id on that belong to
// the player's grade, one per tap. At the episode's end it stores where the story goes on,
// raises the grade within the last stage, sets the feeding screen's flags and returns to the
// feeding screen (scene 2), after the tutorial through the stage-clear costume popup. Changes
// the game manager's memory only. Main thread only.
class StoryScene : public SceneVane {
public:
    // Key of the one-second wait between a cut's "in" and its "out".
    static constexpr int kCutWaitTag = 5140;

    // The screen itself (no holder scene); null when the set-up fails.
    static StoryScene* createScene();

    StoryScene() = default;
    bool init() override;
    void initUI() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    // 2 builds the feeding screen inside the white cut; other ids do nothing.
    void onMoveScene(long sceneId) override;
    // No work of its own.
    void update(float delta) override {}

    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
    virtual bool getCanTouchEnable() const { return canTouchEnable_; }
    virtual void setCanTouchEnable(bool enable) { canTouchEnable_ = enable; }
    virtual CSStoryBg* getCSStoryBg() const { return bg_; }
    virtual void setCSStoryBg(CSStoryBg* bg) { bg_ = bg; }
    virtual CSGivingFoodBannerArea* getCSGivingFoodBannerArea() const { return bannerArea_; }
    virtual void setCSGivingFoodBannerArea(CSGivingFoodBannerArea* area) { bannerArea_ = area; }
    virtual CSPopupCostumeGet* getCSPopupCostumeGet() const { return costumePopup_; }
    virtual void setCSPopupCostumeGet(CSPopupCostumeGet* popup) { costumePopup_ = popup; }

    // The line's cut first when it names one ("white" or "black"), then the line.
    void advanceNextStoryWithTransition();
    // The next line of the grade, or the episode's end.
    void advanceNextStory();
    // Opens the share popup unless one is opening.
    void showSharePopup(CSPopupShare::kPlace place);
    // A tap on the story: the tap sound and the next line, while taps are taken.
    void onTapStory();

    int getCurrentStoryId() const { return currentStoryId_; }
    bool getCanShowSharePopup() const { return canShowSharePopup_; }

private:
    void showLine();
    void endEpisode();
    void showStageClearCostume(int costumeId);

    int currentStoryId_ = 0;
    bool canTouchEnable_ = true;
    bool canShowSharePopup_ = true;
    // children of the wrap node
    CSStoryBg* bg_ = nullptr;
    CSGivingFoodBannerArea* bannerArea_ = nullptr;
    CSPopupCostumeGet* costumePopup_ = nullptr;
};
