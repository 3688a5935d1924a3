/*
 * Runs the start-up: it brings the stored master data up to date and then moves to the terms or
 * the feeding screen. LogoScene draws the loading layer and splash and starts LogoSceneFlow, which
 * fetches the version table first and then, one at a time, the groups that are due.
 * MasterDataImport unpacks each reply, ParseCenter checks it and turns it into text rows, and
 * DataCenter writes them, with the player's version numbers in the same transaction. A failed
 * download either ends in a message box or continues offline on the stored data. Latches in the
 * flow keep late replies and repeated calls from moving on twice.
 */
#include "Scene/LogoScene.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>
#include <new>
#include <set>
#include <utility>

#include <gorble/BuildSettings.h>
#include <nend/NendModule.h>

#include "Ad/SpanletManager.h"
#include "Base/ApiCenter.h"
#include "Base/FileScramble.h"
#include "Base/SoundManager.h"
#include "Base/TransitionQV.h"
#include "Csb/CSLoading.h"
#include "DataModel/DAO/CellText.h"
#include "DataModel/DAO/DatabaseScope.h"
#include "DataModel/DAO/SqliteSupport.h"
#include "DataModel/Entity/AllEntities.h"
#include "Manager/GameManager.h"
#include "Native/AdNativeBridge.h"
#include "Native/CommonNativeBridge.h"
#include "Scene/SceneFactory.h"
#include "Service/CommonService.h"
#include "Service/CostumeService.h"
#include "Service/GivingFoodService.h"
#include "Service/TutorialService.h"
#include "Utils/AppSettings.h"
#include "Utils/QVServerTimeUtil.h"
#include "engine/base/Data.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/device/MessageBox.h"
#include "engine/render/Sprite.h"
#include "engine/scene/ActionInterval.h"
#include "engine/scene/Director.h"

namespace {

constexpr const char* kLogoSource = "jni/../../../Classes/Scene/LogoScene";

// The line is a fixed number supplied by the caller, not __LINE__, so it identifies the message
// rather than a current position in the source.
void errorLine(const char* function, int line) {
    engine::androidLog(engine::LogPriority::Error, "engine", "%s function:%s line:%d", kLogoSource, function,
                       line);
}

// The database path is stored beside the DAO because registerAll must compare the paths before it
// opens a transaction.
template <typename E>
ParseCenter::Table tableOf() {
    SqliteDAOTmpl<E>* dao = SqliteDAOTmpl<E>::getInstance();
    return {dao, dao->getDBPath()};
}

// The lambda takes an unsigned char because std::tolower is undefined for negative values, which a
// plain char above 127 may have.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Deepest nesting of arrays and objects, strings skipped; stops counting past `limit`.
int nestingDepth(const char* data, int length, int limit) {
    // For [{"a":[1]}] the result is 3. Brackets inside strings do not count, and an escaped quote
    // does not end a string.
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (int i = 0; i < length; ++i) {
        const char c = data[i];
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            // One level past the limit is enough for the caller to refuse, so the rest of a
            // hostile or huge text need not be read.
            if (deepest > limit) return deepest;
        } else if (c == ']' || c == '}') {
            // Unbalanced brackets are not judged here; the JSON parser deals with syntax.
            --depth;
        }
    }
    return deepest;
}

// Structure and data elements both carry their columns as key_0, key_1 and so on, so the index is
// what ties a value to its column.
std::string keyName(int i) {
    return "key_" + std::to_string(i);
}

}  // namespace

// The name becomes part of the download address in masterUrl. A value outside the listed groups
// gives an empty string.
const char* masterFileName(kMasterType group) {
    switch (group) {
        case kMasterTypeVersion:
            return "version";
        case kMasterTypeInstallApp:
            return "install_app";
        case kMasterTypeParameter:
            return "parameter";
        case kMasterTypeWord:
            return "word";
        case kMasterTypeStory:
            return "story";
        case kMasterTypeBanner:
            return "banner";
    }
    return "";
}

// ------------------------------------------------------------------------------ ParseCenter

