#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <picojson.h>

#include "Base/SceneVane.h"
#include "DataModel/DAO/ColumnType.h"
#include "DataModel/DAO/DatabaseProtocol.h"
#include "DataModel/Entity/VersionInfoEntity.h"
#include "engine/base/WeakRef.h"

class CSLoading;
struct sqlite3;

namespace engine {
class Sprite;
namespace network {
class HttpClient;
class HttpResponse;
}  // namespace network
}  // namespace engine

// The master-data groups: one downloaded file each.
enum kMasterType : std::int32_t {
    kMasterTypeVersion = 0,
    kMasterTypeInstallApp = 1,
    kMasterTypeParameter = 2,
    kMasterTypeWord = 3,
    kMasterTypeStory = 4,
    kMasterTypeBanner = 5,
};
constexpr int kMasterTypeCount = 6;

// The file name of a group ("version", ..., "banner"); "" outside 0..5.
const char* masterFileName(kMasterType group);

// Converts one downloaded document into texts, checking everything that later becomes part
// of a table: a document is accepted only when it parses and every table of the group is
// there with a valid structure and rows of the structure's width.
class ParseCenter {
public:
    // Longest column list, and deepest JSON nesting, a document may have.
    static constexpr int kMaxColumns = 256;
    static constexpr int kMaxDepth = 32;

    struct Table {
        DatabaseProtocol* access = nullptr;
        std::string path;  // the database file of that access object
    };

    // The tables of the group, by name; empty for a value outside 0..5.
    explicit ParseCenter(kMasterType group);

    // Parses and checks the document. True when it was accepted; false leaves the result map
    // empty, with the reason in getError().
    bool dataParse(const char* data, int length);

    // One structure element ({"num": N, "key_0": ..., "key_N-1": ...}) to its texts; false
    // when "num" is not a whole number 1..kMaxColumns or a key is missing or not a string.
    static bool parseStructureData(const picojson::value& element, std::vector<std::string>& out);
    // One row element to texts in column order: a number is written with six decimals, a
    // string is taken as it is; false when a column's key is missing or holds anything else.
    static bool parseInsertData(const TextRows& structure, const picojson::value& element,
                                std::vector<std::string>& out);
    // Logs every text of every row.
    static void debug(const TextRows& rows);

    const std::map<std::string, Table>& getTableMap() const { return tables_; }
    // T + "Structure": names, then types; T + "Detail": the data rows.
    const std::map<std::string, TextRows>& getResultMap() const { return results_; }
    const std::string& getError() const { return error_; }

private:
    bool fail(const std::string& reason);

    kMasterType group_;
    std::map<std::string, Table> tables_;
    std::map<std::string, TextRows> results_;
    std::string error_;
};

template <typename T>
class DataCenter;

// The table-access sequence for one table: initParam, dropTable, createTable,
// insertParseData, in this order.
template <>
class DataCenter<DatabaseProtocol*> {
public:
    // True when every step succeeded. A name missing from the results gives an empty list,
    // which the access object refuses as a structure (then nothing is dropped).
    static bool dataRegister(DatabaseProtocol* table, const std::string& tableName,
                             const std::map<std::string, TextRows>& results);
};

// Result of importing one downloaded body.
enum class MasterImportResult {
    Imported,     // every table of the group replaced
    NotZip,       // empty body, not a zip archive or an unreadable first entry
    BadDocument,  // the entry is not an acceptable document (JSON, structure, rows)
    StoreFailed,  // the database refused a step; every table of the group was kept
};

// The import of one group's downloaded file: unzip the first entry, unscramble, parse and
// check, then drop, create and fill every table of the group. Each table runs in a
// transaction of its own inside one transaction for the group, so either every table of the
// group is replaced or none is.
class MasterDataImport {
public:
    // Runs inside the group's transaction once every table is filled, on its connection; false
    // rolls the whole group back.
    using Bookkeeping = std::function<bool(sqlite3* db)>;

    static MasterImportResult importBody(const char* data, std::size_t size, kMasterType group,
                                         const Bookkeeping& bookkeeping = nullptr);
    // The tables of a parsed document, in ascending order of name.
    static bool registerAll(const ParseCenter& parsed, const Bookkeeping& bookkeeping = nullptr);
};

// What the start-up screen does of the master data, apart from drawing: which groups to fetch
// and in which order, the version checks, the import of each reply, offline start and the
// failure message. The screen hands it the game's hooks; tests drive it without a display.
//
// Only a reply with status 200 whose whole group imported counts as a finished download; it
// alone advances the group's stored version. Any other outcome is a failed download.
class LogoSceneFlow {
public:
    static constexpr const char* kFailText = "データの読み込みに失敗しました\nアプリを再起動してください";
    static constexpr const char* kFailTitle = "エラー";

    // The screen the start-up moves on to.
    enum class NextScreen { Terms, GivingFood };

