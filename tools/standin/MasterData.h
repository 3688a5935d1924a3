#pragma once

#include <cstdint>
#include <ctime>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace standin {

// The downloadable documents (master-data groups and the cross-promotion catalogue), read from
// the sample-data folder once. String values may hold "{{date:+N}}" / "{{date:-N}}", replaced by
// the local date N days from the day the server started ("%Y-%m-%d"), so events stay current.
class MasterData {
public:
    MasterData(std::string dataDir, std::time_t today);

    // Loads every document; false (with error()) when one is missing or is not JSON.
    bool load();
    const std::string& error() const { return error_; }

    // The document of a group ("version", ..., "banner", "spanlet") after date substitution;
    // empty when unknown.
    std::string document(const std::string& name) const;

    // The file as served: a zip whose one entry is the document XORed with `scrambleByte`.
    // Empty when the group is unknown or the zip could not be built.
    std::string zipped(const std::string& name, std::uint8_t scrambleByte) const;
    // Builds every document's file ahead of the first request (any thread).
    void buildAll(std::uint8_t scrambleByte) const;

    static const char* const kGroups[];  // the six master-data groups, then nullptr

private:
    std::string dataDir_;
    std::time_t today_;
    std::map<std::string, std::string> documents_;
    std::string error_;
    mutable std::mutex zipsMutex_;  // the server answers on several threads
    mutable std::map<std::pair<std::string, std::uint8_t>, std::string> zips_;
};

// Replaces "{{date:+N}}" tokens in `text` relative to `today` (local time).
std::string substituteDates(const std::string& text, std::time_t today);

// The whole file in `out`; false when it cannot be opened.
bool readFile(const std::string& path, std::string& out);

// Builds a zip archive in memory holding one deflated entry.
std::string makeZip(const std::string& entryName, const std::string& bytes);

}  // namespace standin