ParseCenter::ParseCenter(kMasterType group) : group_(group) {
    // Each name registered here is both the member that dataParse demands in the document and the
    // table name that registerAll writes. Adding a line therefore makes that table mandatory: a
    // document without it is refused as a whole.
    switch (group) {
        case kMasterTypeVersion:
            tables_["version_info"] = tableOf<VersionInfoEntity>();
            break;
        case kMasterTypeInstallApp:
            tables_["application"] = tableOf<ApplicationEntity>();
            break;
        case kMasterTypeParameter:
            tables_["grade"] = tableOf<GradeEntity>();
            tables_["food"] = tableOf<FoodEntity>();
            tables_["food_unlock_condition"] = tableOf<FoodUnlockConditionEntity>();
            tables_["giving_food_parameter"] = tableOf<GivingFoodParameterEntity>();
            tables_["mog"] = tableOf<MogEntity>();
            tables_["digest_parameter"] = tableOf<DigestParameterEntity>();
            tables_["costume"] = tableOf<CostumeEntity>();
            tables_["gacha"] = tableOf<GachaEntity>();
            tables_["system"] = tableOf<SystemEntity>();
            tables_["ranking"] = tableOf<RankingEntity>();
            tables_["reward"] = tableOf<RewardEntity>();
            tables_["video_count_condition"] = tableOf<VideoCountConditionEntity>();
            break;
        case kMasterTypeWord:
            tables_["stage_name"] = tableOf<StageNameEntity>();
            tables_["food_name"] = tableOf<FoodNameEntity>();
            tables_["costume_name"] = tableOf<CostumeNameEntity>();
            tables_["chara_talk_eat"] = tableOf<CharaTalkEatEntity>();
            tables_["chara_talk_random"] = tableOf<CharaTalkRandomEntity>();
            tables_["system_word"] = tableOf<SystemWordEntity>();
            tables_["tutorial"] = tableOf<TutorialEntity>();
            break;
        case kMasterTypeStory:
            tables_["story_detail"] = tableOf<StoryDetailEntity>();
            tables_["speaker"] = tableOf<SpeakerEntity>();
            break;
        case kMasterTypeBanner:
            tables_["banner_image"] = tableOf<BannerImageEntity>();
            tables_["banner_info"] = tableOf<BannerInfoEntity>();
            break;
    }
}

// Returns false so that a check can refuse and leave in one statement. The results are emptied, so
// a caller never finds rows from a refused document.
bool ParseCenter::fail(const std::string& reason) {
    results_.clear();
    error_ = reason;
    engine::log("master data refused [%d] : %s", static_cast<int>(group_), reason.c_str());
    return false;
}

// Reads one structure element: {"num":2,"key_0":"id","key_1":"name"} gives the list id, name. On
// failure the list may be half filled, which does no harm because dataParse then drops the
// document.
bool ParseCenter::parseStructureData(const picojson::value& element, std::vector<std::string>& out) {
    out.clear();
    if (!element.is<picojson::object>()) return false;
    const picojson::object& object = element.get<picojson::object>();
    auto num = object.find("num");
    if (num == object.end() || !num->second.is<double>()) return false;
    const double count = num->second.get<double>();
    // Written as a negated range so that NaN is refused too. The range is settled before the cast
    // to int, and the floor test turns away counts such as 2.5.
    if (!(count >= 1 && count <= kMaxColumns) || std::floor(count) != count) return false;
    const int n = static_cast<int>(count);
    for (int i = 0; i < n; ++i) {
        auto it = object.find(keyName(i));
        if (it == object.end() || !it->second.is<std::string>()) return false;
        out.push_back(it->second.get<std::string>());
    }
    return true;
}

bool ParseCenter::parseInsertData(const TextRows& structure, const picojson::value& element,
                                  std::vector<std::string>& out) {
    // The row follows the order of the structure, not of the object. Additional members are
    // ignored, while a missing column refuses the row.
    out.clear();
    if (structure.size() != 2 || !element.is<picojson::object>()) return false;
    const picojson::object& object = element.get<picojson::object>();
    const std::size_t columns = structure[0].size();
    out.reserve(columns);
    for (std::size_t i = 0; i < columns; ++i) {
        auto it = object.find(keyName(static_cast<int>(i)));
        if (it == object.end()) return false;
        // TEXT or not, a number becomes its "%lf" text and a string stays as it is
        if (it->second.is<double>()) {
            // A 3 is stored as 3.000000, and digits past the sixth decimal are rounded away.
            out.push_back(CellText::fixed6(it->second.get<double>()));
        } else if (it->second.is<std::string>()) {
            out.push_back(it->second.get<std::string>());
        } else {
            // Null, booleans and nested values have no text form here and refuse the row.
            return false;
        }
    }
    return true;
}

void ParseCenter::debug(const TextRows& rows) {
    for (const auto& row : rows)
        for (const auto& text : row) engine::log("childDic:%s", text.c_str());
}