    struct Hooks {
        // The app version changed since the last start; empty: the common service's check.
        std::function<bool()> checkVersionUp;
        // Replaces initData() once the downloads are over (offline: given up, stored tables
        // used); empty: initData() runs.
        std::function<void(bool offline)> initData;
        // The cross-promotion catalogue's download; it calls `done` when it has ended either
        // way. Empty: there is no catalogue and the start-up moves on at once.
        std::function<void(std::function<void()> done)> fetchCatalogue;
        // Builds and enters the next screen.
        std::function<void(NextScreen)> moveScene;
    };

    explicit LogoSceneFlow(Hooks hooks);
    ~LogoSceneFlow();
    LogoSceneFlow(const LogoSceneFlow&) = delete;
    LogoSceneFlow& operator=(const LogoSceneFlow&) = delete;

    // Step 1: with the game manager already initialised (after a data transfer) straight to
    // initData(false); otherwise the version group's download.
    void start();

    void requestMasterDownload(kMasterType group);
    void onCompleteRequestMaster(engine::network::HttpClient* client,
                                 engine::network::HttpResponse* response);
    void onCompleteRequest(engine::network::HttpClient* client, engine::network::HttpResponse* response);
    void nextMasterDL();
    bool checkMasterVersion(kMasterType group);
    bool isNeedMasterDataUpdate(kMasterType group) const;
    void failDownloadMasterData();
    // Imports a successful reply's body; true when the whole group was stored.
    bool onParse(engine::network::HttpResponse* response, kMasterType group);
    // After the downloads: marks master data as stored, initialises the game manager, keeps
    // the app versions, sets the offline flag, asks for the server time and then the
    // catalogue, and moves on when the catalogue has ended.
    void initData(bool offline);
    // Chooses the next screen (terms for a new player, else feeding), with its side effects:
    // the foods for the time away once the tutorial is done, the music, the first costumes.
    // The id is not looked at; the first call alone acts.
    void onMoveScene(long id);

    // The group's file URL for this device's language.
    static std::string masterUrl(kMasterType group);

    const VersionInfoEntity& getVersionInfoEntity() const { return serverVersion_; }
    void setVersionInfoEntity(const VersionInfoEntity& v) { serverVersion_ = v; }
    bool isFinished(kMasterType group) const;
    kMasterType getGroupUnderWay() const { return underWay_; }
    // True once the flow has given up for good (the failure message is up).
    bool isStuck() const { return stuck_; }
    bool hasHandedOver() const { return handedOver_; }
    // True while the server time has been asked and not answered.
    bool isWaitingForServerTime() const { return waitingForTime_; }
    bool hasMovedOn() const { return movedOn_; }

private:
    void handOver(bool offline);
    // A group after `group` that this start-up would still download.
    bool isLaterGroupDue(kMasterType group) const;
    // The player row's part of an import, stored with the group's tables: the group's version
    // and, once no later group is due, the downloaded flag and the app version the data was
    // stored for.
    bool storeImportBookkeeping(sqlite3* db, kMasterType group);
    bool isReplyUsable(engine::network::HttpResponse* response) const;
    void showFailBox();

    Hooks hooks_;
    kMasterType underWay_ = kMasterTypeVersion;
    std::array<bool, kMasterTypeCount> finished_{};
    VersionInfoEntity serverVersion_;
    bool stuck_ = false;
    bool handedOver_ = false;
    bool failBoxShown_ = false;
    bool waitingForTime_ = false;
    bool movedOn_ = false;
    engine::LifeToken life_;  // replies arriving after destruction are dropped
};

// The first screen of every start: the splash over the loading animation while the master data
// is brought up to date, then the game is initialised, the cross-promotion catalogue is fetched
// and the start-up moves on through the white cut (LogoSceneFlow). On Japanese devices it also
// creates the ad network's bottom banner. It sits inside a plain holder scene.
class LogoScene : public SceneVane {
public:
    // Builds the screen of a next-screen choice; null while that screen does not exist yet
    // (the move is then only logged). Main thread only.
    using ScreenFactory = std::function<engine::Scene*(LogoSceneFlow::NextScreen)>;
    static void setScreenFactory(ScreenFactory factory);

    // A plain holder scene with a new start-up screen as its only child; null on failure.
    static engine::Scene* createScene();
    // Allocates, sets up and autoreleases a start-up screen; null when the set-up fails.
    static LogoScene* create();

    LogoScene();
    ~LogoScene() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void initUI() override;
    void onMoveScene(long sceneId) override;

    virtual VersionInfoEntity getVersionInfoEntity() const { return flow_->getVersionInfoEntity(); }
    virtual void setVersionInfoEntity(VersionInfoEntity v) { flow_->setVersionInfoEntity(v); }

    // Starts nothing on this platform.
    void initAdSettingsAfterDataInit();

    LogoSceneFlow* getFlow() const { return flow_.get(); }
    engine::Sprite* getSplashSprite() const { return splash_; }
    // Null when the loading layer could not be built (no packaged scene file).
    CSLoading* getLoading() const { return loading_; }

private:
    std::unique_ptr<LogoSceneFlow> flow_;
    engine::Sprite* splash_ = nullptr;  // a child of the screen
    CSLoading* loading_ = nullptr;      // a child of the wrap node
};
