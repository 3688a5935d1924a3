// The cross-promotion catalogue: gates over successive starts, the campaign filter, ordering and
// the kept list, and every way a download can go wrong, against the loopback stand-in server.
#include "Ad/SpanletManager.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <picojson.h>

#include <gorble/BuildSettings.h>

#include "Base/ApiCenterTestServer.h"
#include "MasterData.h"
#include "StandinServer.h"
#include "Utils/AppSettings.h"
#include "Utils/QVUtils.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/files/FileUtils.h"
#include "engine/files/UserDefault.h"
#include "engine/jni/JniHelper.h"
#include "engine/jni/TestJvm.h"
#include "engine/network/HttpClient.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using engine::UserDefault;

namespace {

// The own id is the one passed to getPopupInfo as the running app. The other id is the default
// target of a campaign, and the catalogue maps it to kOtherPackage, the name that the
// installed-app query is asked about.
constexpr const char* kOwnId = "aaaaaaaaaaaaaaaaaaaaaaaa";
constexpr const char* kOtherId = "bbbbbbbbbbbbbbbbbbbbbbbb";
constexpr const char* kOtherPackage = "jp.example.other";

// 2026-01-01 12:00:00 in JST (the tests' fixed zone).
constexpr long kNow = 1767236400;

// One campaign as JSON, with keys that tests override (an empty override removes the key).
struct CampaignJson {
    // The id is plain text that json() puts in quotes. The other fields hold raw JSON with their
    // own quotes, so a test can change the type as well as the value: "\"1\"" is a text and "1" is
    // a number. Left as they are, the defaults describe a campaign that passes the whole filter at
    // kNow.
    std::string id = "c1";
    std::string dispatch = std::string("[\"") + kOwnId + "\"]";
    std::string start = "\"2025-12-31 00:00\"";
    std::string end = "\"2026-01-02 00:00\"";
    std::string setting = "\"1\"";
    std::string platforms = "[1,2]";
    std::string installed = "0";
    std::string target = std::string("\"") + kOtherId + "\"";
    std::string buttonText = "\"見る\"";
    std::string buttonUrl = "\"https://example.com/app\"";

    std::string json() const {
        std::string s = "{\"_id\":\"" + id + "\",\"title\":\"T " + id + "\",\"text\":\"本文 " + id + "\"";
        auto add = [&s](const char* key, const std::string& v) {
            // An empty field leaves its key out of the object altogether. An empty JSON list has
            // to be given as "[]", which keeps the key.
            if (!v.empty()) s += std::string(",\"") + key + "\":" + v;
        };
        add("dispatchApps", dispatch);
        add("startDate", start);
        add("endDate", end);
        add("setting", setting);
        add("platforms", platforms);
        add("installedDisplay", installed);
        add("targetId", target);
        add("buttonText", buttonText);
        add("buttonUrl", buttonUrl);
        return s + "}";
    }
};

// Both skip settings are written as JSON texts, so values such as "2.5", "abc" or "1e999" reach
// the code that turns text into numbers.
std::string appJson(const std::string& id, const std::string& package, const std::string& skipFirst,
                    const std::string& skipInterval) {
    return "{\"_id\":\"" + id + "\",\"package\":\"" + package + "\",\"skipFirst\":\"" + skipFirst +
           "\",\"skipInterval\":\"" + skipInterval + "\"}";
}

// The skip settings given here go to the own app only. The other app carries 9 and 9, so taking
// the wrong entry would show in the store: a first start would leave a skip count of 8 where
// skipFirst "0" has to leave -1.
std::string catalogueJson(const std::vector<CampaignJson>& campaigns, const std::string& skipFirst = "0",
                          const std::string& skipInterval = "0") {
    std::string s = "{\"apps\":[" + appJson(kOwnId, "jp.example.own", skipFirst, skipInterval) + "," +
                    appJson(kOtherId, kOtherPackage, "9", "9") + "],\"campaigns\":[";
    // The comma stands in front of each campaign but the first, so an empty list gives "[]" and no
    // stray comma.
    for (std::size_t i = 0; i < campaigns.size(); ++i) s += (i ? "," : "") + campaigns[i].json();
    return s + "]}";
}

// XOR with one fixed byte undoes itself, so text scrambled here becomes readable again when the
// reader applies the same byte.
std::string scrambled(std::string s) {
    for (char& c : s) c = static_cast<char>(static_cast<std::uint8_t>(c) ^ gorble::build::kFileScrambleByte);
    return s;
}

std::vector<char> bytesOf(const std::string& s) {
    return std::vector<char>(s.begin(), s.end());
}

// The ids keep the order of the list, so one comparison checks order, membership and duplicates
// together.
std::vector<std::string> ids(const std::vector<SpanletInfo>& list) {
    std::vector<std::string> out;
    for (const SpanletInfo& i : list) out.push_back(i.id);
    return out;
}

class SpanletManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Catalogue dates carry no zone, so the zone must be fixed before any of them is
        // converted. In the POSIX form the sign is reversed: "JST-9" means nine hours ahead of
        // UTC.
        setenv("TZ", "JST-9", 1);
        tzset();
        ASSERT_TRUE(tempDir_.ok());
        dir_ = tempDir_.path().substr(0, tempDir_.path().size() - 1);  // no trailing "/"
        engine::FileUtils::getInstance()->setWritablePath(dir_ + "/writable");
        // The preferences object is dropped after the writable path has changed, so that the next
        // use starts from this test's own folder and not from values held since an earlier test.
        UserDefault::destroyInstance();

