#pragma once

#include <ctime>
#include <functional>
#include <string>

#include "engine/base/Ref.h"

namespace engine {
class Node;
}

// App-wide rules that belong to no single screen: run flags, the clock check against the
// server, the start of a period of play, reminders, the review popup and app versions, the
// daily video allowance, the video offers, the share reward and the rewarded-video relay.
// Created by GameManager::init; main thread only (the Java-side callbacks are moved to the
// main thread before they touch anything).
class CommonService : public engine::Ref {
public:
    // Seconds the server and device clocks may differ and still count as valid.
    static constexpr long kValidServerTimeDiff = 60;

    ENGINE_CREATE_FUNC(CommonService)
    CommonService() = default;
    ~CommonService() override = default;

    virtual std::string getCurrScreenName() const { return currScreenName_; }
    virtual void setCurrScreenName(const std::string& name) { currScreenName_ = name; }
    virtual bool getIsStartMasterDL() const { return isStartMasterDL_; }
    virtual void setIsStartMasterDL(bool value) { isStartMasterDL_ = value; }
    virtual bool getEnableToInterruptFlg() const { return enableToInterrupt_; }
    virtual void setEnableToInterruptFlg(bool value) { enableToInterrupt_ = value; }
    virtual bool getAirPlaneModeFlg() const { return airPlaneMode_; }
    virtual void setAirPlaneModeFlg(bool value) { airPlaneMode_ = value; }
    virtual bool getIsExistDiffServerTime() const { return isExistDiffServerTime_; }
    virtual void setIsExistDiffServerTime(bool value) { isExistDiffServerTime_ = value; }
    virtual bool getIsShowReviewPopup() const { return isShowReviewPopup_; }
    virtual void setIsShowReviewPopup(bool value) { isShowReviewPopup_ = value; }
    virtual bool getShowPushPermitPopupFlg() const { return showPushPermitPopup_; }
    virtual void setShowPushPermitPopupFlg(bool value) { showPushPermitPopup_ = value; }
    virtual bool getValidDateTimeFlg() const { return validDateTime_; }
    virtual void setValidDateTimeFlg(bool value) { validDateTime_ = value; }
    virtual bool getIsShowSpanlet() const { return isShowSpanlet_; }
    virtual void setIsShowSpanlet(bool value) { isShowSpanlet_ = value; }
    virtual bool getInBgFlg() const { return inBg_; }
    virtual void setInBgFlg(bool value) { inBg_ = value; }
    virtual bool getIsLaunched() const { return isLaunched_; }
    virtual void setIsLaunched(bool value) { isLaunched_ = value; }

    // Always true.
    virtual bool init() { return true; }

    // --- clock check and start of play ---------------------------------------------------
    // The time service's answer. Valid when ok and |difference| <= 60 s; an invalid answer
    // brings the warning box. Only a successful answer moves the game clock's offset: a
    // failed request (false, 100000) keeps the last good offset, so stamps written while
    // offline stay on the real clock. Starts a period of play when the manager is initialised.
    // kClockWarningOnChange shows the box only when the last answer was valid (a screen that
    // asks once a second warns once, not every second).
    enum kClockWarningType { kClockWarningAlways = 0, kClockWarningOnChange = 1 };
    void onGetServerTime(bool ok, long difference, kClockWarningType warning = kClockWarningAlways);
    // Whether |difference| exceeds the system row's permit_server_time_diff (row read afresh).
    // Sets the clocks-differ flag and returns it.
    bool checkExistDiffServerTime(long difference);
    // Resets the daily share flag when the day changed, then cancels pending reminders.
    void onStartPlaying();
    void resetDailyShareFlgIfNeeded();

    // --- notifications, analytics, ads, share ---------------------------------------------
    // Two one-shot reminders (ids 1 and 2) when the player allows them.
    void registLocalPush();
    void sendScreen(const std::string& screen);
    void sendEvent(const std::string& category, const std::string& action);