bool ParseCenter::dataParse(const char* data, int length) {
    results_.clear();
    error_.clear();
    if (!data || length <= 0) return fail("empty document");
    // The depth is measured on the raw text, so that an overly nested document is turned away
    // before the parser descends into it.
    if (nestingDepth(data, length, kMaxDepth) > kMaxDepth) return fail("nested too deep");
    picojson::value document;
    std::string parseError;
    engine::parseJson(document, data, data + length, parseError);
    if (!parseError.empty()) {
        engine::log("error");
        return fail("JSON: " + parseError);
    }
    if (!document.is<picojson::object>()) return fail("not an object");
    const picojson::object& top = document.get<picojson::object>();

    // Rows collect in a local map and are moved to results_ only after the last table has passed,
    // so the outcome is the whole group or nothing. Tables in the document that are not registered
    // are never looked at.
    std::map<std::string, TextRows> results;
    for (const auto& entry : tables_) {
        const std::string& name = entry.first;
        auto member = top.find(name);
        if (member == top.end()) return fail("missing table " + name);
        if (!member->second.is<picojson::array>()) return fail("table " + name + " is not an array");
        const picojson::array& elements = member->second.get<picojson::array>();
        // Element 0 holds the column names, element 1 their types, and the rows start at element
        // 2. Exactly two elements are therefore valid and mean an empty table.
        if (elements.size() < 2) return fail("table " + name + " lacks its structure");

        TextRows structure(2);
        if (!parseStructureData(elements[0], structure[0]) || !parseStructureData(elements[1], structure[1]))
            return fail("table " + name + ": bad structure");
        // Names and types are paired by index, so both lists must have the same length.
        if (structure[0].size() != structure[1].size())
            return fail("table " + name + ": names and types differ");
        std::set<std::string> seen;
        for (std::size_t i = 0; i < structure[0].size(); ++i) {
            // Column names become part of the SQL text, where they cannot be bound as parameters,
            // so only plain identifiers pass.
            if (!SqliteSupport::isIdentifier(structure[0][i]))
                return fail("table " + name + ": unsafe column name");
            // SQLite compares column names without regard to case, so Id and id would clash when
            // the table is created.
            if (!seen.insert(lower(structure[0][i])).second)
                return fail("table " + name + ": repeated column");
            if (!SqliteSupport::isAcceptedTypeText(structure[1][i]))
                return fail("table " + name + ": unknown column type");
        }

        TextRows detail;
        detail.reserve(elements.size() - 2);
        for (std::size_t i = 2; i < elements.size(); ++i) {
            std::vector<std::string> row;
            // The number in the message counts data rows from 0, so the third element of the array
            // is row 0.
            if (!parseInsertData(structure, elements[i], row))
                return fail("table " + name + ": bad row " + std::to_string(i - 2));
            detail.push_back(std::move(row));
        }
        // The two suffixes are the keys that dataRegister looks up: the table food is stored as
        // foodStructure and foodDetail.
        results[name + "Structure"] = std::move(structure);
        results[name + "Detail"] = std::move(detail);
    }
    results_ = std::move(results);
    return true;
}

// ------------------------------------------------------------------------------- DataCenter

bool DataCenter<DatabaseProtocol*>::dataRegister(DatabaseProtocol* table, const std::string& tableName,
                                                 const std::map<std::string, TextRows>& results) {
    // A missing entry is passed on as an empty list instead of stopping here, so the table object
    // itself gives the verdict.
    if (!table) return false;
    static const TextRows kNone;
    auto structure = results.find(tableName + "Structure");
    auto detail = results.find(tableName + "Detail");
    table->initParam(tableName, structure != results.end() ? structure->second : kNone);
    // a refused structure makes the next three refuse too, so the stored table stays
    const int dropped = table->dropTable();
    const int created = table->createTable();
    const int filled = table->insertParseData(detail != results.end() ? detail->second : kNone);
    // The three steps run even if an early one fails, and their results are judged together. The
    // stored table survives a failure only because registerAll then leaves without committing its
    // scopes.
    return dropped == 0 && created == 0 && filled == 0;
}

// ------------------------------------------------------------------------ MasterDataImport

