#pragma once

#include <string>

struct sqlite3;

// The one keyed database file.
class DatabaseFile {
public:
    static constexpr const char* kFileName = "gorble.db";

    // Directory of the file, ending in "/". Until setDirectory is called it is the engine's
    // writable path.
    static std::string directory();
    // Replaces the directory (tests, tools). Objects built afterwards use it; objects that
    // exist keep their path. An empty text restores the engine's writable path.
    static void setDirectory(const std::string& directory);
    // directory() + "gorble.db", no separator added.
    static std::string defaultPath();

    // Opens `path` for reading and writing (created when missing) into *db, selects the
    // AES-128 CBC cipher in wxSQLite3's legacy mode and applies the build's key before any
    // statement runs. Returns 0, or the SQLite code of the failed open, cipher set-up or key;
    // on failure nothing has been read or written, and the caller still closes *db.
    static int openKeyed(const std::string& path, sqlite3** db);

    // Checks a file before it replaces the game's (a transferred save): it opens read-only
    // with the key, passes SQLite's quick check, holds a "player" table and no triggers or
    // views (the game makes none). 0, or the failing SQLite code (SQLITE_NOTADB for another
    // key or no database, SQLITE_CORRUPT for a damaged or unexpected file). Changes nothing.
    static int verifyFile(const std::string& path);
};
