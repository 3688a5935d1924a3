/*
 * Keeps the rules around play: clock check, daily resets, notifications, analytics, video and
 * share results, and the review popup. Changes to the player follow one pattern: copy the entity
 * from the GameManager, change the copy, set it back. A copy held across another such method would
 * overwrite that method's change. Only recoverVideoCount and onExecSceneTransition call for a
 * save. The video flags are static, so they outlive a service object.
 */
#include "Service/CommonService.h"

#include <cmath>
#include <tuple>
#include <vector>

#include "Base/create_func.h"
#include "Csb/CSPopupCommon.h"
#include "DataModel/Entity/AllEntities.h"
#include "Manager/GameManager.h"
#include "Native/AdNativeBridge.h"
#include "Native/CommonNativeBridge.h"
#include "Native/NotificationNativeBridge.h"
#include "Native/ShareNativeBridge.h"
#include "Service/GivingFoodService.h"
#include "Service/WholeSeconds.h"
#include "Utils/QVUtils.h"
#include "Utils/UrlOpener.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/device/Device.h"
#include "engine/device/MessageBox.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Node.h"
#include "engine/ui/Text.h"

namespace {

using servicetime::wholeSeconds;

constexpr const char* kSourceFile = "jni/../../../Classes/Service/CommonService";
constexpr int kAdRelayErrorLine = 258;

constexpr const char* kClockWarningText =
    "端末時刻がゲーム内時刻とズレているため、\n一部の機能が制限されます";
constexpr const char* kClockWarningTitle = "注意";

// One row says what an ad code does to the two flags: 1 sets, 0 clears, and a negative value keeps
// what is there. The event is sent in each case.
struct AdCodeRule {
    int code;
    int initialized;  // -1 leaves the flag as it is
    int failed;
    const char* event;
};

// Code 100 marks the video as initialized and not failed; 103 sets only the failure and keeps the
// initialized flag, so a failed start does not undo a load.
constexpr AdCodeRule kAdCodeRules[] = {
    {100, 1, 0, "adstirVideoOnLoad"},
    {101, 1, 1, "adstirVideoOnFailed"},
    {102, -1, 0, "adstirVideoOnStart"},
    {103, -1, 1, "adstirVideoOnStartFailed"},
    {104, -1, -1, "adstirVideoOnFinished"},
    {105, -1, -1, "adstirVideoOnReward"},
    {106, -1, -1, "adstirVideoOnRewardCanceled"},
};

// The calendar day in the device's time zone. Year, month and day stand in this order so that
// comparing tuples compares dates; the offsets of the tm fields do not matter for that.
std::tuple<int, int, int> localDay(long time) {
    std::time_t t = static_cast<std::time_t>(time);
    std::tm fields{};
    localtime_r(&t, &fields);
    return {fields.tm_year, fields.tm_mon, fields.tm_mday};
}

}  // namespace

// Failed starts as true, so a video does not count as usable until a code clears the flag.
bool CommonService::adstirVideoFailed_ = true;
bool CommonService::adstirVideoInitialized_ = false;
bool CommonService::adstirVideoRewarded_ = false;

// Compares dates, not a span of 24 hours: 23:59 and 00:01 of the next day give true, 00:01 and
// 23:59 of the same day false. A clock set back gives false as well.
bool CommonService::isDayBefore(long earlier, long later) {
    return localDay(earlier) < localDay(later);
}

// ---- clock check and start of play

void CommonService::onGetServerTime(bool ok, long difference, kClockWarningType warning) {
    // The old flag must be read before it is replaced: unless the warning is asked for always, the
    // message appears only when the clock turns from valid to invalid, not at each failed check.
    const bool wasValid = getValidDateTimeFlg();
    // The limit holds in both directions and includes the limit itself; a failed request counts as
    // invalid whatever the difference.
    const bool valid = ok && std::labs(difference) <= kValidServerTimeDiff;
    setValidDateTimeFlg(valid);
    // A failed request keeps the offset known so far. Flag and offset are both stored before the
    // game manager is told to come back, so it works with the new values.
    if (ok) QVUtils::TimeUtil::_diffTimeFromServer = difference;
    if (GameManager::IsInit()) GameManager::getInstance()->backFromTheBackground();
    if (!valid && (warning == kClockWarningAlways || wasValid))
        engine::MessageBox::show(kClockWarningText, kClockWarningTitle);
}

