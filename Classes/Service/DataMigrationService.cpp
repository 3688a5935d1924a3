/*
 * Moves a player's save between devices by way of a code. Issuing obtains a code and its expiry,
 * then uploads a copy of the database under that code; taking over checks the code, downloads the
 * file, swaps it in for the game's own and rebuilds the manager on it. Both are chains of
 * asynchronous requests: a step starts in the previous one's callback, and a failed check or
 * transfer ends the chain through noticeResult. Those callbacks hold a bare this, so the request
 * methods test the life token before calling on.
 */
#include "Service/DataMigrationService.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <memory>
#include <regex>
#include <utility>

#include <picojson.h>

#include <gorble/BuildSettings.h>

#include "Base/ApiCenter.h"
#include "Base/AppDelegate.h"
#include "Base/JsonMember.h"
#include "DataModel/DAO/DatabaseFile.h"
#include "DataModel/DAO/PendingCodeUse.h"
#include "DataModel/Entity/AllEntities.h"
#include "Manager/GameManager.h"
#include "Native/AWSNativeBridge.h"
#include "Utils/AppSettings.h"
#include "Utils/QVUtils.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

using engine::network::HttpClient;
using engine::network::HttpResponse;

namespace {

constexpr const char* kTag = "gorble";
constexpr const char* kDownloadSuffix = ".download";
constexpr const char* kBackupSuffix = ".bak";

void logResult(const char* step, int result) {
    // the code and the identity stay out of the log
    engine::androidLog(engine::LogPriority::Info, kTag, "[DataMigrationService::%s] result %d", step, result);
}

// Works on unsigned char: with a signed one, bytes from 0x80 up would give a negative index into
// kHex. A space (0x20) becomes %20, and the UTF-8 bytes C3 A9 become %C3%A9.
std::string percentEncode(const std::string& text) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string serviceUrl(const std::string& path) {
    return AppSettings::getInstance()->getDataMigrationHost() + path;
}

// Callers test this before bodyOf, which dereferences the response without a check of its own.
bool isOk(HttpResponse* response) {
    return response && response->isSucceed() && response->getResponseCode() == 200;
}

std::string bodyOf(HttpResponse* response) {
    const std::vector<char>& data = response->getResponseData();
    return std::string(data.begin(), data.end());
}

// The reply as a JSON object, or false.
bool replyObject(HttpResponse* response, picojson::object& out) {
    if (!isOk(response)) return false;
    picojson::value v;
    if (!engine::parseJson(v, bodyOf(response)).empty() || !v.is<picojson::object>()) return false;
    out = v.get<picojson::object>();
    return true;
}

// GETs `url`; `read` gets the reply's JSON object, or null when the request failed or the body is
// not one, unless the service was deleted meanwhile.
void getReplyObject(const std::string& url, engine::LifeToken::Watch alive,
                    std::function<void(const picojson::object*)> read) {
    ApiCenter::getInstance()->getData(
        url,
        [alive = std::move(alive), read = std::move(read)](HttpClient*, HttpResponse* response) {
            // Tested before read runs, because read may reach into the deleted service through a
            // captured this.
            if (alive.expired()) return;
            picojson::object o;
            read(replyObject(response, o) ? &o : nullptr);
        },
        0, true);
}

// A whole decimal number held in a text ("0", "-3"), or false.
bool readDecimalText(const std::string& text, long& out) {
    // Anchored and capped at 18 digits, a size a 64-bit long holds. An empty text, "+1" and "1.5"
    // are refused, where strtol alone would accept them or read them in part.
    static const std::regex kDecimal("^-?[0-9]{1,18}$");
    if (!std::regex_match(text, kDecimal)) return false;
    out = std::strtol(text.c_str(), nullptr, 10);
    return true;
}

// Replaces the file's contents and returns true once the bytes are written, flushed and the close
// has succeeded. On false a partial file can remain at the path, so it must not be used.
bool writeFileSynced(const std::string& path, const char* data, std::size_t size) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    std::size_t done = 0;
    while (done < size) {
        // write may take fewer bytes than asked, so done advances by what it took: of 10000 bytes,
        // a first call taking 4096 leaves 5904 for the next. A call interrupted by a signal is
        // simply repeated.
        ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    bool ok = ::fsync(fd) == 0;
    // close stands first in the expression so that it runs even after a failed fsync; the other
    // way round the descriptor would leak.
    return ::close(fd) == 0 && ok;
}

// For file systems without hard links.
bool copyFile(const std::string& from, const std::string& to) {
    engine::Data bytes = engine::FileUtils::getInstance()->getRawDataFromFile(from);
    if (bytes.getSize() == 0) return false;
    return writeFileSynced(to, reinterpret_cast<const char*>(bytes.getBytes()), bytes.getSize());
}

// A rename is recorded in the directory, so syncing the file alone does not make it survive a
// power cut. Failures are ignored, as the new file is already in place. For a path without a
// slash, npos + 1 wraps to 0, which gives an empty dir and then the current directory.
void syncDirectoryOf(const std::string& path) {
    std::string dir = path.substr(0, path.find_last_of('/') + 1);
    if (dir.empty()) dir = ".";
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The keyed file of the player tables, where a takeover keeps its unsent code use.
std::string pendingPath() {
    return PlayerDAO<PlayerDataMigrationEntity>::getInstance()->getDBPath();
}

bool fileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// First column of the first row as text; false on any failure.
bool queryText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* stmt = nullptr;
    bool ok = false;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        // Copied before the finalize below, which ends the life of SQLite's text buffer. An SQL
        // NULL becomes an empty text.
        out = text ? reinterpret_cast<const char*>(text) : "";
        ok = true;
    }
    // After a failed prepare the statement is null, and finalizing null does nothing.
    sqlite3_finalize(stmt);
    return ok;
}

