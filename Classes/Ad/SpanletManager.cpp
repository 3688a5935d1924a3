/*
 * Turns a downloaded archive into a list of campaigns that popups can show. getPopupInfo starts
 * the download, and its reply runs through readCatalogueArchive and parseCatalogue into a local
 * catalogue, which getAvailablePopupInfo then checks against two gates and a per-campaign filter.
 * The gates keep their state in the user defaults and change it as they are asked, so calling them
 * twice is not the same as calling them once. Success means that the catalogue could be used, not
 * that a campaign was added. The list, the app id and the callbacks live in the single instance,
 * and a sequence number ties a reply to the latest download.
 */
#include "Ad/SpanletManager.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <gorble/BuildSettings.h>
#include <picojson.h>

#include "Base/ApiCenter.h"
#include "Base/FileScramble.h"
#include "Base/JsonMember.h"
#include "Native/CommonNativeBridge.h"
#include "Utils/AppSettings.h"
#include "Utils/QVUtils.h"
#include "engine/base/Data.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/files/UserDefault.h"

using engine::network::HttpClient;
using engine::network::HttpResponse;

namespace {

constexpr const char* kCatalogueObject = "spanlet/prd/spanlet.json.encrypted.zip";
constexpr double kThisPlatform = 2.0;

// The tolerance is absolute and tiny, so this suits flags and markers such as 1, 2 or -9999 that
// are stored and read back unchanged. For results of longer arithmetic it would be too strict.
bool nearly(double a, double b) {
    return std::fabs(a - b) < DBL_EPSILON;
}

// A number, or a text that holds one whole (blanks around allowed); finite only.
bool readNumber(const picojson::value& value, double& out) {
    // The number is written to out before the finite check, so after a false result the caller
    // must not use out.
    if (value.is<double>()) {
        out = value.get<double>();
        return std::isfinite(out);
    }
    if (!value.is<std::string>()) return false;
    const std::string& text = value.get<std::string>();
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
    // otherwise reject a good number.
    errno = 0;
    const double parsed = std::strtod(begin, &end);
    // Three separate failures: no digits at all, a value outside the range of double, and the
    // words "inf" or "nan", which strtod accepts as numbers.
    if (end == begin || errno == ERANGE || !std::isfinite(parsed)) return false;
    while (*end == ' ' || *end == '\t') ++end;
    // For "12 " the loop above reaches the end and 12 is accepted; for "12px" it stops at 'p' and
    // the text is refused. The length comparison catches a NUL inside the string, where the C
    // functions would stop early and miss what follows.
    if (*end != '\0' || std::strlen(begin) != text.size()) return false;
    out = parsed;
    return true;
}

using jsonmember::member;

// An optional member may be missing; one that is there must be a text.
bool readText(const picojson::object& object, const char* key, std::string& out, bool optional = false) {
    const picojson::value* v = member(object, key);
    // A missing optional member leaves out as it was, so the field keeps its empty default.
    if (v == nullptr) return optional;
    if (!v->is<std::string>()) return false;
    out = v->get<std::string>();
    return true;
}

// Returns false in every case, so a caller can record the reason and leave in one statement. A
// null error pointer just drops the reason.
bool fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

bool parseApp(const picojson::value& value, SpanletManager::App& app, std::string* error) {
    if (!value.is<picojson::object>()) return fail(error, "an app entry is not an object");
    const picojson::object& o = value.get<picojson::object>();
    if (!readText(o, "_id", app.id)) return fail(error, "an app entry has no text \"_id\"");
    if (!readText(o, "package", app.package, true))
        return fail(error, "app " + app.id + ": \"package\" is not a text");
    // Bad or missing skip settings do not reject the entry, since only the entry of the running
    // app needs them. The && chain can stop after skipFirst was filled, so both numbers count only
    // when hasSkipSettings is true.
    const picojson::value* first = member(o, "skipFirst");
    const picojson::value* interval = member(o, "skipInterval");
    app.hasSkipSettings =
        first && interval && readNumber(*first, app.skipFirst) && readNumber(*interval, app.skipInterval);
    return true;
}

bool parseCampaign(const picojson::value& value, SpanletManager::Campaign& c, std::string* error) {
    if (!value.is<picojson::object>()) return fail(error, "a campaign entry is not an object");
    const picojson::object& o = value.get<picojson::object>();
    if (!readText(o, "_id", c.id)) return fail(error, "a campaign has no text \"_id\"");
    // The id is read first so that the later error messages can name the campaign.
    const std::string where = "campaign " + c.id + ": ";
    const picojson::value* dispatch = member(o, "dispatchApps");
    if (dispatch == nullptr || !dispatch->is<picojson::array>())
        return fail(error, where + "no array \"dispatchApps\"");
    // Elements of another kind are passed over without failing the campaign. If none is left, the
    // campaign targets no app and the filter drops it.
    for (const picojson::value& v : dispatch->get<picojson::array>())
        if (v.is<std::string>()) c.dispatchApps.push_back(v.get<std::string>());
    if (!readText(o, "title", c.title) || !readText(o, "text", c.text))
        return fail(error, where + "\"title\" or \"text\" missing or not a text");
    if (!readText(o, "buttonText", c.buttonText, true) || !readText(o, "buttonUrl", c.buttonUrl, true))
        return fail(error, where + "\"buttonText\" or \"buttonUrl\" is not a text");
    if (!readText(o, "startDate", c.startDate) || !readText(o, "endDate", c.endDate))
        return fail(error, where + "\"startDate\" or \"endDate\" missing or not a text");
    const picojson::value* setting = member(o, "setting");
    if (setting == nullptr || !readNumber(*setting, c.setting))
        return fail(error, where + "\"setting\" is not a number");
    const picojson::value* platforms = member(o, "platforms");
    if (platforms == nullptr || !platforms->is<picojson::array>())
        return fail(error, where + "no array \"platforms\"");
    // Only real JSON numbers count here: the text "2" is ignored, although "setting" and
    // "installedDisplay" accept numeric texts through readNumber.
    for (const picojson::value& v : platforms->get<picojson::array>())
        if (v.is<double>()) c.platforms.push_back(v.get<double>());
    const picojson::value* installed = member(o, "installedDisplay");
    if (installed == nullptr || !readNumber(*installed, c.installedDisplay))
        return fail(error, where + "\"installedDisplay\" is not a number");
    if (!readText(o, "targetId", c.targetId)) return fail(error, where + "no text \"targetId\"");
    return true;
}

}  // namespace