    // Installs applyAdCode as the video-code callback of the Java side (whose receiver hands
    // each code to the main thread first). Needs no service.
    static void setAdCB();
    // A code from any other thread: takes effect on the main thread's next pass of the queue.
    static void onAdCode(int code);
    // Main thread: sets the video flags of the code and dispatches its custom event
    // ("adstirVideoOnLoad" ... "adstirVideoOnRewardCanceled" for 100 ... 106). Any other code
    // logs an error line and dispatches nothing; returns false for it.
    static bool applyAdCode(int code);
    static bool getAdstirVideoFailed() { return adstirVideoFailed_; }
    static bool getAdstirVideoInitialized() { return adstirVideoInitialized_; }
    static void setAdstirVideoInitialized(bool value) { adstirVideoInitialized_ = value; }
    static bool getAdstirVideoRewarded() { return adstirVideoRewarded_; }
    static void setAdstirVideoRewarded(bool value) { adstirVideoRewarded_ = value; }
    // The class-wide video flags back to their launch values (tests).
    static void resetAdstirVideoFlags();

    // With enable, a finished share (reported by the Java side) makes a feeding fever due and,
    // with daily, marks the daily share as done; without, a finished share grants nothing.
    void setShareIncentive(bool enable, bool daily);
    // The reward of a finished share, on the main thread.
    static void onShareFinished(bool daily);

    // --- review popup and app versions -----------------------------------------------------
    // The stored old_app_ver differs from the running app's version. Needs no service.
    static bool checkVersionUp();
    void replaseLocalAppVersion();
    void resetReview();
    // Opens the review popup on `scene` at zOrder when it is enabled, otherwise runs callback
    // at once. Every way out of the popup runs callback; so does a popup that cannot be built.
    // The main button opens the review link only when it is an https:// or market:// address.
    void showReviewPopupIfEanble(int zOrder, engine::Node* scene, std::function<void()> callback);
    bool enableReviewPopup();
    void incReviewPopupCount();
    void incReviewPopupCancelCount();
    void neverReviewPopup();
    void setDisableReviewPopupInThisAppVer();

    // --- videos -----------------------------------------------------------------------------
    // The daily allowance: the count of the first video_count_condition row in its term, else
    // the system row's max_daily_play_video_ad_count.
    int getVideoCount();
    // Refills the allowance, stamps last_played_at with now and saves the player data.
    void recoverVideoCount();
    // recoverVideoCount when the day of last_played_at lies before today's; nothing while the
    // clocks differ.
    void recoverVideoCountIfPossible();
    // Next feeding-screen video offer: now + giving_food_scene_video_interval seconds.
    void updateNextVideoAdCondition();
    bool isShowGivingFoodSpecialVideoPopup();
    // A draw: true with mog_fever_video_popup_percent percent.
    bool isShowDigestVideoPopup();

    // --- others -----------------------------------------------------------------------------
    bool isTutorialFinished();
    void onExecSceneTransition();
    void setGradeupShareIncentive() {}
    bool isFirstGettingCharaReviewTrigger(int) { return true; }
    bool isHighLoad(float seconds) { return seconds > 0.05f; }
    void updateInfoRead(int id);

    // Whether the calendar day (local time) of `earlier` lies before that of `later`. Days
    // compare as (year, month, day) in that order, so a clock set back never reads as a new day.
    static bool isDayBefore(long earlier, long later);

private:
    std::string currScreenName_ = "logo";
    bool isStartMasterDL_ = false;
    bool enableToInterrupt_ = true;
    bool airPlaneMode_ = false;
    bool isExistDiffServerTime_ = false;
    bool isShowReviewPopup_ = false;
    bool showPushPermitPopup_ = false;
    bool validDateTime_ = false;
    bool isShowSpanlet_ = true;
    bool inBg_ = false;
    bool isLaunched_ = true;

    static bool adstirVideoFailed_;
    static bool adstirVideoInitialized_;
    static bool adstirVideoRewarded_;
};