// Opens with the key, the full integrity check, and the player row.
bool holdsUsableSave(const std::string& path) {
    if (DatabaseFile::verifyFile(path) != SQLITE_OK) return false;
    sqlite3* db = nullptr;
    bool ok = DatabaseFile::openKeyed(path, &db) == SQLITE_OK;
    std::string text;
    // The && chain skips the remaining queries once a step has failed, so nothing is queried on a
    // database that did not open. integrity_check answers the single row "ok" for a sound file and
    // describes the damage otherwise.
    ok = ok && queryText(db, "PRAGMA integrity_check;", text) && text == "ok";
    ok = ok && queryText(db, "SELECT count(*) FROM player WHERE id = 1;", text) && text == "1";
    // Runs after a failed open too, since SQLite can hand back a handle that still has to be
    // closed; closing null does nothing.
    sqlite3_close(db);
    return ok;
}

// Lets SQLite settle a journal left beside the game's file before the file is replaced; true
// when nothing but the file itself remains.
bool settleJournal(const std::string& path) {
    if (fileExists(path)) {
        sqlite3* db = nullptr;
        if (DatabaseFile::openKeyed(path, &db) == SQLITE_OK) {
            std::string ignored;
            // Reading from the file is what makes SQLite roll back a leftover journal;
            // sqlite3_open alone does not. The count itself is not needed.
            queryText(db, "SELECT count(*) FROM sqlite_master;", ignored);
        }
        sqlite3_close(db);
    }
    // SQLite pairs a journal with a database by name, so one still present could be played into
    // the new save. The caller therefore refuses the swap.
    return !fileExists(path + "-journal") && !fileExists(path + "-wal");
}

}  // namespace

DataMigrationService* DataMigrationService::instance_ = nullptr;

DataMigrationService* DataMigrationService::getInstance() {
    if (!instance_) instance_ = new (std::nothrow) DataMigrationService();
    return instance_;
}

// Requests still under way outlive this call: their callbacks find the life token expired and
// return without touching the service. The next getInstance builds a new one that holds no code.
void DataMigrationService::destory() {
    delete instance_;
    instance_ = nullptr;
}

DataMigrationService::DataMigrationService() {
    record_.id = 1;
    record_.uuid.clear();
    record_.migration_id.clear();
    record_.expiration_time = 0;
}

// Accepts ASCII letters and digits, compared by range so the locale has no say. The code becomes
// part of a local file name and of an object name, and this rule keeps slashes and dots out of
// both.
bool DataMigrationService::isWellFormedCode(const std::string& code) {
    if (code.empty() || code.size() > kMaxCodeLength) return false;
    for (char c : code)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

bool DataMigrationService::readCode(const std::string& text, std::string& code) {
    const char* kBlanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos) return false;
    // Once a first non-blank exists, so does a last one. For " AB12" followed by a newline, first
    // is 1 and the last is 4, giving 4 - 1 + 1 = 4 characters. A blank inside the text survives
    // the trim and makes isWellFormedCode refuse it, leaving code untouched.
    const std::string trimmed = text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
    if (!isWellFormedCode(trimmed)) return false;
    code = trimmed;
    return true;
}

