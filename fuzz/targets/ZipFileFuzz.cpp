// Downloaded archives: open the bytes and read the first entry as the game does.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "engine/base/Data.h"
#include "engine/zip/ZipFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto zip = engine::ZipFile::createWithBuffer(data, size);
    if (!zip) return 0;
    engine::Data entry;
    std::string name;
    if (!zip->readFirstEntry(entry, &name)) {
        if (entry.getSize() != 0) std::abort();  // a failed read leaves the output empty
        return 0;
    }
    if (entry.getSize() > engine::ZipFile::kMaxEntrySize) std::abort();
    return 0;
}