// Exactly the permitted difference still passes: with a permit of 300, -300 gives false and -301
// true. The result is also kept in the flag that recoverVideoCountIfPossible reads.
bool CommonService::checkExistDiffServerTime(long difference) {
    SystemEntity system;
    SqliteDAOTmpl<SystemEntity>::getInstance()->getEntityDataById(1, system);
    const bool differ =
        static_cast<double>(system.permit_server_time_diff) < std::fabs(static_cast<double>(difference));
    setIsExistDiffServerTime(differ);
    return differ;
}

// Leaves last_played_at alone, so the video refill can still see the change of day. The reverse
// order would not work: recoverVideoCount stamps today, and after that this method finds no new
// day.
void CommonService::resetDailyShareFlgIfNeeded() {
    GameManager* gm = GameManager::getInstance();
    PlayerEntity player = gm->getPlayerEntity();
    if (!isDayBefore(player.last_played_at, QVUtils::TimeUtil::getNow())) return;
    player.is_daily_shared = false;
    gm->setPlayerEntity(player);
}

// The reminders are for a player who stays away, so they are cancelled when play starts;
// registLocalPush sets them again.
void CommonService::onStartPlaying() {
    resetDailyShareFlgIfNeeded();
    NativeExt::NotificationNativeBridge::cancelAll();
}

// ---- notifications, analytics

void CommonService::registLocalPush() {
    GameManager* gm = GameManager::getInstance();
    // With push off nothing new is registered, but notifications registered earlier are not
    // cancelled here.
    if (gm->getPlayerEntity().enable_push == 0) return;
    const SystemEntity system = gm->getSystemEntity();
    const SystemWordEntity words = gm->getSystemWordEntity();
    // the system row gives hours
    NativeExt::NotificationNativeBridge::registerNotificationOnce(system.interval_from_last_play_1 * 60 * 60,
                                                                  words.local_push_text_1.c_str(), 1);
    NativeExt::NotificationNativeBridge::registerNotificationOnce(system.interval_from_last_play_2 * 60 * 60,
                                                                  words.local_push_text_2.c_str(), 2);
}

void CommonService::sendScreen(const std::string& screen) {
    NativeExt::CommonNativeBridge::sendScreen(screen.c_str());
    NativeExt::CommonNativeBridge::trackInAppActivity("screen", screen.c_str());
}

// The bridge's two trackers get the same category and action; the event's value is fixed at 1.
void CommonService::sendEvent(const std::string& category, const std::string& action) {
    NativeExt::CommonNativeBridge::sendEvent(category.c_str(), action.c_str(), "", 1);
    NativeExt::CommonNativeBridge::trackInAppActivity(category.c_str(), action.c_str());
}

// ---- rewarded-video relay

void CommonService::setAdCB() {
    // the bridge's receiver already runs on the main thread
    NativeExt::AdNativeBridge::setAdCallBack([](int code) { applyAdCode(code); });
}

// The way in for callers on other threads: the flags have no lock and the event reaches scene
// listeners, so the work is posted to the main thread.
void CommonService::onAdCode(int code) {
    engine::MainThreadQueue::instance().post([code] { applyAdCode(code); });
}

// The flags change before the event is sent, so a listener that reads them sees the new state. An
// unknown code changes nothing, sends no event, and is logged.
bool CommonService::applyAdCode(int code) {
    for (const AdCodeRule& rule : kAdCodeRules) {
        if (rule.code != code) continue;
        if (rule.initialized >= 0) adstirVideoInitialized_ = rule.initialized != 0;
        if (rule.failed >= 0) adstirVideoFailed_ = rule.failed != 0;
        engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(rule.event);
        return true;
    }
    engine::androidLog(engine::LogPriority::Error, "CommonService", "%s function:%s line:%d", kSourceFile,
                       "operator()", kAdRelayErrorLine);
    return false;
}

void CommonService::resetAdstirVideoFlags() {
    adstirVideoFailed_ = true;
    adstirVideoInitialized_ = false;
    adstirVideoRewarded_ = false;
}

// ---- share reward

void CommonService::setShareIncentive(bool enable, bool daily) {
    // Switching the reward off installs an empty function in place of the earlier one, so a share
    // that finishes later grants nothing.
    if (!enable) {
        NativeExt::ShareNativeBridge::setCallFunc([] {});
        return;
    }
    // the bridge's receiver already runs on the main thread
    NativeExt::ShareNativeBridge::setCallFunc([daily] { onShareFinished(daily); });
}