std::string DataMigrationService::keyPrefix() {
    return std::string(gorble::build::kS3Bucket) + "/data_migration/" + gorble::build::kDataMigrationAppId;
}

std::string DataMigrationService::objectUrl(const std::string& code) {
    // Must name the same object that uploadMigrationDataToS3 writes with keyPrefix and code +
    // ".db"; if one changes alone, downloads miss the upload. For a well-formed code the encoding
    // alters nothing.
    return AppSettings::getInstance()->getS3Endpoint() + keyPrefix() + "/" + percentEncode(code) + ".db";
}

// --- the held code -------------------------------------------------------------------------------

void DataMigrationService::copyRecordToManager() {
    // Called after the held code or its expiry changes, so the manager's entity does not fall
    // behind record_. Without a manager it does nothing.
    if (GameManager* gm = GameManager::getInstance()) gm->setPlayerDataMigrationEntity(record_);
}

void DataMigrationService::clearCode() {
    record_.migration_id.clear();
    record_.expiration_time = 0;
    copyRecordToManager();
}

bool DataMigrationService::validateLocalMigrationId() {
    if (record_.migration_id.empty()) return false;
    // The moment of expiry already counts as expired: with expiration_time 1000 the code holds at
    // 999 and is cleared at 1000. Issuing and taking over draw the line at the same point.
    if (QVUtils::TimeUtil::getNow() < record_.expiration_time) return true;
    clearCode();
    return false;
}

std::string DataMigrationService::getMigrationId() {
    // Called for its side effect: an expired code is cleared first, so the text returned is a code
    // still in force or empty.
    validateLocalMigrationId();
    return record_.migration_id;
}

void DataMigrationService::noticeResult(Result result) {
    if (onResult_) onResult_(result);
}

// --- issuing -------------------------------------------------------------------------------------

void DataMigrationService::generateMigrationID(ResultCallback onResult) {
    // There is one slot for the whole service, shared with migrate: starting a second run before
    // the first has ended sends the results of both to the newer callback.
    onResult_ = std::move(onResult);
    requestGenerateMigrationId([this](Result result, std::string code) {
        if (result != kResultOk) return noticeResult(kResultFailure);
        requestGetExpirationTime(code, [this, code](Result result, long expireTime) {
            if (result != kResultOk) return noticeResult(kResultFailure);
            if (expireTime <= QVUtils::TimeUtil::getNow()) return noticeResult(kResultExpired);
            // Held from before the upload starts, so getMigrationId can return the code while the
            // transfer is still running. A failed upload takes it back through clearCode.
            record_.migration_id = code;
            record_.expiration_time = static_cast<std::int32_t>(expireTime);
            copyRecordToManager();
            uploadMigrationDataToS3(code, [this](Result result) {
                if (result != kResultOk) {
                    clearCode();
                    return noticeResult(kResultFailure);
                }
                noticeResult(kResultOk);
            });
        });
    });
}

void DataMigrationService::requestGenerateMigrationId(std::function<void(Result, std::string)> onDone) {
    // Once settled, the uuid is reused for later codes, so this device keeps one identity. A
    // manager that is not initialised is not asked for its saved uuid.
    if (record_.uuid.empty()) {
        // the identity of this device: the saved one when the manager has it, else a new one
        if (GameManager::IsInit())
            record_.uuid = GameManager::getInstance()->getPlayerDataMigrationEntity().uuid;
        if (record_.uuid.empty()) record_.uuid = QVUtils::Util::createUUID();
    }
    picojson::object body;
    body["appId"] = picojson::value(gorble::build::kDataMigrationAppId);
    body["appdata"] = picojson::value("");
    body["del"] = picojson::value("false");
    body["platformId"] = picojson::value(gorble::build::kDataMigrationPlatformId);
    body["userId"] = picojson::value(record_.uuid);
    // picojson writes members in name order, which is the order the service expects
    ApiCenter::getInstance()->postData(
        serviceUrl("/api/appData"), picojson::value(body).serialize(),
        [onDone, alive = lifeToken()](HttpClient*, HttpResponse* response) {
            if (alive.expired()) return;  // the service was deleted meanwhile
            std::string code;
            // The reply is the bare code as text, not JSON. readCode refuses anything else, such
            // as an HTML page sent with status 200.
            Result result = isOk(response) && readCode(bodyOf(response), code) ? kResultOk : kResultFailure;
            logResult("requestGenerateMigrationId", result);
            onDone(result, result == kResultOk ? code : std::string());
        },
        0, true);
}

