#pragma once

#include <string>
#include <vector>

// Transfer codes whose "code used" request the data-transfer service has not accepted yet,
// kept in the keyed database file (never in a plain file) so a later run can send them again.
// A table of its own; the player tables keep their columns. Main thread only.
class PendingCodeUse {
public:
    static constexpr const char* kTableName = "pending_migration_use";

    // Keeps `code` (once) in the file at `path`, creating the table when missing. 0, or the
    // SQLite code of the failure.
    static int add(const std::string& path, const std::string& code);
    // The codes kept, oldest first; empty when there are none or the file cannot be read.
    static std::vector<std::string> list(const std::string& path);
    // Forgets `code`. 0 (also when it was not kept), or the SQLite code of the failure.
    static int remove(const std::string& path, const std::string& code);
};