        now_ = kNow;
        // The clock reads now_ at each call, so a test moves time by assigning to that member. It
        // captures the fixture, which is why TearDown has to replace it.
        QVUtils::TimeUtil::setDeviceClock([this] { return now_; });
        // The game clock is the device clock plus this difference, so 0 makes the two agree until
        // a test changes it.
        QVUtils::TimeUtil::_diffTimeFromServer = 0;

        manager()->setInfoList({});
        // The query looks in installed_ when it is called, so a test can change the set after
        // set-up. Like the clock, it must be removed before the fixture goes away.
        manager()->setInstalledAppQuery(
            [this](const std::string& package) { return installed_.count(package) > 0; });
        engine::network::HttpClient::destroyInstance();
    }

    void TearDown() override {
        // The order matters: first the server and the client stop, so nothing new arrives, then
        // the callbacks still queued for the main thread are thrown away. Those callbacks can
        // refer to local variables of a test that has already ended.
        server_.reset();
        engine::network::HttpClient::destroyInstance();
        engine::MainThreadQueue::instance().clear();
        manager()->setInfoList({});
        manager()->setInstalledAppQuery(nullptr);
        AppSettings::getInstance()->resetToDefaults();
        QVUtils::TimeUtil::setDeviceClock({});
        UserDefault::destroyInstance();
        engine::FileUtils::getInstance()->reset();
    }

    static SpanletManager* manager() { return SpanletManager::getInstance(); }

    // Parses the catalogue and runs the gates and the filter on it, as a download does.
    bool evaluate(const std::string& json) {
        SpanletManager::Catalogue catalogue;
        std::string error;
        // A catalogue passed to this helper is meant to be well formed, so a parse error fails the
        // test. The returned value is the answer of the gates and the filter alone.
        EXPECT_TRUE(SpanletManager::parseCatalogue(json, catalogue, &error)) << error;
        return manager()->getAvailablePopupInfo(catalogue.apps, catalogue.campaigns);
    }

    // Own id set as getPopupInfo sets it, without a download.
    void setOwnId(const std::string& id) {
        manager()->getPopupInfo(id, nullptr, nullptr);
        engine::network::HttpClient::destroyInstance();  // drops that request's reply
        // A reply may already have been queued for the main thread when the client was destroyed.
        // Clearing the queue keeps it from running in a later part of the test.
        engine::MainThreadQueue::instance().clear();
    }

    double stored(SpanletManager::PlayerDataType type) { return manager()->getPlayerData(type); }

    // A stand-in server whose data folder holds the master groups and this catalogue.
    void startServer(const std::string& catalogue, int hangSeconds = 3) {
        // Each of the other groups gets an empty JSON object as its file, and only the spanlet
        // file has content that these tests look at.
        fs::create_directories(dir_ + "/data");
        for (const char* g : {"version", "install_app", "parameter", "word", "story", "banner"})
            std::ofstream(dir_ + "/data/" + g + ".json") << "{}";
        std::ofstream(dir_ + "/data/spanlet.json") << catalogue;
        standin::Options options;
        options.storeDir = dir_ + "/store";
        options.dataDir = dir_ + "/data";
        options.hangSeconds = hangSeconds;
        server_ = std::make_unique<standin::Server>(options);
        ASSERT_GT(server_->start(), 0) << server_->error();
        // The base address is read only once the server has started, so the host setting comes
        // last. Each call replaces the server held before and points the manager at the new one.
        AppSettings::getInstance()->setSpanletHost(server_->baseUrl());
    }

    // Starts a download and waits (bounded) until one of its callbacks ran. "success",
    // "failure", or "" when none ran in time; a second call of either shows as "twice".
    std::string download(double seconds = 10.0) {
        int successes = 0, failures = 0;
        manager()->getPopupInfo(
            kOwnId, [&] { ++successes; }, [&] { ++failures; });
        bool done = apitest::pumpUntil([&] { return successes + failures > 0; }, seconds);
        // The wait ends with the first callback. This extra run gives a wrongly repeated callback
        // the chance to be counted, which is then reported as "twice".
        engine::MainThreadQueue::instance().runPending();
        if (!done) return "";
        if (successes + failures > 1) return "twice";
        return successes ? "success" : "failure";
    }

    // Members are destroyed in reverse order, so a server that is still held goes before the
    // folder that it serves and stores its files in.
    testsupport::TempDir tempDir_{"gorble-spanlet"};
    std::string dir_;
    long now_ = kNow;
    std::set<std::string> installed_;
    std::unique_ptr<standin::Server> server_;
};

}  // namespace