bool MasterDataImport::registerAll(const ParseCenter& parsed, const Bookkeeping& bookkeeping) {
    // Replaces every table of the group in one transaction, so a reader finds either the old group
    // or the new one. No tables, a path that differs or a failed step gives false.
    const auto& tables = parsed.getTableMap();
    if (tables.empty()) return false;
    const std::string& path = tables.begin()->second.path;
    for (const auto& entry : tables) {
        // one file for the group, or the group transaction would not cover every table
        if (entry.second.path != path) {
            engine::log("master data tables in different files");
            return false;
        }
    }
    // This outer scope spans the group, and each table has a scope of its own inside it. Their
    // commits become final only with the commit at the end.
    DatabaseScope group(path);
    if (!group.isOpen()) return false;
    for (const auto& entry : tables) {
        DatabaseScope table(path);
        if (!table.isOpen()) return false;
        if (!DataCenter<DatabaseProtocol*>::dataRegister(entry.second.access, entry.first,
                                                         parsed.getResultMap()))
            return false;  // both scopes roll back: every table of the group is kept
        if (table.commit() != 0) return false;
    }
    // The bookkeeping runs after the tables are written and before the group commit, so it can
    // read the new rows, and its refusal undoes them. An empty hook is skipped.
    if (bookkeeping && !bookkeeping(group.connection())) return false;
    return group.commit() == 0;
}

MasterImportResult MasterDataImport::importBody(const char* data, std::size_t size, kMasterType group,
                                                const Bookkeeping& bookkeeping) {
    engine::log("onParse[%d] response size[%ld]", static_cast<int>(group), static_cast<long>(size));
    // An empty body counts as NotZip, the result for which onParse shows the failure box itself.
    if (!data || size == 0) return MasterImportResult::NotZip;
    engine::Data entry;
    if (FileScramble::readFirstEntryUnscrambled(data, size, entry) != FileScramble::ArchiveResult::Ok)
        return MasterImportResult::NotZip;
    engine::log("unzip size[%ld]", static_cast<long>(entry.getSize()));
    // dataParse takes its length as an int, so a larger size has to be refused before the cast.
    if (entry.getSize() > static_cast<std::size_t>(INT32_MAX)) return MasterImportResult::BadDocument;

    ParseCenter parsed(group);
    const bool ok =
        parsed.dataParse(reinterpret_cast<const char*>(entry.getBytes()), static_cast<int>(entry.getSize()));
    // The parsed rows are copies, so the unpacked text can be freed before the database work
    // starts.
    entry.clear();
    if (!ok) return MasterImportResult::BadDocument;
    return registerAll(parsed, bookkeeping) ? MasterImportResult::Imported : MasterImportResult::StoreFailed;
}

// ---------------------------------------------------------------------------- LogoSceneFlow

LogoSceneFlow::LogoSceneFlow(Hooks hooks) : hooks_(std::move(hooks)) {
    // Filled with a default here because the flow calls this hook without testing it. The other
    // hooks are tested where they are used.
    if (!hooks_.checkVersionUp) hooks_.checkVersionUp = [] { return CommonService::checkVersionUp(); };
}

LogoSceneFlow::~LogoSceneFlow() = default;

// For kMasterTypeWord the file is word.json.encrypted.zip. Only the host and the directory in
// front of it depend on the device being Chinese.
std::string LogoSceneFlow::masterUrl(kMasterType group) {
    const std::string file = std::string(masterFileName(group)) + ".json.encrypted.zip";
    AppSettings* settings = AppSettings::getInstance();
    if (GameManager::isChinese()) return settings->getStorageHostCn() + "/json/gorble/prd/" + file;
    return settings->getStorageHost() + "/prd/" + file;
}

void LogoSceneFlow::start() {
    // When the game data is already initialised, no download takes place and the flow goes
    // straight to the hand-over.
    if (GameManager::IsInit()) {
        handOver(false);
    } else {
        requestMasterDownload(kMasterTypeVersion);
    }
}

void LogoSceneFlow::requestMasterDownload(kMasterType group) {
    if (group < kMasterTypeVersion || group > kMasterTypeBanner) {
        errorLine("requestMasterDownload", 417);
        return;
    }
    // onCompleteRequest learns its group from this field and not from the reply, so it is set
    // before the request goes out, and only one download may run at a time.
    underWay_ = group;
    // The callback holds a raw this pointer. The token expires with the flow, so a reply that
    // arrives later is dropped before the pointer is used.
    auto alive = life_.watch();
    const bool isVersion = group == kMasterTypeVersion;
    ApiCenter::getInstance()->getData(
        masterUrl(group).c_str(),
        [this, alive, isVersion](engine::network::HttpClient* client,
                                 engine::network::HttpResponse* response) {
            if (alive.expired()) return;  // the screen is gone
            if (isVersion) {
                onCompleteRequestMaster(client, response);
            } else {
                onCompleteRequest(client, response);
            }
        },
        true);
}