SpanletManager* SpanletManager::getInstance() {
    static SpanletManager* instance = new SpanletManager();  // lives for the whole run
    return instance;
}

SpanletManager::SpanletManager() = default;

std::string SpanletManager::getCatalogueUrl() {
    return AppSettings::getInstance()->getSpanletHost() + "/" + gorble::build::kSpanletBucket + "/" +
           kCatalogueObject;
}

void SpanletManager::getPopupInfo(const std::string& appId, std::function<void()> onSuccess,
                                  std::function<void()> onFailure) {
    appId_ = appId;
    onSuccess_ = std::move(onSuccess);
    onFailure_ = std::move(onFailure);
    // Each download gets its own number, and the reply compares it with the newest one. If a
    // second call raises sequence_ from 1 to 2, the reply carrying 1 is dropped. The callbacks of
    // the first call were already overwritten above, so they never run.
    const std::uint64_t sequence = ++sequence_;
    // Capturing this is sound because the instance is never deleted. The 0 leaves the client's
    // connect time-out alone, and true gives up the request at once, so there is no handle to
    // keep.
    ApiCenter::getInstance()->getData(
        getCatalogueUrl(),
        [this, sequence](HttpClient* client, HttpResponse* response) {
            if (sequence != sequence_) return;  // superseded by a later download
            onCompleteGettingPopupInfo(client, response);
        },
        0, true);
}

