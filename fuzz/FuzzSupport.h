#pragma once

#include <cstdlib>
#include <string>

#include <unistd.h>

// Shared set-up of the fuzz targets.
namespace fuzzsupport {

// Engine log lines off: a fuzzer runs millions of inputs and almost all of them fail loudly.
inline void quietLog() {
    setenv("ENGINE_LOG_QUIET", "1", 1);
}

// A fresh folder of this process's own under TMPDIR (or /tmp), ending in "/".
inline std::string makeTempDir(const char* tag) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/gorble-fuzz-" + tag + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern + "/";
}

}  // namespace fuzzsupport
