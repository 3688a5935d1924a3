#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Base/SceneVane.h"

class CSGivingFoodBannerArea;
class CSGivingFoodFooter;
class CSGivingFoodHeader;
class CSGivingFoodRewardBanner;
class CSGivingFoodScene;
class CSPopupCostumeGet;
class CSPopupGivingFoodVideoOrbFever;
class CSPopupGivingFoodVideoSpecial;
class CSPopupRankingResult;
class CSPopupRankingStart;
class CSPopupSetting;
class CSPopupShare;
class CSPopupStage;
class CSRankingBanner;
class CSRankingChara;
class GivingFoodField;
class InfeedAdNode;
class PopupCsb;
struct RewardEntity;
namespace engine {
class Event;
class Touch;
}  // namespace engine

// The feeding screen, the hub of the game: background, header, footer, banner area, reward
// banner and the feeding field; the buttons, the feeding part of the tutorial, the screen's
// popups, the rewards of watched videos, and the write-back and save before every move. Its
// own scene. Main thread only.
class GivingFoodScene : public SceneVane {
public:
    enum kVideoType : std::int32_t { kVideoTypeOrbFever = 0, kVideoTypeSpecial = 1, kVideoTypeNone = 2 };

    static constexpr int kPopupZOrder = 7;
    static constexpr float kStoryMoveDelay = 1.f;        // seconds after the entering transition
    static constexpr float kRankingRefreshPeriod = 5.f;  // seconds
    static constexpr const char* kStoryMoveKey = "GivingFoodScene::storyMove";
    // the ranking guest stands this far from the feeding character, in points, at this scale
    static constexpr float kRankingGuestOffsetX = -200.f;
    static constexpr float kRankingGuestOffsetY = 180.f;
    static constexpr float kRankingGuestScale = 0.45f;

    // The screen as its own scene; null when it cannot be built.
    static GivingFoodScene* createScene();

    GivingFoodScene();
    ~GivingFoodScene() override;

    bool init() override;
    void initUI() override;
    void onMoveScene(long sceneId) override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void update(float dt) override;
    void onVideoAdFailedToStart() override;
    void onVideoAdRewarded() override;
    void onVideoAdFinished() override;

    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);

    virtual GivingFoodField* getGivingFoodField() const { return field_; }
    virtual CSGivingFoodScene* getCSGivingFoodScene() const { return background_; }
    virtual void setCSGivingFoodScene(CSGivingFoodScene* node) { background_ = node; }
    virtual CSGivingFoodHeader* getCSGivingFoodHeader() const { return header_; }
    virtual void setCSGivingFoodHeader(CSGivingFoodHeader* node) { header_ = node; }
    virtual CSGivingFoodFooter* getCSGivingFoodFooter() const { return footer_; }
    virtual void setCSGivingFoodFooter(CSGivingFoodFooter* node) { footer_ = node; }
    virtual CSGivingFoodBannerArea* getCSGivingFoodBannerArea() const { return bannerArea_; }
    virtual void setCSGivingFoodBannerArea(CSGivingFoodBannerArea* node) { bannerArea_ = node; }
    virtual CSGivingFoodRewardBanner* getCSGivingFoodRewardBanner() const { return rewardBanner_; }
    virtual void setCSGivingFoodRewardBanner(CSGivingFoodRewardBanner* node) { rewardBanner_ = node; }
    virtual CSRankingBanner* getCSRankingBanner() const { return rankingBanner_; }
    virtual void setCSRankingBanner(CSRankingBanner* node) { rankingBanner_ = node; }
    // The pending video offer, retained while held: the Java side may report a failed start
    // after the popup has already closed itself.
    virtual PopupCsb* getVideoPopup() const { return videoPopup_; }
    virtual void setVideoPopup(PopupCsb* popup);
    virtual CSPopupShare* getCSPopupShare() const { return sharePopup_; }
    virtual void setCSPopupShare(CSPopupShare* node) { sharePopup_ = node; }
    virtual CSPopupStage* getCSPopupStage() const { return stagePopup_; }
    virtual void setCSPopupStage(CSPopupStage* node) { stagePopup_ = node; }
    virtual CSPopupSetting* getCSPopupSetting() const { return settingPopup_; }
    virtual void setCSPopupSetting(CSPopupSetting* node) { settingPopup_ = node; }
    virtual CSPopupRankingStart* getCSPopupRankingStart() const { return rankingStartPopup_; }
    virtual void setCSPopupRankingStart(CSPopupRankingStart* node) { rankingStartPopup_ = node; }
    virtual CSPopupRankingResult* getCSPopupRankingResult() const { return rankingResultPopup_; }
    virtual void setCSPopupRankingResult(CSPopupRankingResult* node) { rankingResultPopup_ = node; }
    virtual CSRankingChara* getCSRankingChara() const { return rankingChara_; }
    virtual void setCSRankingChara(CSRankingChara* node) { rankingChara_ = node; }
    virtual kVideoType getVideoType() const { return videoType_; }
    virtual void setVideoType(kVideoType type) { videoType_ = type; }
    virtual float getTitleDefPosX() const { return titleDefPosX_; }
    virtual void setTitleDefPosX(float x) { titleDefPosX_ = x; }
    virtual InfeedAdNode* getInfeedUtil() const { return infeedUtil_; }
    virtual void setInfeedUtil(InfeedAdNode* node) { infeedUtil_ = node; }

    // Renumbers the foods, stamps the time, marks the move, saves, then moves.
    void doBeforeMoveScene(long sceneId);
    void showSettingPopup();
    void showNewStagePopup();
    // place: 0 the header, 1 the story screen, 2 the new-stage popup.
    void showSharePopup(int place);
    void showVideoPopupOrbFever();
    void showVideoPopupSpecial();
    void showPushPermitPopup(std::function<void()> callback);
    void updateFoodCounter(int count);
    void updateUI(float dt);
    bool initGivingField();
    bool initCsb();
    void setButtons();
    // A ranking prize: the costume (with its popup) or `value` special foods (with a notice).
    // False when nothing was given.
    bool giveReward(const RewardEntity& reward);
    // Ranking events, every kRankingRefreshPeriod seconds while no field popup is open.
    void updateRankingUI(float dt);
    // The steps of one refresh, for the running event (a) and the one in its result period (r).
    void showRankingStartPopup(int id);
    void hideRankingStartPopup(int id);
    void updateRankingGuest(int id);
    void showRankingResultPopup(int id);
    void hideRankingResultPopup(int id);
    // The result popup's yes: the prize of the place it reported; the standing is marked
    // awarded only when a prize row held the place and the prize was given.
    void grantRankingReward();
    // The costume-won callbacks: put on (equip, redress, closet on its costume tab, leave for
    // the closet) and close (out; with clearsFieldPopup the field's popup flag goes too).
    void setCostumeGetCallbacks(CSPopupCostumeGet* popup, bool clearsFieldPopup);

    bool getIsShareAllowed() const { return shareAllowed_; }
    bool getClosetTab() const { return closetTab_; }
    void setClosetTab(bool costumeTab) { closetTab_ = costumeTab; }
    int getSpecialFoodId() const { return specialFoodId_; }
    bool getRankingPopupsReady() const { return rankingPopupsReady_; }