void SpanletManager::onCompleteGettingPopupInfo(HttpClient*, HttpResponse* response) {
    clearHttpRequest();
    if (response == nullptr || !response->isSucceed()) {
        engine::log("SpanletManager: catalogue request failed");
        onGettingDataFinished(kResultFailure);
        return;
    }
    // A reply with any HTTP status counts as a successful request, so a 404 page gets this far and
    // has to be turned away by its status.
    const long status = response->getResponseCode();
    if (status < 200 || status > 299) {
        engine::log("SpanletManager: catalogue request answered %ld", status);
        onGettingDataFinished(kResultFailure);
        return;
    }
    Catalogue catalogue;
    std::string error;
    if (!readCatalogueArchive(response->getResponseData(), catalogue, &error)) {
        engine::log("SpanletManager: catalogue not used: %s", error.c_str());
        onGettingDataFinished(kResultFailure);
        return;
    }
    // True also covers a closed gate, an app that is not listed and a filter that let nothing
    // through. A screen must therefore look at the list itself, not just at the success callback.
    onGettingDataFinished(getAvailablePopupInfo(catalogue.apps, catalogue.campaigns) ? kResultSuccess
                                                                                     : kResultFailure);
}

void SpanletManager::onGettingDataFinished(Result result) {
    // one-shot: a stray second report must not run a screen's callback again
    std::function<void()> onSuccess = std::move(onSuccess_);
    std::function<void()> onFailure = std::move(onFailure_);
    // A moved-from std::function has no specified content, so only the assignment makes it surely
    // empty. Clearing before the call also lets a callback start a new download: the callbacks it
    // sets are not wiped afterwards.
    onSuccess_ = nullptr;
    onFailure_ = nullptr;
    if (result == kResultSuccess) {
        if (onSuccess) onSuccess();
    } else if (onFailure) {
        onFailure();
    }
}

bool SpanletManager::readCatalogueArchive(const std::vector<char>& zipBytes, Catalogue& out,
                                          std::string* error) {
    if (zipBytes.empty()) return fail(error, "empty body");
    engine::Data entry;
    switch (FileScramble::readFirstEntryUnscrambled(zipBytes.data(), zipBytes.size(), entry)) {
        case FileScramble::ArchiveResult::NotZip:
            return fail(error, "not a zip archive");
        case FileScramble::ArchiveResult::NoEntry:
            return fail(error, "first entry unreadable");
        case FileScramble::ArchiveResult::Ok:
            break;
    }
    // The limit applies to the unpacked entry: exactly 4,194,304 bytes still pass, one more fails.
    if (entry.getSize() > kMaxCatalogueBytes) return fail(error, "catalogue entry too large");
    // the text ends at its first NUL, where parseCatalogue cuts it
    const char* bytes = reinterpret_cast<const char*>(entry.getBytes());
    // The length is given because the buffer need not end in a NUL, and a null buffer becomes an
    // empty text because a string must not be built from a null pointer.
    return parseCatalogue(bytes ? std::string(bytes, entry.getSize()) : std::string(), out, error);
}

bool SpanletManager::parseCatalogue(const std::string& json, Catalogue& out, std::string* error) {
    // Without a NUL, find returns npos and substr keeps the whole text.
    const std::string text = json.substr(0, json.find('\0'));
    picojson::value document;
    std::string parseError;
    auto end = engine::parseJson(document, text.begin(), text.end(), parseError);
    if (!parseError.empty()) return fail(error, "JSON: " + parseError);
    // Only white space may follow the document. The cast is needed because isspace is undefined
    // for negative char values, which bytes above 127 can be.
    if (std::any_of(end, text.end(), [](char ch) { return !std::isspace(static_cast<unsigned char>(ch)); }))
        return fail(error, "JSON: text after the document");
    if (!document.is<picojson::object>()) return fail(error, "the document is not an object");
    const picojson::object& root = document.get<picojson::object>();
    const picojson::value* apps = member(root, "apps");
    const picojson::value* campaigns = member(root, "campaigns");
    if (apps == nullptr || !apps->is<picojson::array>()) return fail(error, "no array \"apps\"");
    if (campaigns == nullptr || !campaigns->is<picojson::array>())
        return fail(error, "no array \"campaigns\"");
    // An empty "campaigns" array is accepted, as it just means there is nothing to promote.
    if (apps->get<picojson::array>().empty()) return fail(error, "\"apps\" is empty");

    // Filled locally and moved to out at the very end, so a failure halfway leaves out untouched.
    // One bad entry rejects the whole catalogue.
    Catalogue catalogue;
    for (const picojson::value& v : apps->get<picojson::array>()) {
        App app;
        if (!parseApp(v, app, error)) return false;
        catalogue.apps.push_back(std::move(app));
    }
    for (const picojson::value& v : campaigns->get<picojson::array>()) {
        Campaign campaign;
        if (!parseCampaign(v, campaign, error)) return false;
        catalogue.campaigns.push_back(std::move(campaign));
    }
    out = std::move(catalogue);
    return true;
}

