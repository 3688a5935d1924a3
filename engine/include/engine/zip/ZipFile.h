#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/Data.h"

namespace engine {

// Read-only zip archive over a buffer in memory (the archive bytes are copied in). Entries are
// returned exactly as stored in the archive, uncompressed; nothing else is applied to them.
// Every failure (broken, truncated or empty archive, encrypted or oversized entry, bad CRC)
// is a failure result with a log line; nothing throws.
class ZipFile {
public:
    // Largest entry readFirstEntry() accepts, by its declared uncompressed size; larger
    // entries fail before anything is allocated.
    static constexpr std::uint64_t kMaxEntrySize = 64ull * 1024 * 1024;

    // nullptr when the bytes are not a readable zip archive: empty buffer, damaged or cut-off
    // end record or directory, or an archive without entries.
    static std::unique_ptr<ZipFile> createWithBuffer(const std::uint8_t* bytes, std::size_t size);
    static std::unique_ptr<ZipFile> createWithBuffer(const Data& bytes);

    ~ZipFile();
    ZipFile(const ZipFile&) = delete;
    ZipFile& operator=(const ZipFile&) = delete;

    // Entries as the central directory counts them.
    std::uint64_t getEntryCount() const;

    // The whole content of the first entry, whatever its name. False (and `out` emptied) when
    // there is no entry, it is encrypted or larger than kMaxEntrySize, or it does not inflate
    // to exactly its declared size and CRC. `name` (optional) receives the entry's name.
    bool readFirstEntry(Data& out, std::string* name = nullptr);

    // Shorthand: open `archive` and read its first entry.
    static bool readFirstEntry(const Data& archive, Data& out, std::string* name = nullptr);

private:
    struct Impl;
    explicit ZipFile(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