bool LogoSceneFlow::isReplyUsable(engine::network::HttpResponse* response) const {
    // an error status, or a portal's page, is no master data
    return response && response->isSucceed() && response->getResponseCode() == 200;
}

bool LogoSceneFlow::onParse(engine::network::HttpResponse* response, kMasterType group) {
    // The response is used without a null test; both callers run isReplyUsable first, and the ||
    // keeps this from being called when that fails.
    const std::vector<char>& body = response->getResponseData();
    const MasterImportResult result = MasterDataImport::importBody(
        body.data(), body.size(), group,
        [this, group](sqlite3* db) { return storeImportBookkeeping(db, group); });
    // Only an unreadable archive shows the box at this point. For the other failures
    // failDownloadMasterData decides whether the player is told.
    if (result == MasterImportResult::NotZip) showFailBox();
    return result == MasterImportResult::Imported;
}

void LogoSceneFlow::onCompleteRequestMaster(engine::network::HttpClient*,
                                            engine::network::HttpResponse* response) {
    // After the hand-over or a fatal failure, a late reply must neither write tables nor start
    // another download.
    if (handedOver_ || stuck_) return;
    if (!isReplyUsable(response) || !onParse(response, kMasterTypeVersion)) {
        failDownloadMasterData();
        return;
    }
    finished_[kMasterTypeVersion] = true;
    // The fresh version row is the yardstick for every later group, so it is loaded before
    // nextMasterDL makes its comparisons.
    SqliteDAOTmpl<VersionInfoEntity>::getInstance()->getEntityDataById(1, serverVersion_);
    nextMasterDL();
}

void LogoSceneFlow::onCompleteRequest(engine::network::HttpClient*, engine::network::HttpResponse* response) {
    if (handedOver_ || stuck_) return;
    const kMasterType group = underWay_;
    // The version group has its own handler and is out of range here.
    if (group < kMasterTypeInstallApp || group > kMasterTypeBanner) {
        errorLine("onCompleteRequest", 484);
        nextMasterDL();
        return;
    }
    if (!isReplyUsable(response) || !onParse(response, group)) {
        failDownloadMasterData();
        return;
    }
    finished_[group] = true;
    // The player row was already updated by SQL inside the import. The entity from GameManager
    // gets the same number here, because isNeedMasterDataUpdate compares that entity and not the
    // row.
    GameManager* manager = GameManager::getInstance();
    PlayerEntity player = manager->getPlayerEntity();
    switch (group) {
        case kMasterTypeInstallApp:
            player.install_app_version = serverVersion_.install_app_version;
            break;
        case kMasterTypeParameter:
            player.parameter_version = serverVersion_.parameter_version;
            break;
        case kMasterTypeWord:
            player.word_version = serverVersion_.word_version;
            break;
        case kMasterTypeStory:
            player.story_version = serverVersion_.story_version;
            break;
        case kMasterTypeBanner:
            player.banner_version = serverVersion_.banner_version;
            break;
        default:
            break;
    }
    manager->setPlayerEntity(player);
    nextMasterDL();
}

// Applies the same test as checkMasterVersion without starting a download, so the two must stay in
// step. It starts after the given group, which is not marked finished until its import has
// committed. If word is current and story is old, the answer after parameter is true because of
// story.
bool LogoSceneFlow::isLaterGroupDue(kMasterType group) const {
    const bool all = hooks_.checkVersionUp() || serverVersion_.every_time_update == 1;
    for (int g = group + 1; g <= kMasterTypeBanner; ++g) {
        const kMasterType later = static_cast<kMasterType>(g);
        if (!isFinished(later) && (all || isNeedMasterDataUpdate(later))) return true;
    }
    return false;
}

