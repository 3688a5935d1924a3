// The whole-file read with the game's unscramble step: the input's first byte picks a name
// (plain "db" names and scrambled ones, odd extensions included), the rest is the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <sys/stat.h>

#include <gorble/BuildSettings.h>

#include "Base/FileScramble.h"
#include "FuzzSupport.h"
#include "engine/files/FileUtils.h"

namespace {
// The order is part of the seed format: fuzz_make_seeds picks entries 1, 3 and 9 by position, so a
// name added anywhere but at the end changes what those seeds exercise.
const char* const kNames[] = {"data.json", "gorble.db", "GORBLE.DB",  "x.Db ",     "x.db.bak",
                              "noext",     "pic.png",   "a.db/b.csb", "trailing.", "csb/main_ui/top.csb"};
std::string g_root;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::quietLog();
    g_root = fuzzsupport::makeTempDir("fileread");
    // An output stream creates no folders, so the names with a slash need theirs made here, one
    // level per call: csb has to exist before csb/main_ui.
    mkdir((g_root + "a.db").c_str(), 0700);
    mkdir((g_root + "csb").c_str(), 0700);
    mkdir((g_root + "csb/main_ui").c_str(), 0700);
    auto* files = engine::FileUtils::getInstance();
    files->setDefaultResourceRootPath(g_root);
    FileScramble::installReadFilter();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // With ten names, a first byte of 13 gives 13 % 10 = 3, the name "x.Db ".
    const std::string name = kNames[data[0] % (sizeof(kNames) / sizeof(kNames[0]))];
    const std::uint8_t* body = data + 1;
    const std::size_t length = size - 1;
    {
        // The inner scope closes the stream, so the bytes are on disk before the reads below.
        std::ofstream out(g_root + name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(body), static_cast<std::streamsize>(length));
    }
    auto* files = engine::FileUtils::getInstance();
    const engine::Data read = files->getDataFromFile(name);
    const std::string text = files->getStringFromFile(name);
    if (read.getSize() != length || text.size() != length) std::abort();  // every byte, NULs included
    // A key of 0 leaves a byte unchanged under XOR, so one comparison serves plain and scrambled
    // names.
    const std::uint8_t key = FileScramble::isScrambledName(name) ? gorble::build::kFileScrambleByte : 0;
    for (std::size_t i = 0; i < length; ++i) {
        if (read.getBytes()[i] != (body[i] ^ key)) std::abort();
        if (static_cast<std::uint8_t>(text[i]) != (body[i] ^ key)) std::abort();
    }
    return 0;
}