void DataMigrationService::requestGetExpirationTime(const std::string& code,
                                                    std::function<void(Result, long)> onDone) {
    getReplyObject(serviceUrl("/api/appData/expireTime/?_id=" + percentEncode(code)), lifeToken(),
                   [onDone](const picojson::object* o) {
                       long expireTime = 0;
                       Result result = kResultFailure;
                       const picojson::value* expire = o ? jsonmember::member(*o, "expireTime") : nullptr;
                       if (expire && expire->is<double>()) {
                           // The range is tested before the cast because converting a double that
                           // does not fit the integer type is undefined. 1700000000.9 becomes
                           // 1700000000, while 2147483648 is reported as a failure.
                           double value = expire->get<double>();
                           // seconds of the game clock; a 32-bit stamp, as the record keeps it
                           if (std::isfinite(value) && value > -2147483648.0 && value < 2147483648.0) {
                               expireTime = static_cast<long>(std::trunc(value));
                               result = kResultOk;
                           }
                       }
                       logResult("requestGetExpirationTime", result);
                       onDone(result, expireTime);
                   });
}

void DataMigrationService::uploadMigrationDataToS3(const std::string& code,
                                                   std::function<void(Result)> onDone) {
    if (!isWellFormedCode(code)) return onDone(kResultFailure);
    // The transfer is given this copy, not the live file, so what the game writes meanwhile does
    // not mix into the upload.
    const std::string copyPath = DatabaseFile::directory() + code + ".db";
    engine::Data save = engine::FileUtils::getInstance()->getRawDataFromFile(DatabaseFile::defaultPath());
    if (save.getSize() == 0 ||
        !writeFileSynced(copyPath, reinterpret_cast<const char*>(save.getBytes()), save.getSize())) {
        std::remove(copyPath.c_str());
        logResult("uploadMigrationDataToS3", kResultFailure);
        return onDone(kResultFailure);
    }
    // Numbers this upload. If another starts while number 1 is open, uploadSerial_ becomes 2 and a
    // late report of 1 is dropped, so it can neither finish the second upload nor delete its copy.
    const std::uint64_t serial = ++uploadSerial_;
    onUploadDone_ = std::move(onDone);
    uploadCopyPath_ = copyPath;
    NativeExt::AWSNativeBridge::setAwsCallBack([this, serial, alive = lifeToken()](int code) {
        if (alive.expired()) return;
        // the slot is kept: a report of an older upload, or a second one, is dropped
        if (serial != uploadSerial_ || !onUploadDone_) return;
        std::remove(uploadCopyPath_.c_str());
        // Moved out and cleared before it is called, since done may start another upload, which
        // fills the slot anew, or delete the service. For the same reason no member is touched
        // after the call.
        auto done = std::move(onUploadDone_);
        onUploadDone_ = nullptr;
        Result result = code == 0 ? kResultOk : kResultFailure;
        logResult("uploadMigrationDataToS3", result);
        done(result);
    });
    NativeExt::AWSNativeBridge::uploadToS3(keyPrefix(), code + ".db", copyPath, 0);
}

// --- taking over -----------------------------------------------------------------------------------

void DataMigrationService::migrate(const std::string& typed, ResultCallback onResult) {
    onResult_ = std::move(onResult);
    std::string code;
    if (!readCode(typed, code)) {
        logResult("migrate", kResultFailure);
        return noticeResult(kResultFailure);
    }
    requestValidateMigrationId(code, [this, code](Result result) {
        if (result != kResultOk) return noticeResult(result);
        requestValidateMigrationData(code, [this, code](Result result) {
            if (result != kResultOk) return noticeResult(result);
            requestGetExpirationTime(code, [this, code](Result result, long expireTime) {
                if (result != kResultOk) return noticeResult(kResultFailure);
                if (expireTime <= QVUtils::TimeUtil::getNow()) return noticeResult(kResultExpired);
                downloadFromS3AndMigrateData(code, [this, code](Result result) {
                    if (result != kResultOk) return noticeResult(result);
                    // Comes before the code is stored, so the player tables and the manager
                    // already stand on the new file when the entry is written.
                    dataReset();
                    // kept in the new file until the service accepts it, so the code cannot
                    // stay live on the service after a failed request or a kill
                    if (PendingCodeUse::add(pendingPath(), code) != 0)
                        engine::log("[DataMigrationService] code use not kept");
                    sendCodeUse(code, [this](Result) {
                        // the save is already in place: the player has taken it over
                        noticeResult(kResultOk);
                    });
                });
            });
        });
    });
}