bool LogoSceneFlow::storeImportBookkeeping(sqlite3* db, kMasterType group) {
    // the player row must share the group's transaction, or a kill could keep one without the other
    const std::string playerPath = PlayerDAO<PlayerEntity>::getInstance()->getDBPath();
    const DatabaseScope* scope = DatabaseScope::active(playerPath);
    if (!db || !scope || scope->connection() != db) {
        engine::log("master data: player table not in the group's file");
        return false;
    }
    // The numbers held so far predate the rows just written, and isLaterGroupDue below needs the
    // new ones.
    if (group == kMasterTypeVersion)
        SqliteDAOTmpl<VersionInfoEntity>::getInstance()->getEntityDataById(1, serverVersion_);

    // The version group has no column in the player row, so this stays null and the first UPDATE
    // is skipped.
    const char* column = nullptr;
    int version = 0;
    switch (group) {
        case kMasterTypeInstallApp:
            column = "install_app_version";
            version = serverVersion_.install_app_version;
            break;
        case kMasterTypeParameter:
            column = "parameter_version";
            version = serverVersion_.parameter_version;
            break;
        case kMasterTypeWord:
            column = "word_version";
            version = serverVersion_.word_version;
            break;
        case kMasterTypeStory:
            column = "story_version";
            version = serverVersion_.story_version;
            break;
        case kMasterTypeBanner:
            column = "banner_version";
            version = serverVersion_.banner_version;
            break;
        default:
            break;
    }
    if (column) {
        // The column name cannot be bound and comes from the literals above; the version is bound
        // as a value.
        const std::vector<std::string> values{std::to_string(version)};
        if (SqliteSupport::execOne(db, std::string("UPDATE player SET ") + column + " = ? WHERE id = 1",
                                   &values) != 0)
            return false;
    }
    // Only the last group due marks the download as complete. A first start that is cut off after
    // two of five groups leaves the flag at 0, so failDownloadMasterData will not treat that half
    // set as usable. If no group is due after the version table, the mark is set right then.
    if (isLaterGroupDue(group)) return true;
    const std::vector<std::string> values{NativeExt::CommonNativeBridge::getAppVersion()};
    return SqliteSupport::execOne(
               db, "UPDATE player SET already_download_masterdata = 1, old_app_ver = ? WHERE id = 1",
               &values) == 0;
}

// Starts one download at most and returns; the reply's handler calls it again. When no group asks
// for a download, the start-up goes on online. The loop relies on the enum values running without
// a gap from install app to banner.
void LogoSceneFlow::nextMasterDL() {
    for (int g = kMasterTypeInstallApp; g <= kMasterTypeBanner; ++g)
        if (checkMasterVersion(static_cast<kMasterType>(g))) return;
    handOver(false);
}

bool LogoSceneFlow::checkMasterVersion(kMasterType group) {
    // This must come first: with every_time_update at 1 a group would otherwise be requested again
    // after each of its own downloads, without end.
    if (isFinished(group)) return false;
    if (hooks_.checkVersionUp() || serverVersion_.every_time_update == 1 || isNeedMasterDataUpdate(group)) {
        requestMasterDownload(group);
        return true;
    }
    return false;
}

// Only a higher server number counts: 4 against 5 is due, while 5 against 5 or against 4 is not.
// Lowering a number on the server therefore does not bring an older group back.
bool LogoSceneFlow::isNeedMasterDataUpdate(kMasterType group) const {
    const PlayerEntity player = GameManager::getInstance()->getPlayerEntity();
    switch (group) {
        case kMasterTypeInstallApp:
            return player.install_app_version < serverVersion_.install_app_version;
        case kMasterTypeParameter:
            return player.parameter_version < serverVersion_.parameter_version;
        case kMasterTypeWord:
            return player.word_version < serverVersion_.word_version;
        case kMasterTypeStory:
            return player.story_version < serverVersion_.story_version;
        case kMasterTypeBanner:
            return player.banner_version < serverVersion_.banner_version;
        default:
            break;
    }
    errorLine("isNeedMasterDataUpdate", 367);
    return false;
}

void LogoSceneFlow::failDownloadMasterData() {
    const PlayerEntity player = GameManager::getInstance()->getPlayerEntity();
    // Data from before an app update counts as unusable too, so the first start after an update
    // needs a working download.
    if (player.already_download_masterdata == 0 || hooks_.checkVersionUp()) {
        // nothing usable is stored: the game cannot start, and the player is told so
        showFailBox();
        // Nothing in the flow resets this, so a new attempt needs a new flow.
        stuck_ = true;
        return;
    }
    // Marks every group as done, so that checkMasterVersion starts no more downloads while the
    // game runs on stored data.
    finished_.fill(true);
    handOver(true);
}

void LogoSceneFlow::showFailBox() {
    // onParse and failDownloadMasterData can both ask for the box over the same reply.
    if (failBoxShown_) return;  // once per start-up
    failBoxShown_ = true;
    engine::MessageBox::show(kFailText, kFailTitle);
}

bool LogoSceneFlow::isFinished(kMasterType group) const {
    // The range is tested before the value is used as an index, because callers may cast any int
    // to the enum.
    return group >= 0 && group < kMasterTypeCount && finished_[static_cast<std::size_t>(group)];
}