TEST_F(SpanletManagerTest, PlayerDataKeysAndUnsetValue) {
    EXPECT_EQ(SpanletManager::getPlayerDataKey(SpanletManager::kPlayerDataTypeSkipCount), "skip_count");
    EXPECT_EQ(SpanletManager::getPlayerDataKey(SpanletManager::kPlayerDataTypeLastDisplayedAt),
              "last_displayed_at");
    // A type outside the known ones has an empty key and is not mapped to one of the two real
    // keys.
    EXPECT_EQ(SpanletManager::getPlayerDataKey(static_cast<SpanletManager::PlayerDataType>(7)), "");
    // The test's folder is new, so nothing has been stored yet, and -9999 is what reading an unset
    // value gives.
    EXPECT_DOUBLE_EQ(stored(SpanletManager::kPlayerDataTypeSkipCount), -9999.0);
    EXPECT_DOUBLE_EQ(stored(SpanletManager::kPlayerDataTypeLastDisplayedAt), -9999.0);
}

TEST_F(SpanletManagerTest, CatalogueUrlIsTheBucketObjectOnTheSpanletHost) {
    AppSettings::getInstance()->setSpanletHost("https://cdn.example.com");
    EXPECT_EQ(SpanletManager::getCatalogueUrl(), std::string("https://cdn.example.com/") +
                                                     gorble::build::kSpanletBucket +
                                                     "/spanlet/prd/spanlet.json.encrypted.zip");
}