bool SpanletManager::getAvailablePopupInfo(const std::vector<App>& apps,
                                           const std::vector<Campaign>& campaigns) {
    auto own = std::find_if(apps.begin(), apps.end(), [this](const App& a) { return a.id == appId_; });
    if (own == apps.end()) {
        engine::log("SpanletManager: app %s is not in the catalogue", appId_.c_str());
        return true;
    }
    if (!own->hasSkipSettings) {
        engine::log("SpanletManager: app %s has no numeric skip settings", appId_.c_str());
        return false;
    }
    // The order matters: while the first skip is still counting down, || stops before the interval
    // gate, so no display time is stored. A closed gate is a normal outcome and returns true with
    // the list unchanged.
    if (!isFinishedFirstSkip(*own) || !isFinishedInterval(*own)) return true;

    for (const Campaign& c : campaigns) {
        if (!isDispatchTarget(c.dispatchApps)) continue;
        if (!isDuringTime(c.startDate, c.endDate)) continue;
        if (!nearly(c.setting, 1.0)) continue;
        if (!isTargetOS(c.platforms)) continue;
        // Drops a campaign for an app the player already has, unless installedDisplay is 1. In
        // that case the installed check is not made at all.
        if (!parseAndGetInstalledDisplayParam(c) && isInstalledTargetApp(c.targetId, apps)) continue;
        // Compares with everything kept so far, including entries added earlier in this loop. When
        // an id occurs twice, the first one stays and its texts are not updated.
        const bool kept = std::any_of(infoList_.begin(), infoList_.end(),
                                      [&c](const SpanletInfo& info) { return info.id == c.id; });
        if (kept) continue;
        SpanletInfo info;
        info.id = c.id;
        info.title = c.title;
        info.text = c.text;
        info.buttonText = c.buttonText;
        info.buttonUrl = c.buttonUrl;
        info.startTime = convertDate(c.startDate);
        info.endTime = convertDate(c.endDate);
        infoList_.push_back(std::move(info));
    }
    // Latest end first puts the soonest-ending campaign at the back, where the popup queue takes
    // its next one. Changing this order changes the order of the popups. Equal end times keep the
    // order in which they were added.
    std::stable_sort(infoList_.begin(), infoList_.end(),
                     [](const SpanletInfo& a, const SpanletInfo& b) { return a.endTime > b.endTime; });
    return true;
}

bool SpanletManager::isFinishedFirstSkip(const App& app) {
    // With skipFirst 3 the calls see not set, 2, 1 and 0: the first three store 2, 1 and 0 and
    // fail, the fourth passes. The very first call fails whatever skipFirst is. Once the count is
    // 0 or less it is no longer changed, so the gate stays open.
    const double k = getPlayerData(kPlayerDataTypeSkipCount);
    if (nearly(k, kNotSet)) {
        setPlayerData(kPlayerDataTypeSkipCount, app.skipFirst - 1);
        return false;
    }
    if (k <= 0) return true;
    setPlayerData(kPlayerDataTypeSkipCount, k - 1);
    return false;
}