private:
    // The player record's time-away stamp := the game clock.
    void stampTimeAway();
    // The tutorial's end: the first costume, won in a popup.
    void showTutorialCostumePopup();
    void grantSpecialFoodReward();
    // A one-button notice: the word with "{item}" replaced by the food's name.
    void showFoodNotice(const std::string& word, int foodId);
    int tutorialPhase() const;
    // A popup at z 7 on the screen; false (nothing added) for null.
    bool addPopup(engine::Node* popup, engine::Node* parent);

    GivingFoodField* field_ = nullptr;
    CSGivingFoodScene* background_ = nullptr;
    CSGivingFoodHeader* header_ = nullptr;
    CSGivingFoodFooter* footer_ = nullptr;
    CSGivingFoodBannerArea* bannerArea_ = nullptr;
    CSGivingFoodRewardBanner* rewardBanner_ = nullptr;
    CSRankingBanner* rankingBanner_ = nullptr;
    PopupCsb* videoPopup_ = nullptr;  // retained
    CSPopupShare* sharePopup_ = nullptr;
    CSPopupStage* stagePopup_ = nullptr;
    CSPopupSetting* settingPopup_ = nullptr;
    CSPopupRankingStart* rankingStartPopup_ = nullptr;
    CSPopupRankingResult* rankingResultPopup_ = nullptr;
    CSRankingChara* rankingChara_ = nullptr;
    bool shareAllowed_ = true;
    bool closetTab_ = false;
    kVideoType videoType_ = kVideoTypeNone;
    int specialFoodId_ = 0;
    float titleDefPosX_ = 0.f;
    InfeedAdNode* infeedUtil_ = nullptr;
    bool rankingPopupsReady_ = false;
    bool startPopupHidden_ = false;
    bool resultPopupHidden_ = false;
    bool foodEndInterstitialDue_ = false;
    bool interstitialReady_ = false;
    int interstitialKind_ = 0;
    int rankingRefreshPeriod_ = 5;
    float rankingTimer_ = 0.f;
};