// Successive app starts: which pass the gates and what the store holds after each.
TEST_F(SpanletManagerTest, FirstSkipAndIntervalGatesOverSuccessiveStarts) {
    struct Step {
        long clock;        // device clock of this start
        bool shows;        // the campaign is kept
        double skipCount;  // stored after the start
        double lastShown;  // stored after the start
    };
    struct Case {
        const char* name;
        const char* skipFirst;
        const char* skipInterval;
        std::vector<Step> steps;
    };
    const double unset = -9999;
    // With nothing stored, a start takes skipFirst, lowers it by one and shows nothing, which is
    // why 0 also costs one start and leaves -1. Later starts lower the count while it is above
    // zero: 3 gives 2, 1, 0 and then passes; 2.5 gives 1.5, 0.5, -0.5 and then passes. The
    // interval is inclusive: after a pass at kNow + 10, a day's interval is still closed at kNow +
    // 86409 and open at kNow + 86410.
    const Case cases[] = {
        {"skipFirst 0: only the first start is skipped",
         "0",
         "0",
         {{kNow, false, -1, unset}, {kNow, true, -1, kNow}, {kNow + 1, true, -1, kNow + 1}}},
        {"skipFirst 1", "1", "0", {{kNow, false, 0, unset}, {kNow, true, 0, kNow}}},
        {"skipFirst 3: three starts skipped, then the interval decides",
         "3",
         "0",
         {{kNow, false, 2, unset},
          {kNow, false, 1, unset},
          {kNow, false, 0, unset},
          {kNow, true, 0, kNow},
          {kNow, true, 0, kNow}}},
        {"skipInterval one day: at most once a day from the last pass",
         "0",
         "86400",
         {{kNow, false, -1, unset},
          {kNow + 10, true, -1, kNow + 10},
          {kNow + 3600, false, -1, kNow + 10},
          {kNow + 86409, false, -1, kNow + 10},
          {kNow + 86410, true, -1, kNow + 86410},
          {kNow + 86411, false, -1, kNow + 86410}}},
        {"numeric texts with a fraction",
         "2.5",
         "0.5",
         {{kNow, false, 1.5, unset},
          {kNow, false, 0.5, unset},
          {kNow, false, -0.5, unset},
          {kNow, true, -0.5, kNow}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both values are removed and the removal is flushed, because the object is dropped and
        // read back from the file after each start. Each case thus begins as a first run.
        UserDefault::getInstance()->deleteValueForKey("skip_count");
        UserDefault::getInstance()->deleteValueForKey("last_displayed_at");
        UserDefault::getInstance()->flush();
        setOwnId(kOwnId);
        int n = 0;
        for (const Step& step : c.steps) {
            SCOPED_TRACE("start " + std::to_string(++n));
            now_ = step.clock;
            // The kept list survives from one evaluation to the next, so it is emptied to let its
            // size tell what this start alone has added.
            manager()->setInfoList({});
            // the campaign runs a year around the clock so only the gates decide
            CampaignJson campaign;
            campaign.start = "\"2025-06-01 00:00\"";
            campaign.end = "\"2027-06-01 00:00\"";
            // A closed gate is a normal outcome, so the result is true for skipped starts too;
            // only the list and the store tell them apart.
            EXPECT_TRUE(evaluate(catalogueJson({campaign}, c.skipFirst, c.skipInterval)));
            EXPECT_EQ(manager()->getInfoList().size(), step.shows ? 1u : 0u);
            // read back from the file, as the next run would
            UserDefault::destroyInstance();
            EXPECT_DOUBLE_EQ(stored(SpanletManager::kPlayerDataTypeSkipCount), step.skipCount);
            EXPECT_DOUBLE_EQ(stored(SpanletManager::kPlayerDataTypeLastDisplayedAt), step.lastShown);
        }
    }
}

TEST_F(SpanletManagerTest, IntervalGateUsesTheGameClock) {
    setOwnId(kOwnId);
    // A stored count of 0 is past the skip gate, which leaves the interval as the only thing that
    // decides here.
    UserDefault::getInstance()->setDoubleForKey("skip_count", 0);
    UserDefault::getInstance()->setDoubleForKey("last_displayed_at", kNow - 100);
    QVUtils::TimeUtil::_diffTimeFromServer = 50;
    // The game clock reads kNow + 50, which is 150 seconds after the last showing at kNow - 100.
    // That is short of 200, so the stored time must stay as it was.
    EXPECT_TRUE(evaluate(catalogueJson({}, "0", "200")));
    EXPECT_DOUBLE_EQ(stored(SpanletManager::kPlayerDataTypeLastDisplayedAt), kNow - 100);
    QVUtils::TimeUtil::_diffTimeFromServer = 100;
    // Now the distance is exactly 200 and the gate opens. The stored time is the game clock, kNow
    // + 100, and not the device clock, and it is written although the catalogue holds no campaign
    // at all.
    EXPECT_TRUE(evaluate(catalogueJson({}, "0", "200")));
    EXPECT_DOUBLE_EQ(stored(SpanletManager::kPlayerDataTypeLastDisplayedAt), kNow + 100);
}

// One catalogue per row with a single campaign; the gates are open.
TEST_F(SpanletManagerTest, CampaignFilter) {
    struct Case {
        const char* name;
        CampaignJson campaign;
        bool targetInstalled;
        bool kept;
    };
    // Copies the passing default campaign and applies one change to it, so a row shows just what
    // makes its outcome differ.
    auto with = [](auto change) {
        CampaignJson c;
        change(c);
        return c;
    };
    // Both ends of the running period are inclusive to the minute. The platform list must contain
    // 2, and 2.0 counts as the same number. Numbers and numeric texts are treated alike for
    // setting and installedDisplay. An end date that is text but cannot be converted drops only
    // its campaign and does not fail the catalogue.
    const Case cases[] = {
        {"a campaign for this app, running, active, for this platform", CampaignJson{}, false, true},
        {"not dispatched to this app",
         with([](CampaignJson& c) { c.dispatch = std::string("[\"") + kOtherId + "\"]"; }), false, false},
        {"dispatched to several apps",
         with([](CampaignJson& c) { c.dispatch = std::string("[\"x\",\"") + kOwnId + "\"]"; }), false, true},
        {"dispatch list with a non-text element",
         with([](CampaignJson& c) { c.dispatch = std::string("[5,\"") + kOwnId + "\"]"; }), false, true},
        {"setting \"0\"", with([](CampaignJson& c) { c.setting = "\"0\""; }), false, false},
        {"setting \"2\"", with([](CampaignJson& c) { c.setting = "\"2\""; }), false, false},
        {"setting as the number 1", with([](CampaignJson& c) { c.setting = "1"; }), false, true},
        {"starts after now", with([](CampaignJson& c) { c.start = "\"2026-01-01 12:01\""; }), false, false},
        {"starts exactly now", with([](CampaignJson& c) { c.start = "\"2026-01-01 12:00\""; }), false, true},
        {"ended before now", with([](CampaignJson& c) { c.end = "\"2026-01-01 11:59\""; }), false, false},
        {"ends exactly now", with([](CampaignJson& c) { c.end = "\"2026-01-01 12:00\""; }), false, true},
        {"an end date that does not parse", with([](CampaignJson& c) { c.end = "\"2026/01/02\""; }), false,
         false},
        {"other platforms only", with([](CampaignJson& c) { c.platforms = "[1]"; }), false, false},
        {"no platforms", with([](CampaignJson& c) { c.platforms = "[]"; }), false, false},
        {"platform 2.0", with([](CampaignJson& c) { c.platforms = "[2.0]"; }), false, true},
        {"target installed, installedDisplay 0", CampaignJson{}, true, false},
        {"target installed, installedDisplay \"0\"", with([](CampaignJson& c) { c.installed = "\"0\""; }),
         true, false},
        {"target installed, installedDisplay 1", with([](CampaignJson& c) { c.installed = "1"; }), true,
         true},
        {"target installed, installedDisplay \"1\"", with([](CampaignJson& c) { c.installed = "\"1\""; }),
         true, true},
        {"target not installed, installedDisplay 0", CampaignJson{}, false, true},
        {"unknown target, installedDisplay 0",
         with([](CampaignJson& c) { c.target = "\"cccccccccccccccccccccccc\""; }), false, false},
        {"unknown target, installedDisplay 1", with([](CampaignJson& c) {
             // This id is not among the listed apps, so there is no package to ask about. Such a
             // campaign is kept only when installedDisplay is 1, where an installed target would
             // not matter either.
             c.target = "\"cccccccccccccccccccccccc\"";
             c.installed = "1";
         }),
         false, true},
        {"no button text or address", with([](CampaignJson& c) {
             // Leaving out both button keys is allowed; a campaign without them is still kept.
             c.buttonText = "";
             c.buttonUrl = "";
         }),
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The count of 0 is past the skip gate and -9999 means never shown. Both are written for
        // each row, because a row that passes the gates stores its own time.
        UserDefault::getInstance()->setDoubleForKey("skip_count", 0);
        UserDefault::getInstance()->setDoubleForKey("last_displayed_at", -9999);
        installed_.clear();
        if (c.targetInstalled) installed_.insert(kOtherPackage);
        setOwnId(kOwnId);
        manager()->setInfoList({});
        // A campaign that the filter drops is not an error, so the result stays true in every row
        // and only the size of the list differs.
        EXPECT_TRUE(evaluate(catalogueJson({c.campaign})));
        EXPECT_EQ(manager()->getInfoList().size(), c.kept ? 1u : 0u);
    }
}

TEST_F(SpanletManagerTest, KeptCampaignCarriesItsTextsAndTimes) {
    UserDefault::getInstance()->setDoubleForKey("skip_count", 0);
    setOwnId(kOwnId);
    CampaignJson with;
    CampaignJson without;
    without.id = "c2";
    without.buttonText = "";
    without.buttonUrl = "";
    // The end is one day later than that of c1, so c2 comes first in the list and c1 is found at
    // index 1 below.
    without.end = "\"2026-01-03 00:00\"";
    ASSERT_TRUE(evaluate(catalogueJson({with, without})));
    const std::vector<SpanletInfo> list = manager()->getInfoList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].id, "c1");
    EXPECT_EQ(list[1].title, "T c1");
    EXPECT_EQ(list[1].text, "本文 c1");
    EXPECT_EQ(list[1].buttonText, "見る");
    EXPECT_EQ(list[1].buttonUrl, "https://example.com/app");
    // Noon on January 1 less 36 hours is midnight at the start of December 31, so these two lines
    // also check that dates are read in the fixed zone.
    EXPECT_EQ(list[1].startTime, kNow - 36 * 3600);  // 2025-12-31 00:00 JST
    EXPECT_EQ(list[1].endTime, kNow + 12 * 3600);    // 2026-01-02 00:00 JST
    EXPECT_EQ(list[0].id, "c2");
    // Missing button keys become empty strings, the same value that a campaign with an empty
    // button text would have.
    EXPECT_EQ(list[0].buttonText, "");
    EXPECT_EQ(list[0].buttonUrl, "");
}

TEST_F(SpanletManagerTest, OrderedByEndTimeLatestFirstAcrossDownloads) {
    UserDefault::getInstance()->setDoubleForKey("skip_count", 0);
    setOwnId(kOwnId);
    auto campaign = [](const char* id, const char* end) {
        CampaignJson c;
        c.id = id;
        c.end = std::string("\"") + end + "\"";
        return c;
    };
    SpanletInfo earlier;  // kept from before, ends between the new ones
    earlier.id = "kept";
    // The end is converted by the manager's own function, so it is comparable with the ends read
    // from the catalogue.
    earlier.endTime = SpanletManager::convertDate("2026-01-05 00:00");
    manager()->setInfoList({earlier});
    ASSERT_TRUE(evaluate(catalogueJson({campaign("a", "2026-01-02 00:00"), campaign("b", "2026-02-01 00:00"),
                                        campaign("c", "2026-01-10 00:00")})));
    // Old and new entries are sorted together by their ends: b on February 1, c on January 10, the
    // kept one on January 5 and a on January 2.
    EXPECT_EQ(ids(manager()->getInfoList()), (std::vector<std::string>{"b", "c", "kept", "a"}));

    // a second download appends what is new and keeps everything kept, each campaign once
    ASSERT_TRUE(
        evaluate(catalogueJson({campaign("a", "2026-01-02 00:00"), campaign("d", "2026-01-03 00:00")})));
    // The entry d ends on January 3 and so falls between the kept one and a. The campaign a is
    // offered a second time and must not appear twice.
    EXPECT_EQ(ids(manager()->getInfoList()), (std::vector<std::string>{"b", "c", "kept", "d", "a"}));

    // a download whose gate fails adds nothing and keeps the list
    UserDefault::getInstance()->setDoubleForKey("skip_count", 5);
    ASSERT_TRUE(evaluate(catalogueJson({campaign("e", "2026-03-01 00:00")})));
    EXPECT_EQ(ids(manager()->getInfoList()), (std::vector<std::string>{"b", "c", "kept", "d", "a"}));
}

TEST_F(SpanletManagerTest, OwnAppMissingOrWithoutSkipSettings) {
    const std::string campaigns = "\"campaigns\":[" + CampaignJson{}.json() + "]";
    struct Case {
        const char* name;
        std::string apps;
        bool result;
    };
    // An own app that is not listed means there is nothing to do, and the result is true. An own
    // app with unusable skip settings is a failure: the key is missing, the text is no number,
    // "1e999" overflows to infinity, or as in "3x" only the beginning is a number.
    const Case cases[] = {
        {"own app not listed: nothing stored, nothing added, not a failure",
         "[" + appJson(kOtherId, kOtherPackage, "0", "0") + "]", true},
        {"own app without skipFirst",
         std::string("[{\"_id\":\"") + kOwnId + "\",\"package\":\"p\",\"skipInterval\":\"0\"}]", false},
        {"own app with a skipFirst that is not a number", "[" + appJson(kOwnId, "p", "abc", "0") + "]",
         false},
        {"own app with an infinite skipInterval", "[" + appJson(kOwnId, "p", "0", "1e999") + "]", false},
        {"own app with a number followed by text", "[" + appJson(kOwnId, "p", "3x", "0") + "]", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setOwnId(kOwnId);
        manager()->setInfoList({});
        EXPECT_EQ(evaluate("{\"apps\":" + c.apps + "," + campaigns + "}"), c.result);
        EXPECT_TRUE(manager()->getInfoList().empty());
        // An empty list alone would prove little, since a first start is skipped anyway. That skip
        // would store a count, so the missing key shows that the evaluation stopped before the
        // gates.
        EXPECT_FALSE(UserDefault::getInstance()->hasKey("skip_count"));
        EXPECT_FALSE(UserDefault::getInstance()->hasKey("last_displayed_at"));
    }
}

TEST_F(SpanletManagerTest, MalformedCataloguesAreRefused) {
    // The app entry around the campaign is valid, so the refusal can only come from the one field
    // that was changed.
    auto campaignWith = [](auto change) {
        CampaignJson c;
        change(c);
        return "{\"apps\":[" + appJson(kOwnId, "p", "0", "0") + "],\"campaigns\":[" + c.json() + "]}";
    };
    struct Case {
        const char* name;
        std::string json;
    };
    const Case cases[] = {
        {"empty text", ""},
        {"not JSON", "{\"apps\":["},
        {"text after the document", catalogueJson({}) + " x"},
        {"a top-level array", "[]"},
        {"no apps", "{\"campaigns\":[]}"},
        {"apps not an array", "{\"apps\":{},\"campaigns\":[]}"},
        {"apps empty", "{\"apps\":[],\"campaigns\":[]}"},
        {"no campaigns", "{\"apps\":[" + appJson(kOwnId, "p", "0", "0") + "]}"},
        {"an app entry that is not an object", "{\"apps\":[3],\"campaigns\":[]}"},
        {"an app without an id", "{\"apps\":[{\"package\":\"p\"}],\"campaigns\":[]}"},
        {"an app id that is a number", "{\"apps\":[{\"_id\":5}],\"campaigns\":[]}"},
        {"a campaign that is not an object",
         "{\"apps\":[" + appJson(kOwnId, "p", "0", "0") + "],\"campaigns\":[\"x\"]}"},
        {"a campaign without dispatchApps", campaignWith([](CampaignJson& c) { c.dispatch = ""; })},
        {"dispatchApps not an array", campaignWith([](CampaignJson& c) { c.dispatch = "\"x\""; })},
        {"a campaign without a start date", campaignWith([](CampaignJson& c) { c.start = ""; })},
        {"an end date that is a number", campaignWith([](CampaignJson& c) { c.end = "20260102"; })},
        {"a setting that is not a number", campaignWith([](CampaignJson& c) { c.setting = "\"on\""; })},
        {"no setting", campaignWith([](CampaignJson& c) { c.setting = ""; })},
        {"platforms not an array", campaignWith([](CampaignJson& c) { c.platforms = "2"; })},
        {"installedDisplay that is not a number",
         campaignWith([](CampaignJson& c) { c.installed = "\"yes\""; })},
        {"installedDisplay true", campaignWith([](CampaignJson& c) { c.installed = "true"; })},
        {"no targetId", campaignWith([](CampaignJson& c) { c.target = ""; })},
        {"a button text that is a number", campaignWith([](CampaignJson& c) { c.buttonText = "1"; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpanletManager::Catalogue catalogue;
        std::string error;
        // One bad entry refuses the whole catalogue, and the reason has to be given in the error
        // text. The type is what counts at this stage: a date given as a number is refused here,
        // while a date text in the wrong form passes parsing and is dropped later by the filter.
        EXPECT_FALSE(SpanletManager::parseCatalogue(c.json, catalogue, &error));
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(SpanletManagerTest, CatalogueIsReadUpToTheFirstNul) {
    const std::string json = catalogueJson({CampaignJson{}});
    SpanletManager::Catalogue catalogue;
    std::string error;
    // The length of 8 is needed because the added text begins with a NUL; without it the string
    // would end at once and nothing would be added. The text is scrambled before it is zipped, so
    // the reader has to unzip, unscramble and then cut at the NUL, in that order.
    const std::string zip = standin::makeZip("spanlet.json", scrambled(json + std::string("\0garbage", 8)));
    ASSERT_TRUE(SpanletManager::readCatalogueArchive(bytesOf(zip), catalogue, &error)) << error;
    ASSERT_EQ(catalogue.campaigns.size(), 1u);
    EXPECT_EQ(catalogue.campaigns[0].id, "c1");
    EXPECT_EQ(catalogue.apps.size(), 2u);
}

// Replies handed to the reply handler: what the callbacks see, the list and the store after.
TEST_F(SpanletManagerTest, FailedRepliesReportFailureAndKeepWhatWasKept) {
    // This catalogue is valid in itself, so the rows built from it fail only through their status,
    // the cut-off zip or the missing scrambling.
    const std::string good = catalogueJson({CampaignJson{}});
    struct Case {
        const char* name;
        bool succeed;
        long status;
        std::string body;
    };
    const Case cases[] = {
        {"no connection", false, -1, ""},
        {"an empty body", true, 200, ""},
        {"an HTML page", true, 200, "<html><body>Service Unavailable</body></html>"},
        {"a good zip with status 404", true, 404, standin::makeZip("a.json", scrambled(good))},
        {"a good zip with status 500", true, 500, standin::makeZip("a.json", scrambled(good))},
        {"a cut-off zip", true, 200, standin::makeZip("a.json", scrambled(good)).substr(0, 40)},
        {"an entry left plain", true, 200, standin::makeZip("a.json", good)},
        {"bad JSON", true, 200, standin::makeZip("a.json", scrambled("{\"apps\":[1,"))},
        {"a top-level array", true, 200, standin::makeZip("a.json", scrambled("[1,2]"))},
        {"no apps", true, 200, standin::makeZip("a.json", scrambled("{\"apps\":[],\"campaigns\":[]}"))},
    };
    SpanletInfo kept;
    kept.id = "kept";
    // The end lies far in the past, so finding this entry again also shows that a failed reply
    // does not clear expired campaigns out of the list.
    kept.endTime = 42;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager()->setInfoList({kept});
        int successes = 0, failures = 0;
        // This call arms the two callbacks. The real request is dropped right after it, so the
        // reply built by hand below is the only one that can set them off.
        manager()->getPopupInfo(
            kOwnId, [&] { ++successes; }, [&] { ++failures; });
        engine::network::HttpClient::destroyInstance();  // the sent request never answers
        auto* request = new engine::network::HttpRequest();
        auto* response = new engine::network::HttpResponse(request);
        // The test gives up its own reference to the request once the response has been built from
        // it, and releases the response only after the handler has returned.
        request->release();
        response->setSucceed(c.succeed);
        response->setResponseCode(c.status);
        response->setResponseData(bytesOf(c.body));
        manager()->onCompleteGettingPopupInfo(nullptr, response);
        response->release();
        EXPECT_EQ(successes, 0);
        EXPECT_EQ(failures, 1);
        EXPECT_EQ(ids(manager()->getInfoList()), std::vector<std::string>{"kept"});
        // A failed reply must not use up one of the skipped starts, so no count may be stored.
        EXPECT_FALSE(UserDefault::getInstance()->hasKey("skip_count"));
        // a stray second report runs nothing of this download again
        manager()->onGettingDataFinished(SpanletManager::kResultFailure);
        EXPECT_EQ(failures, 1);
    }
}

TEST_F(SpanletManagerTest, DownloadFromTheStandInKeepsThePassingCampaigns) {
    CampaignJson shown;
    CampaignJson later;
    later.id = "c2";
    later.end = "\"2026-01-04 00:00\"";
    CampaignJson elsewhere;
    elsewhere.id = "c3";
    // The key is present with an empty list. That is well formed, but the campaign is dispatched
    // to no app and is filtered out.
    elsewhere.dispatch = "[]";
    startServer(catalogueJson({shown, later, elsewhere}));
    // Without a stored count this would be a first start, and the gate would leave the list empty.
    UserDefault::getInstance()->setDoubleForKey("skip_count", 0);

    EXPECT_EQ(download(), "success");
    EXPECT_EQ(ids(manager()->getInfoList()), (std::vector<std::string>{"c2", "c1"}));
    EXPECT_DOUBLE_EQ(stored(SpanletManager::kPlayerDataTypeLastDisplayedAt), kNow);
    EXPECT_EQ(manager()->getAppId(), kOwnId);
    // The count of requests is tied to the exact object path, so it checks both the address and
    // that one download makes one request.
    EXPECT_EQ(server_->hits(std::string("/") + gorble::build::kSpanletBucket +
                            "/spanlet/prd/spanlet.json.encrypted.zip"),
              1);
}

TEST_F(SpanletManagerTest, FirstDownloadOfARunIsSkippedButSucceeds) {
    startServer(catalogueJson({CampaignJson{}}, "1", "0"));
    EXPECT_EQ(download(), "success");
    // With skipFirst "1" the first start lowers the count to 0 and shows nothing, but the download
    // itself has worked and reports success. The second start finds 0 and passes.
    EXPECT_TRUE(manager()->getInfoList().empty());
    EXPECT_DOUBLE_EQ(stored(SpanletManager::kPlayerDataTypeSkipCount), 0);
    EXPECT_EQ(download(), "success");
    EXPECT_EQ(manager()->getInfoList().size(), 1u);
}

TEST_F(SpanletManagerTest, StandInFailureSwitchesReachTheFailureCallback) {
    // The route is shorter than the path of the object, so the failure is set for what lies below
    // it, the catalogue included.
    const std::string route = std::string("/") + gorble::build::kSpanletBucket + "/spanlet";
    for (const char* mode : {"500", "html", "truncate", "scramble", "hang"}) {
        SCOPED_TRACE(mode);
        // The server hangs for 2 seconds while the client is told below to wait 1 second for data,
        // so in the "hang" mode the client gives up first.
        startServer(catalogueJson({CampaignJson{}}), 2);
        server_->setFailure(route, standin::parseFailMode(mode));
        // The client is destroyed at the end of each round, so the short timeout has to be set
        // again on the new one.
        engine::network::HttpClient::getInstance()->setTimeoutForRead(1);
        SpanletInfo kept;
        kept.id = "kept";
        manager()->setInfoList({kept});
        UserDefault::getInstance()->setDoubleForKey("skip_count", 0);
        EXPECT_EQ(download(15.0), "failure");
        EXPECT_EQ(ids(manager()->getInfoList()), std::vector<std::string>{"kept"});
        // The skip count is 0, so a catalogue that got through would have stored a time. The
        // missing key shows that none of these replies reached the gates.
        EXPECT_FALSE(UserDefault::getInstance()->hasKey("last_displayed_at"));
        server_.reset();
        engine::network::HttpClient::destroyInstance();
    }
}

TEST_F(SpanletManagerTest, UnreachableHostReachesTheFailureCallback) {
    startServer(catalogueJson({}));
    // The address has to be copied while the server exists, because it contains the port that
    // nobody listens on afterwards.
    const std::string url = server_->baseUrl();
    server_.reset();  // nothing listens there now
    AppSettings::getInstance()->setSpanletHost(url);
    EXPECT_EQ(download(), "failure");
}

TEST_F(SpanletManagerTest, ASupersededDownloadIsIgnored) {
    startServer(catalogueJson({CampaignJson{}}));
    UserDefault::getInstance()->setDoubleForKey("skip_count", 0);
    int first = 0;
    // Both callbacks raise the same counter, so any report from the replaced download, good or
    // bad, would be seen.
    manager()->getPopupInfo(
        kOwnId, [&] { ++first; }, [&] { ++first; });
    // a second start-up screen asks again before the first reply arrives
    // replies come in sending order, so the first one has been handed over (and ignored) too
    EXPECT_EQ(download(), "success");
    EXPECT_EQ(first, 0);
    // Only the second reply was evaluated. The value of the first counter says that the first
    // download reported nothing, and the list holds the campaign once.
    EXPECT_EQ(manager()->getInfoList().size(), 1u);
}

// Without a query of its own the manager asks the Java side (the stand-in in the embedded VM).
TEST_F(SpanletManagerTest, InstalledTargetIsAskedOfTheJavaSide) {
    ASSERT_TRUE(testjvm::start());
    testjvm::reset();
    // Removing the query installed by SetUp makes the manager fall back to the Java call, which is
    // what this test is about.
    manager()->setInstalledAppQuery(nullptr);
    setOwnId(kOwnId);
    for (bool installed : {true, false}) {
        SCOPED_TRACE(installed ? "installed" : "not installed");
        engine::jni::JniHelper::callStaticVoidMethod(testjvm::kActivity, "setInstalledApp",
                                                     "(Ljava/lang/String;Z)V", kOtherPackage, installed);
        // The first round passes the gates and stores its time, so both values are put back to let
        // the second round through as well.
        UserDefault::getInstance()->setDoubleForKey("skip_count", 0);
        UserDefault::getInstance()->deleteValueForKey("last_displayed_at");
        manager()->setInfoList({});
        EXPECT_TRUE(evaluate(catalogueJson({CampaignJson{}})));
        EXPECT_EQ(manager()->getInfoList().size(), installed ? 0u : 1u);
        // The recorded call holds the package name, which shows that the target id was first
        // looked up among the apps of the catalogue.
        EXPECT_EQ(testjvm::lastCall("isInstalledApp"), std::string("isInstalledApp|") + kOtherPackage);
    }
    testjvm::reset();
}

// The stand-in's own sample catalogue, with the build's app id and today's dates.
TEST_F(SpanletManagerTest, SampleCatalogueOfTheStandIn) {
    // The sample's dates follow the current day, so the fixed time of the other tests would not
    // fit. The clock is set to the real time once and then stands still for both starts.
    now_ = static_cast<long>(std::time(nullptr));
    standin::Options options;
    options.storeDir = dir_ + "/store";
    server_ = std::make_unique<standin::Server>(options);  // sample-data folder
    ASSERT_GT(server_->start(), 0) << server_->error();
    AppSettings::getInstance()->setSpanletHost(server_->baseUrl());
    int successes = 0;
    int start = 0;
    for (std::size_t expected : {0u, 3u}) {  // its own entry skips the first start
        manager()->getPopupInfo(
            gorble::build::kSpanletAppId, [&] { ++successes; }, nullptr);
        ++start;
        // No failure callback is given, so a failed download shows up as a wait that runs out. The
        // counter must equal the number of starts, which makes each round wait for its own reply.
        ASSERT_TRUE(apitest::pumpUntil([&] { return successes == start; }));
        EXPECT_EQ(manager()->getInfoList().size(), expected);
    }
    // the three running campaigns for this platform, the latest end first
    std::vector<std::string> ids;
    // The local variable hides the ids() helper of the same name, so the ids are gathered by hand.
    for (const auto& info : manager()->getInfoList()) ids.push_back(info.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"c0a1", "c0a4", "c0a3"}));
}
