#pragma once

#include <cstddef>
#include <mutex>
#include <string>

struct sqlite3;

namespace standin {

// Transfer codes of the data-transfer service, kept in a small SQLite file.
class TransferStore {
public:
    TransferStore() = default;
    ~TransferStore();
    TransferStore(const TransferStore&) = delete;
    TransferStore& operator=(const TransferStore&) = delete;

    // Codes as issued; the game's edit box takes at most this many characters.
    static constexpr std::size_t kCodeLength = 10;

    bool open(const std::string& path);

    // A new code, `^[A-Za-z0-9]{10}$`, valid for `lifetime` seconds from `now`; empty on failure.
    std::string issue(const std::string& userId, long now, long lifetime);
    // Registered and not yet used.
    bool isRegistered(const std::string& code);
    // Seconds since the epoch; 0 when unknown.
    long expiry(const std::string& code);
    bool markUsed(const std::string& code);

    // 1 to kCodeLength letters or digits; anything else is refused before it reaches a query or a path.
    static bool isWellFormed(const std::string& code);

private:
    std::mutex mutex_;
    sqlite3* db_ = nullptr;
};

}  // namespace standin