void LogoSceneFlow::handOver(bool offline) {
    if (handedOver_) return;
    // Set before the work starts, so replies and further calls that arrive during it are turned
    // away. A supplied initData hook replaces the built-in one entirely.
    handedOver_ = true;
    if (hooks_.initData) {
        hooks_.initData(offline);
    } else {
        initData(offline);
    }
}

void LogoSceneFlow::initData(bool offline) {
    GameManager* manager = GameManager::getInstance();
    PlayerEntity player = manager->getPlayerEntity();
    player.already_download_masterdata = 1;
    manager->setPlayerEntity(player);

    manager->init();
    CommonService* common = manager->getCommonSvc();
    if (hooks_.checkVersionUp() && common) common->resetReview();
    if (common) common->replaseLocalAppVersion();

    // Read again because init() and the service calls above may have changed the record; writing
    // back the earlier copy would undo that.
    player = manager->getPlayerEntity();
    // The value 0.0.0 stands for a version not yet recorded and is replaced by the current one;
    // any other value is kept.
    if (player.review_app_version == "0.0.0") {
        player.review_app_version = NativeExt::CommonNativeBridge::getAppVersion();
        manager->setPlayerEntity(player);
    }
    if (offline && common) common->setAirPlaneModeFlg(true);
    NativeExt::AdNativeBridge::initAdstirVideo();

    waitingForTime_ = true;
    auto alive = life_.watch();
    // The last waits run in a chain: server time, then the catalogue, then the move. A failed time
    // request does not stop it, since ok is only passed on to the service.
    QVServerTimeUtil::getInstance()->getDiffFromServerTime(
        [this, alive](bool ok, long difference) {
            if (alive.expired()) return;
            waitingForTime_ = false;
            // The service is fetched anew when the reply arrives instead of being captured with
            // the request.
            if (CommonService* svc = GameManager::getInstance()->getCommonSvc()) {
                svc->onGetServerTime(ok, difference);
                svc->checkExistDiffServerTime(difference);
            }
            auto done = [this, alive] {
                // The catalogue is a second wait during which the screen can disappear, so the
                // token is tested again.
                if (!alive.expired()) onMoveScene(0);
            };
            if (hooks_.fetchCatalogue) {
                hooks_.fetchCatalogue(done);
            } else {
                done();
            }
        },
        5);
}

// The scene id is ignored; the tutorial's progress alone picks the next screen.
void LogoSceneFlow::onMoveScene(long) {
    engine::log("[%s]", "virtual void LogoScene::onMoveScene(long int)");
    // The catalogue's callback and LogoScene::onMoveScene both lead here, and only the first call
    // may change the screen.
    if (movedOn_) return;
    movedOn_ = true;
    GameManager* manager = GameManager::getInstance();
    TutorialService* tutorial = manager->getTutorialSvc();
    // Time away is handled only after the whole tutorial is finished. A player who has begun but
    // not finished it still goes to the feeding screen, without this step.
    if (tutorial && tutorial->isReachedPhase(TutorialService::kPhaseFinished)) {
        if (GivingFoodService* food = manager->getGivingFoodSvc()) food->backFromTheBackground();
    }
    SoundManager::getInstance()->playBackgroundMusic("bgm_main.mp3", true);
    NextScreen next = NextScreen::GivingFood;
    // A missing tutorial service is treated like a new player. The first costume is registered
    // before the terms screen opens.
    if (!tutorial || !tutorial->isReachedPhase(TutorialService::kPhaseFirst)) {
        if (CostumeService* costume = manager->getCostumeSvc()) costume->registerFirstCostume();
        next = NextScreen::Terms;
    }
    if (hooks_.moveScene) hooks_.moveScene(next);
}

// -------------------------------------------------------------------------------- LogoScene

namespace {

// Being local to the function, the factory is built on first use, so it can be set even during
// static initialisation. All LogoScene objects share it, and it is read only at the moment of the
// move.
LogoScene::ScreenFactory& screenFactory() {
    static LogoScene::ScreenFactory factory;
    return factory;
}

const char* screenName(LogoSceneFlow::NextScreen next) {
    return next == LogoSceneFlow::NextScreen::Terms ? "TermsScene" : "GivingFoodScene";
}

}  // namespace

void LogoScene::setScreenFactory(ScreenFactory factory) {
    screenFactory() = std::move(factory);
}

// The new object is handed to the autorelease pool, so the caller must attach or retain it;
// createScene does so with addChild. A failed init deletes it at once.
LogoScene* LogoScene::create() {
    LogoScene* screen = new (std::nothrow) LogoScene();
    if (screen && screen->init()) {
        screen->autorelease();
        return screen;
    }
    delete screen;
    return nullptr;
}