bool SpanletManager::isFinishedInterval(const App& app) {
    const double t = getPlayerData(kPlayerDataTypeLastDisplayedAt);
    const double now = static_cast<double>(QVUtils::TimeUtil::getNow());
    // With t = 1000 and skipInterval = 600, a call at 1599 fails and one at 1600 passes and stores
    // 1600. The time is stored as the gate opens, before the campaigns are filtered, so it marks
    // the passed check and not a popup on screen.
    if (nearly(t, kNotSet) || t + app.skipInterval <= now) {
        setPlayerData(kPlayerDataTypeLastDisplayedAt, now);
        return true;
    }
    return false;
}

bool SpanletManager::isDispatchTarget(const std::vector<std::string>& dispatchApps) const {
    return std::find(dispatchApps.begin(), dispatchApps.end(), appId_) != dispatchApps.end();
}

bool SpanletManager::isTargetOS(const std::vector<double>& platforms) {
    return std::any_of(platforms.begin(), platforms.end(), [](double p) { return nearly(p, kThisPlatform); });
}

bool SpanletManager::parseAndGetInstalledDisplayParam(const Campaign& campaign) {
    return nearly(campaign.installedDisplay, 1.0);
}

bool SpanletManager::isInstalledTargetApp(const std::string& targetId, const std::vector<App>& apps) const {
    auto target = std::find_if(apps.begin(), apps.end(), [&](const App& a) { return a.id == targetId; });
    // Answering "installed" makes the filter drop the campaign unless its installedDisplay is 1.
    if (target == apps.end()) return true;
    // A query that has been set replaces the native call completely.
    if (installedAppQuery_) return installedAppQuery_(target->package);
    return NativeExt::CommonNativeBridge::isInstalledApp(target->package.c_str());
}

long SpanletManager::convertDate(const std::string& date) {
    std::tm calendar{};
    // strptime reports where it stopped, and only null is treated as a failure, so text after the
    // minutes does not make the date invalid.
    if (strptime(date.c_str(), "%Y-%m-%d %H:%M", &calendar) == nullptr) return 0;
    // The zeroed struct would claim that daylight saving is off, which shifts a summer date by an
    // hour in zones that use it. -1 lets mktime decide.
    calendar.tm_isdst = -1;
    const std::time_t t = std::mktime(&calendar);
    return t == static_cast<std::time_t>(-1) ? 0 : static_cast<long>(t);
}

bool SpanletManager::isDuringTime(const std::string& startDate, const std::string& endDate) {
    const long now = QVUtils::TimeUtil::getNow();
    // Both ends are inclusive. An unreadable end date converts to 0, which lies before any
    // present-day clock value, so such a campaign is not shown.
    return convertDate(startDate) <= now && now <= convertDate(endDate);
}

// These names are the keys of values stored on the device. Renaming one makes its value read as
// never set, which restarts that gate.
std::string SpanletManager::getPlayerDataKey(PlayerDataType type) {
    switch (type) {
        case kPlayerDataTypeSkipCount:
            return "skip_count";
        case kPlayerDataTypeLastDisplayedAt:
            return "last_displayed_at";
    }
    return "";
}

double SpanletManager::getPlayerData(PlayerDataType type) const {
    const std::string key = getPlayerDataKey(type);
    // An unknown type reads as never set without touching the store, and setPlayerData ignores it
    // in the same way.
    if (key.empty()) return kNotSet;
    return engine::UserDefault::getInstance()->getDoubleForKey(key, kNotSet);
}

void SpanletManager::setPlayerData(PlayerDataType type, double value) {
    const std::string key = getPlayerDataKey(type);
    if (key.empty()) return;
    engine::UserDefault* store = engine::UserDefault::getInstance();
    store->setDoubleForKey(key, value);
    // Flushed on every write so that a count or time survives if the app is ended soon afterwards.
    store->flush();
}

void SpanletManager::clearHttpRequest() {
    if (request_ == nullptr) return;
    request_->setResponseCallback(nullptr);
    request_->release();
    request_ = nullptr;
}