// May run after the game manager is gone, hence the test before getInstance. A daily share also
// marks the day as used; the feeding service is told of either kind.
void CommonService::onShareFinished(bool daily) {
    if (!GameManager::IsInit()) return;
    GameManager* gm = GameManager::getInstance();
    if (daily) {
        PlayerEntity player = gm->getPlayerEntity();
        player.is_daily_shared = true;
        gm->setPlayerEntity(player);
    }
    if (GivingFoodService* givingFood = gm->getGivingFoodSvc()) givingFood->setIsShare(true);
}

// ---- review popup and app versions

bool CommonService::checkVersionUp() {
    return GameManager::getInstance()->getPlayerEntity().old_app_ver !=
           NativeExt::CommonNativeBridge::getAppVersion();
}

void CommonService::replaseLocalAppVersion() {
    GameManager* gm = GameManager::getInstance();
    PlayerEntity player = gm->getPlayerEntity();
    const std::string version = NativeExt::CommonNativeBridge::getAppVersion();
    if (player.old_app_ver == version) return;
    player.old_app_ver = version;
    gm->setPlayerEntity(player);
}

// Takes back what refusals and neverReviewPopup have set; the count of popups shown stays.
void CommonService::resetReview() {
    GameManager* gm = GameManager::getInstance();
    PlayerEntity player = gm->getPlayerEntity();
    player.review_popup_cancel_count = 0;
    player.enable_review_popup = true;
    gm->setPlayerEntity(player);
}

// The callback lets the caller go on: it runs at once when no popup can be shown, otherwise after
// the player's answer.
void CommonService::showReviewPopupIfEanble(int zOrder, engine::Node* scene, std::function<void()> callback) {
    // Cleared before any test, so a request is used up even if no popup appears.
    setIsShowReviewPopup(false);
    if (!enableReviewPopup()) {
        if (callback) callback();
        return;
    }
    setEnableToInterruptFlg(false);

    GameManager* gm = GameManager::getInstance();
    const SystemWordEntity words = gm->getSystemWordEntity();
    std::string comment = words.review_popup_text;
    CSPopupCommon* popup = scene ? create_func<CSPopupCommon>::create(comment, true) : nullptr;
    if (!popup) {
        // no popup to answer: the caller must not wait for it
        setEnableToInterruptFlg(true);
        if (callback) callback();
        return;
    }
    scene->addChild(popup, zOrder);

    // Fixed when the popup opens, so label and action agree. With a count of 0, refusing only
    // raises it to 1; the next popup offers "never", and refusing that one also switches the popup
    // off.
    const bool secondRefusal = gm->getPlayerEntity().review_popup_cancel_count > 0;
    if (engine::ui::Text* ok = popup->getBtnOkText()) ok->setString(words.review_popup_ok);
    if (engine::ui::Text* close = popup->getBtnCloseText())
        close->setString(secondRefusal ? words.review_popup_never : words.review_popup_no);

    // the service may have been replaced by the time a button is tapped
    const std::string link = words.review_link_android;
    // Accepting ends the asking too: the app version is noted and the popup switched off.
    popup->setOnTapYesBtnCB([link, callback] {
        UrlOpener::openURL(link);
        if (CommonService* common = GameManager::getInstance()->getCommonSvc()) {
            common->setDisableReviewPopupInThisAppVer();
            common->neverReviewPopup();
        }
        if (callback) callback();
    });
    popup->setOnTapNoBtnCB([secondRefusal, callback] {
        if (CommonService* common = GameManager::getInstance()->getCommonSvc()) {
            if (secondRefusal) common->neverReviewPopup();
            common->incReviewPopupCancelCount();
        }
        if (callback) callback();
    });
    popup->show();
    // Counts only popups that were really shown, since the early returns lie above.
    incReviewPopupCount();
}

bool CommonService::enableReviewPopup() {
    return GameManager::getInstance()->getPlayerEntity().enable_review_popup;
}

void CommonService::incReviewPopupCount() {
    GameManager* gm = GameManager::getInstance();
    PlayerEntity player = gm->getPlayerEntity();
    ++player.review_popup_show_count;
    gm->setPlayerEntity(player);
}

