#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "DataModel/Entity/PlayerDataMigrationEntity.h"
#include "engine/base/WeakRef.h"

// Moves a save between devices with a transfer code. Issuing registers a code with the
// data-transfer web service, reads its expiry and uploads a copy of the database file to
// object storage under the code; taking over checks a code with the web service, downloads
// its file, puts it in place of the local save only once it has been checked, rebuilds the
// game manager from it and tells the web service the code was used.
//
// Every operation ends with one Result through the callback of the operation in progress.
// The transfer code and the identity are never logged. A plain singleton for the whole run;
// main thread only (HTTP replies and the upload result reach it there).
class DataMigrationService {
public:
    enum Result : std::int32_t {
        kResultOk = 0,
        kResultFailure = 1,        // communication, status, unreadable reply, file, upload
        kResultNotRegistered = 2,  // the web service does not know the code
        kResultExpired = 3,
        kResultInvalidData = 4,  // the code's stored data is not valid
    };
    using ResultCallback = std::function<void(Result)>;

    // Largest save accepted from object storage, bytes.
    static constexpr std::size_t kMaxSaveBytes = 64u * 1024u * 1024u;

    static DataMigrationService* getInstance();
    // Deletes the singleton; the next getInstance makes a new one.
    static void destory();
    virtual ~DataMigrationService() = default;

    // A code is held (its expiry is not looked at).
    bool hasMigrationId() const { return !record_.migration_id.empty(); }
    // False without a code; true while the game clock is below the expiry; otherwise drops
    // the code (in the game manager's record too) and returns false.
    bool validateLocalMigrationId();
    // The held code after validateLocalMigrationId; "" when none or expired.
    std::string getMigrationId();
    PlayerDataMigrationEntity getRecord() const { return record_; }

    // Issues a new code: 0, 1 (any failure, the upload included: no code is kept), or 3 (an
    // expiry not later than the game clock).
    void generateMigrationID(ResultCallback onResult);
    // Takes over the save of `code`: 0, 1, 2, 3 or 4. On any failure the local save stays
    // as it was.
    void migrate(const std::string& code, ResultCallback onResult);
    // Rebuilds the player state from the database file: the player tables' access objects
    // anew, the tables checked, a new game manager initialised from the file.
    void dataReset();
    // Calls the stored result callback when one is set.
    void noticeResult(Result result);

    // --- the steps, each with its own callback ------------------------------------------------
    void requestGenerateMigrationId(std::function<void(Result, std::string code)> onDone);
    void requestValidateMigrationId(const std::string& code, std::function<void(Result)> onDone);
    void requestValidateMigrationData(const std::string& code, std::function<void(Result)> onDone);
    void requestGetExpirationTime(const std::string& code,
                                  std::function<void(Result, long expireTime)> onDone);
    void downloadFromS3AndMigrateData(const std::string& code, std::function<void(Result)> onDone);
    void uploadMigrationDataToS3(const std::string& code, std::function<void(Result)> onDone);
    void requestUpdateMigrationCount(const std::string& code, std::function<void(Result)> onDone);

    // Longest code: the data-transfer screen's edit box takes at most this many characters.
    static constexpr std::size_t kMaxCodeLength = 10;
    // The one form a code may have before it becomes a file name or an object key: 1 to
    // kMaxCodeLength ASCII letters or digits.
    static bool isWellFormedCode(const std::string& code);
    // `text` without surrounding blanks and line breaks into `code` when that is well formed;
    // false (code untouched) otherwise. For the service's replies and typed codes alike.
    static bool readCode(const std::string& text, std::string& code);

    // Sends again every "code used" request the web service has not accepted yet (a takeover
    // keeps its code in the database until the service answers 200); each accepted code is
    // forgotten. A code whose request is under way is not sent twice. Runs at each start of
    // play (start-up and return from the background).
    void resendPendingCodeUses();
    // Codes whose "code used" request is kept for sending again.
    static std::vector<std::string> pendingCodeUses();
    // Object key prefix of the transfers: bucket + "/data_migration/" + app id.
    static std::string keyPrefix();
    // Download URL of a code's save.
    static std::string objectUrl(const std::string& code);

    // Puts the file at `downloadedPath` in place of the game's database when it opens with the
    // key, passes the integrity check and holds the player row: one rename, the old file kept
    // beside it until the new one is in place. False (downloaded file removed, save
    // untouched) otherwise.
    static bool replaceDatabaseWith(const std::string& downloadedPath);

protected:
    DataMigrationService();

private:
    // Expires with the service: replies that arrive after destory() are dropped.
    engine::LifeToken::Watch lifeToken() const { return life_.watch(); }
    void clearCode();
    void copyRecordToManager();
    // The "code used" request of a kept code; forgets the code once the service accepts it.
    void sendCodeUse(const std::string& code, std::function<void(Result)> onDone);

    static DataMigrationService* instance_;

    PlayerDataMigrationEntity record_;
    ResultCallback onResult_;
    // the upload whose result is awaited; a result of another or none is dropped
    std::uint64_t uploadSerial_ = 0;
    std::function<void(Result)> onUploadDone_;
    std::string uploadCopyPath_;
    engine::LifeToken life_;
    std::set<std::string> codeUsesUnderWay_;
};