void DataMigrationService::requestValidateMigrationId(const std::string& code,
                                                      std::function<void(Result)> onDone) {
    getReplyObject(serviceUrl("/api/appData/id/?_id=" + percentEncode(code)), lifeToken(),
                   [onDone](const picojson::object* o) {
                       // Failure means there was no readable answer, which is kept apart from a
                       // refusal: status "0" passes, "1" gives kResultNotRegistered, and "abc" or
                       // a missing member stays a failure.
                       Result result = kResultFailure;
                       std::string text;
                       long status = 0;
                       if (o && jsonmember::textMember(*o, "status", text) && readDecimalText(text, status))
                           result = status == 0 ? kResultOk : kResultNotRegistered;
                       logResult("requestValidateMigrationId", result);
                       onDone(result);
                   });
}

void DataMigrationService::requestValidateMigrationData(const std::string& code,
                                                        std::function<void(Result)> onDone) {
    getReplyObject(serviceUrl("/api/appData/validate/?_id=" + percentEncode(code)), lifeToken(),
                   [onDone](const picojson::object* o) {
                       // A missing or non-boolean member stays a failure; an explicit false
                       // becomes kResultInvalidData, so the caller can tell a bad save from a bad
                       // connection.
                       Result result = kResultFailure;
                       const picojson::value* validate = o ? jsonmember::member(*o, "validate") : nullptr;
                       if (validate && validate->is<bool>())
                           result = validate->get<bool>() ? kResultOk : kResultInvalidData;
                       logResult("requestValidateMigrationData", result);
                       onDone(result);
                   });
}

void DataMigrationService::downloadFromS3AndMigrateData(const std::string& code,
                                                        std::function<void(Result)> onDone) {
    if (!isWellFormedCode(code)) return onDone(kResultFailure);
    ApiCenter::getInstance()->getData(
        objectUrl(code),
        [onDone, alive = lifeToken()](HttpClient*, HttpResponse* response) {
            if (alive.expired()) return;  // the service was deleted meanwhile
            Result result = kResultFailure;
            if (isOk(response) && !response->getResponseData().empty() &&
                response->getResponseData().size() <= kMaxSaveBytes) {
                // Lies in the same directory as the database, because rename can replace a file in
                // one step just within a single file system.
                const std::string temp = DatabaseFile::defaultPath() + kDownloadSuffix;
                const std::vector<char>& body = response->getResponseData();
                if (writeFileSynced(temp, body.data(), body.size()) && replaceDatabaseWith(temp))
                    result = kResultOk;
                // After a successful swap this name no longer exists and the call does nothing;
                // otherwise it clears away the rejected or partial download.
                std::remove(temp.c_str());
            }
            logResult("downloadFromS3AndMigrateData", result);
            onDone(result);
        },
        0, true);
}

// Takes over the downloaded file, which ends up either as the game's database or deleted. Nothing
// replaces the old save before the rename, so after a refusal the game still has it under its
// usual name.
bool DataMigrationService::replaceDatabaseWith(const std::string& downloadedPath) {
    const std::string target = DatabaseFile::defaultPath();
    const std::string backup = target + kBackupSuffix;
    auto refuse = [&downloadedPath] {
        std::remove(downloadedPath.c_str());
        return false;
    };
    if (!holdsUsableSave(downloadedPath)) return refuse();
    if (!settleJournal(target)) return refuse();
    // link fails when the new name already exists, so a backup left by an interrupted run has to
    // go first.
    std::remove(backup.c_str());
    // the old file stays reachable under the backup name until the new one is in place
    const bool hadOld = fileExists(target);
    // A hard link gives the old data a second name without copying it, and the rename then takes
    // away the first. The copy is tried when linking fails; with no old file neither runs.
    if (hadOld && ::link(target.c_str(), backup.c_str()) != 0 && !copyFile(target, backup)) return refuse();
    // rename swaps the name in one step, so a kill at this point leaves the old file or the new
    // one under it, not a half-written one.
    if (::rename(downloadedPath.c_str(), target.c_str()) != 0) {
        std::remove(backup.c_str());
        return refuse();
    }
    // Done before the backup is removed, so that the new directory entry is flushed before the old
    // data loses its last name.
    syncDirectoryOf(target);
    std::remove(backup.c_str());
    return true;
}

