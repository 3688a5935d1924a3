#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Ad/SpanletInfo.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"

// The cross-promotion catalogue: downloads "spanlet/prd/spanlet.json.encrypted.zip" (a zip whose
// first entry is the scrambled JSON catalogue), decides whether this app may show promotions this
// time (a first-skip count and a minimum interval kept in the user defaults) and keeps the
// campaigns meant for this app and platform, latest end time first. The kept list is only
// appended to (a campaign already kept is not added twice) and lives for the whole run.
// One instance, never freed. Main thread only.
class SpanletManager {
public:
    enum Result : int { kResultSuccess = 0, kResultFailure = 1 };
    enum PlayerDataType : int { kPlayerDataTypeSkipCount = 0, kPlayerDataTypeLastDisplayedAt = 1 };

    // Largest unpacked catalogue accepted; a larger one fails the download.
    static constexpr std::size_t kMaxCatalogueBytes = 4u * 1024u * 1024u;

    // User-default value of a key that was never set.
    static constexpr double kNotSet = -9999.0;

    // An app entry of the catalogue. skipFirst / skipInterval are read only when they hold a
    // finite number (hasSkipSettings).
    struct App {
        std::string id;
        std::string package;      // Android package name; "" when absent
        double skipFirst = 0;     // showing opportunities skipped before the first one
        double skipInterval = 0;  // seconds between showings
        bool hasSkipSettings = false;
    };
    // A campaign entry; the keys the filter reads.
    struct Campaign {
        std::string id, title, text, buttonText, buttonUrl;
        std::vector<std::string> dispatchApps;
        std::string startDate, endDate;  // "%Y-%m-%d %H:%M", device-local time
        double setting = 0;              // active at 1
        std::vector<double> platforms;   // 2 is this platform
        double installedDisplay = 0;     // 1: shown even when the target app is installed
        std::string targetId;
    };
    struct Catalogue {
        std::vector<App> apps;
        std::vector<Campaign> campaigns;
    };

    // Whether an app of that package is installed. Empty: the Java side answers
    // (CommonNativeBridge::isInstalledApp).
    using InstalledAppQuery = std::function<bool(const std::string& package)>;

    static SpanletManager* getInstance();
    virtual ~SpanletManager() = default;

    virtual std::vector<SpanletInfo> getInfoList() const { return infoList_; }
    virtual void setInfoList(std::vector<SpanletInfo> list) { infoList_ = std::move(list); }

    // Keeps the app id and both callbacks (one of them runs once, on the main thread, when this
    // download has ended) and sends the GET without a connect time-out of its own. A download
    // still under way is superseded: its reply is ignored.
    void getPopupInfo(const std::string& appId, std::function<void()> onSuccess,
                      std::function<void()> onFailure);
    // The catalogue's address: spanlet host (AppSettings) + "/" + bucket + "/spanlet/prd/...".
    static std::string getCatalogueUrl();

    // The reply: a failed request, an HTTP status other than 2xx, a body that is not a zip, an
    // unreadable first entry, an entry that is not the catalogue (bad JSON, wrong members or
    // kinds, no apps, own entry without numeric skip settings) -> failure, nothing stored, the
    // list unchanged. Otherwise the gates and the filter run and success is reported.
    void onCompleteGettingPopupInfo(engine::network::HttpClient* client,
                                    engine::network::HttpResponse* response);
    // Runs the success (kResultSuccess) or the failure callback, when set; each download's
    // callbacks run at most once.
    void onGettingDataFinished(Result result);

    // Unscrambles the zip's first entry and reads the catalogue from it. False (with a reason)
    // for anything but a zip whose first entry holds a valid catalogue.
    static bool readCatalogueArchive(const std::vector<char>& zipBytes, Catalogue& out, std::string* error);
    // The catalogue from JSON text (up to its first NUL). False (with a reason) when the text is
    // not an object with arrays "apps" (not empty) and "campaigns" whose entries carry what
    // the filter reads, with the right kinds (numbers may be given as numeric texts).
    static bool parseCatalogue(const std::string& json, Catalogue& out, std::string* error);

    // The gates, then the campaigns that pass, appended to the list, which is then sorted by
    // end time, latest first. No own app entry: nothing stored, nothing added, true. An own
    // entry without numeric skip settings: nothing stored, nothing added, false.
    bool getAvailablePopupInfo(const std::vector<App>& apps, const std::vector<Campaign>& campaigns);
    // k = "skip_count": never set -> store skipFirst - 1 and fail; k <= 0 -> pass; otherwise
    // store k - 1 and fail. Stores are flushed at once.
    bool isFinishedFirstSkip(const App& app);
    // t = "last_displayed_at": never set or t + skipInterval <= now (game clock) -> store now
    // and pass; otherwise fail.
    bool isFinishedInterval(const App& app);
    bool isDispatchTarget(const std::vector<std::string>& dispatchApps) const;
    static bool isTargetOS(const std::vector<double>& platforms);
    static bool parseAndGetInstalledDisplayParam(const Campaign& campaign);
    // Installed according to the query; a target missing from the apps counts as installed
    // (its package cannot be asked for), so only campaigns shown either way keep it.
    bool isInstalledTargetApp(const std::string& targetId, const std::vector<App>& apps) const;
    // "%Y-%m-%d %H:%M" as device-local time (daylight saving from the zone's rules); 0 when it
    // does not parse.
    static long convertDate(const std::string& date);
    // start <= now <= end, now the game clock.
    static bool isDuringTime(const std::string& startDate, const std::string& endDate);

    // "skip_count", "last_displayed_at"; "" for other values.
    static std::string getPlayerDataKey(PlayerDataType type);
    // The user-default double of the key; kNotSet when absent.
    double getPlayerData(PlayerDataType type) const;

    // Detaches and releases a held request (none is held in practice).
    void clearHttpRequest();

    void setInstalledAppQuery(InstalledAppQuery query) { installedAppQuery_ = std::move(query); }
    const std::string& getAppId() const { return appId_; }

protected:
    SpanletManager();

private:
    void setPlayerData(PlayerDataType type, double value);

    engine::network::HttpRequest* request_ = nullptr;
    std::function<void()> onSuccess_;
    std::function<void()> onFailure_;
    std::string appId_;
    std::vector<SpanletInfo> infoList_;
    InstalledAppQuery installedAppQuery_;
    std::uint64_t sequence_ = 0;  // of the download whose reply counts
};
