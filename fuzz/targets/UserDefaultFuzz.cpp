// The key-value store's file: load whatever is on disk, read keys of every type, write back.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "FuzzSupport.h"
#include "engine/files/UserDefault.h"

namespace {
std::string g_file;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::quietLog();
    // One path serves all inputs; each run truncates it and writes its own bytes.
    g_file = fuzzsupport::makeTempDir("userdefault") + "UserDefault.json";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream out(g_file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    // Clears what an earlier input may have left under this name, so that runs do not depend on
    // each other. A missing file is no error here.
    std::remove((g_file + ".broken").c_str());
    engine::UserDefault store(g_file);
    for (const char* key : {"a", "bgm", "se", "lastLogin", "", "x"}) {
        (void)store.getIntegerForKey(key, -1);
        (void)store.getDoubleForKey(key, -1.0);
        (void)store.getStringForKey(key, "d");
        (void)store.getBoolForKey(key, true);
    }
    // Sets a value before the flush, so the write back has a known key to store whatever the input
    // held.
    store.setIntegerForKey("fuzz", 1);
    store.flush();
    return 0;
}