// Rebuilds the game's state on the file just swapped in. The order matters: the DAO instances go
// before initSqlite prepares the new file, the uuid is taken from the old manager before that is
// destroyed, and the transfer row is corrected after init, so that init cannot put the issuing
// device's row back over it.
void DataMigrationService::dataReset() {
    PlayerDAO<PlayerEntity>::destroy();
    PlayerDAO<PlayerGivingFoodEntity>::destroy();
    PlayerDAO<PlayerMogEntity>::destroy();
    PlayerDAO<PlayerRankingEntity>::destroy();
    PlayerDAO<PlayerEatFoodEntity>::destroy();
    PlayerDAO<PlayerCostumeEntity>::destroy();
    // the launch step on the new file: player tables created when missing, lacking columns
    // added, the player row seeded
    AppDelegate::initSqlite();

    if (GameManager* old = GameManager::getInstance()) {
        // this device's identity outlives its old manager
        if (record_.uuid.empty() && GameManager::IsInit())
            record_.uuid = old->getPlayerDataMigrationEntity().uuid;
        old->deletePlayerData();
    }
    // Covers the case where no initialised manager had a uuid to give, so the row written below
    // still carries an identity.
    if (record_.uuid.empty()) record_.uuid = QVUtils::Util::createUUID();
    GameManager::destroy();
    GameManager* gm = GameManager::getInstance();
    if (!gm) return;
    gm->init();
    // the file's transfer row belongs to the device that issued the code, whose code has just
    // been used: this device keeps its own identity and holds no code
    PlayerDataMigrationEntity mine = gm->getPlayerDataMigrationEntity();
    mine.uuid = record_.uuid;
    mine.migration_id.clear();
    mine.expiration_time = 0;
    gm->setPlayerDataMigrationEntity(mine);
}

std::vector<std::string> DataMigrationService::pendingCodeUses() {
    return PendingCodeUse::list(pendingPath());
}

// Sends again the code uses still stored after a failed or interrupted request. The loop walks a
// list returned beforehand, so removing an entry inside it does not disturb the walk.
void DataMigrationService::resendPendingCodeUses() {
    for (const std::string& code : pendingCodeUses()) {
        // Without this, a call made while a request is still open would post the same code a
        // second time.
        if (codeUsesUnderWay_.count(code) != 0) continue;
        if (!isWellFormedCode(code)) {
            PendingCodeUse::remove(pendingPath(), code);  // never sendable
            continue;
        }
        sendCodeUse(code, [](Result) {});
    }
}

void DataMigrationService::sendCodeUse(const std::string& code, std::function<void(Result)> onDone) {
    // Marked before posting, so a resend in the meantime passes the code over. The mark is lifted
    // on success and failure alike; otherwise a failed code would be skipped for as long as this
    // service lives.
    codeUsesUnderWay_.insert(code);
    requestUpdateMigrationCount(code, [this, code, onDone = std::move(onDone)](Result result) {
        codeUsesUnderWay_.erase(code);
        // A refused or failed use stays stored for a later resend. If the removal itself fails,
        // the accepted code stays too and can be posted again.
        if (result == kResultOk && PendingCodeUse::remove(pendingPath(), code) != 0)
            engine::log("[DataMigrationService] accepted code use not forgotten");
        onDone(result);
    });
}

void DataMigrationService::requestUpdateMigrationCount(const std::string& code,
                                                       std::function<void(Result)> onDone) {
    picojson::object body;
    body["_id"] = picojson::value(code);
    ApiCenter::getInstance()->postData(
        serviceUrl("/api/appData/migrate"), picojson::value(body).serialize(),
        [onDone, alive = lifeToken()](HttpClient*, HttpResponse* response) {
            if (alive.expired()) return;  // the service was deleted meanwhile
            // The HTTP outcome alone decides here; the reply's body is not read.
            Result result = isOk(response) ? kResultOk : kResultFailure;
            // the save has been taken over either way; a failure is sent again later
            logResult("requestUpdateMigrationCount", result);
            onDone(result);
        },
        0, true);
}