engine::Scene* LogoScene::createScene() {
    engine::Scene* holder = engine::Scene::create();
    LogoScene* screen = create();
    if (!holder || !screen) return nullptr;
    holder->addChild(screen);
    return holder;
}

LogoScene::LogoScene() {
    LogoSceneFlow::Hooks hooks;
    // either end of the catalogue's download moves on
    hooks.fetchCatalogue = [](std::function<void()> done) {
        SpanletManager::getInstance()->getPopupInfo(gorble::build::kSpanletAppId, done, done);
    };
    hooks.moveScene = [](LogoSceneFlow::NextScreen next) {
        // Without a factory the move goes through SceneFactory, which builds the screen and the
        // cut itself.
        if (!screenFactory()) {
            SceneFactory::moveTo("LogoScene",
                                 next == LogoSceneFlow::NextScreen::Terms ? SceneFactory::kSceneTerms
                                                                          : SceneFactory::kSceneGivingFood,
                                 TransitionQV::kTypeCutWhite);
            return;
        }
        engine::Scene* scene = screenFactory()(next);
        // The flow has already marked itself as moved on, so after this return the logo screen
        // stays and no second attempt follows.
        if (!scene) {
            engine::log("[LogoScene] next screen: %s (not built)", screenName(next));
            return;
        }
        engine::log("[LogoScene] next screen: %s", screenName(next));
        engine::Scene* cut = TransitionQV::create(TransitionQV::kTypeCutWhite, scene, 0.f);
        // If the transition cannot be created, the new scene is shown without it.
        engine::Director::getInstance()->replaceScene(cut ? cut : scene);
    };
    // The screen owns the flow, so destroying the screen also expires the tokens held by pending
    // replies. The initData hook is left empty, which makes the flow use its own.
    flow_ = std::make_unique<LogoSceneFlow>(std::move(hooks));
}

LogoScene::~LogoScene() {
    if (splash_) splash_->stopAllActions();
}

bool LogoScene::init() {
    engine::log("[%s]", "virtual bool LogoScene::init()");
    if (!SceneVane::init()) return false;
    if (GameManager::isJapanese()) {
        NendModule::createNADViewBottom(gorble::build::kNendBannerKey, gorble::build::kNendBannerSpot, true);
    } else {
        NativeExt::AdNativeBridge::registerAdMobBanner();
        NativeExt::AdNativeBridge::registerAdMobInterstitial();
    }
    return true;
}

void LogoScene::onEnter() {
    engine::log("[%s]", "virtual void LogoScene::onEnter()");
    SceneVane::onEnter();
}

void LogoScene::onExit() {
    engine::log("[%s]", "virtual void LogoScene::onExit()");
    SceneVane::onExit();
}

void LogoScene::initUI() {
    SceneVane::initUI();
    loading_ = CSLoading::create();
    engine::Node* wrap = getWrapNode();
    // Playback starts only once the layer is attached to the wrap node.
    if (loading_ && wrap) {
        wrap->addChild(loading_, 0);
        loading_->playLoop();
    } else {
        // without the packaged layer the start-up still runs, over a blank screen
        loading_ = nullptr;
        engine::log("[LogoScene] no loading layer");
    }
    splash_ = engine::Sprite::create("splash.png");
    if (splash_) {
        const engine::Size win = engine::Director::getInstance()->getWinSize();
        splash_->setPosition(win.width * 0.5f, win.height * 0.5f);
        const float width = splash_->getContentSize().width;
        // The scale follows the width alone: an image 750 wide in a window of 1500 is doubled,
        // whatever the height. The test above avoids a division by zero.
        if (width > 0) splash_->setScale(win.width / width);
        addChild(splash_);
        // The splash fades after 1.5 s whether or not the downloads are done and uncovers the
        // loading layer added before it.
        splash_->runAction(
            engine::Sequence::create(engine::DelayTime::create(1.5f), engine::FadeOut::create(0.1f)));
    } else {
        engine::log("[LogoScene] splash.png not found");
    }
    // This comes last because start() may hand over at once when the game is already initialised,
    // and the screen should be complete by then.
    flow_->start();
}

void LogoScene::initAdSettingsAfterDataInit() {
    NativeExt::AdNativeBridge::initAdstirVideo();
}

void LogoScene::onMoveScene(long sceneId) {
    // The flow's latch covers this route too: a call made before the start-up has finished moves
    // on early, and the later one from the flow then does nothing.
    flow_->onMoveScene(sceneId);
}
