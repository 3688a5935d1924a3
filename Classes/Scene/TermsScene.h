#pragma once

#include "Base/SceneVane.h"

class CSGivingFoodBannerArea;
class CSPopupTerms;
class CSTermsScene;
namespace engine {
class Event;
class Touch;
}  // namespace engine

// The first screen of a new player: the terms popup over the loading background. The terms
// button opens the terms of use (any number of times); the start button closes the popup and,
// when "out" has ended, moves to the prologue (scene 5). Nothing is stored: the screen comes
// back at every start until the prologue has been finished. Main thread only.
class TermsScene : public SceneVane {
public:
    // The screen itself (no holder scene); null when the set-up fails.
    static TermsScene* createScene();

    TermsScene() = default;
    bool init() override;
    void initUI() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    // 5 builds the story screen inside the white cut; other ids do nothing.
    void onMoveScene(long sceneId) override;

    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
    virtual CSTermsScene* getCSTermsScene() const { return background_; }
    virtual void setCSTermsScene(CSTermsScene* background) { background_ = background; }
    virtual CSPopupTerms* getCSPopupTerms() const { return popup_; }
    virtual void setCSPopupTerms(CSPopupTerms* popup) { popup_ = popup; }
    virtual CSGivingFoodBannerArea* getCSGivingFoodBannerArea() const { return bannerArea_; }
    virtual void setCSGivingFoodBannerArea(CSGivingFoodBannerArea* area) { bannerArea_ = area; }

    // No work of its own.
    void update(float delta) override {}

private:
    void initCsb();
    void initTouchEvent();

    // children of the wrap node
    CSTermsScene* background_ = nullptr;
    CSPopupTerms* popup_ = nullptr;
    CSGivingFoodBannerArea* bannerArea_ = nullptr;
};