void CommonService::incReviewPopupCancelCount() {
    GameManager* gm = GameManager::getInstance();
    PlayerEntity player = gm->getPlayerEntity();
    ++player.review_popup_cancel_count;
    gm->setPlayerEntity(player);
}

void CommonService::neverReviewPopup() {
    GameManager* gm = GameManager::getInstance();
    PlayerEntity player = gm->getPlayerEntity();
    player.enable_review_popup = false;
    gm->setPlayerEntity(player);
}

void CommonService::setDisableReviewPopupInThisAppVer() {
    GameManager* gm = GameManager::getInstance();
    PlayerEntity player = gm->getPlayerEntity();
    player.review_app_version = NativeExt::CommonNativeBridge::getAppVersion();
    gm->setPlayerEntity(player);
}

// ---- videos

int CommonService::getVideoCount() {
    // The first row in table order whose term contains the present moment wins, so where terms
    // overlap the order of the rows decides. Outside every term the system's daily maximum
    // applies.
    std::vector<VideoCountConditionEntity> rows;
    SqliteDAOTmpl<VideoCountConditionEntity>::getInstance()->getAllEntityDataList(rows);
    for (const VideoCountConditionEntity& row : rows) {
        if (QVUtils::TimeUtil::isDuringTheTerm(QVUtils::TimeUtil::applyTimezone(row.start),
                                               QVUtils::TimeUtil::applyTimezone(row.end), true))
            return row.count;
    }
    return GameManager::getInstance()->getSystemEntity().max_daily_play_video_ad_count;
}

// Refilling also stamps the present time, which closes the day: isDayBefore stays false until the
// next date. Saving at once keeps count and stamp together.
void CommonService::recoverVideoCount() {
    GameManager* gm = GameManager::getInstance();
    PlayerEntity player = gm->getPlayerEntity();
    player.available_video_count = getVideoCount();
    player.last_played_at = static_cast<std::int32_t>(QVUtils::TimeUtil::getNow());
    gm->setPlayerEntity(player);
    gm->savePlayerData();
}

// While the clock is known to be off, a new date proves nothing, so no refill is given.
void CommonService::recoverVideoCountIfPossible() {
    if (getIsExistDiffServerTime()) return;
    const PlayerEntity player = GameManager::getInstance()->getPlayerEntity();
    if (isDayBefore(player.last_played_at, QVUtils::TimeUtil::getNow())) recoverVideoCount();
}

// Stores the moment, interval seconds from now, from which isShowGivingFoodSpecialVideoPopup gives
// true again.
void CommonService::updateNextVideoAdCondition() {
    GameManager* gm = GameManager::getInstance();
    const float interval = gm->getGivingFoodParameterEntity().giving_food_scene_video_interval;
    PlayerEntity player = gm->getPlayerEntity();
    // double: a float cannot hold today's clock to the second (its step is 128 s there)
    player.next_video_ad_will_displaye_at = static_cast<std::int32_t>(
        wholeSeconds(static_cast<double>(QVUtils::TimeUtil::getNow()) + static_cast<double>(interval)));
    gm->setPlayerEntity(player);
}

bool CommonService::isShowGivingFoodSpecialVideoPopup() {
    return QVUtils::TimeUtil::getNow() >=
           GameManager::getInstance()->getPlayerEntity().next_video_ad_will_displaye_at;
}

// With a percentage of 30, a random 0.25 gives 25 and shows the popup, while 0.5 gives 50 and does
// not.
bool CommonService::isShowDigestVideoPopup() {
    const float r = QVUtils::MathUtil::getRandom_0_1();
    return r * 100.0f < GameManager::getInstance()->getDigestParameterEntity().mog_fever_video_popup_percent;
}

// ---- others

bool CommonService::isTutorialFinished() {
    // True at exactly this phase, not from it onwards.
    return GameManager::getInstance()->getPlayerEntity().tutorial_phase == 10;
}

// Saves what the other methods have so far only set in the game manager.
void CommonService::onExecSceneTransition() {
    GameManager::getInstance()->savePlayerData();
}

// Keeps a single id, the last one passed in, even if it is lower than the one before.
void CommonService::updateInfoRead(int id) {
    GameManager* gm = GameManager::getInstance();
    PlayerEntity player = gm->getPlayerEntity();
    player.info_id_read_already = id;
    gm->setPlayerEntity(player);
}
