// The catalogue's document step alone (what reaches it after unzip and unscramble), so
// mutations act on the JSON itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Ad/SpanletManager.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string json(reinterpret_cast<const char*>(data), size);
    SpanletManager::Catalogue catalogue;
    std::string error;
    if (!SpanletManager::parseCatalogue(json, catalogue, &error)) {
        if (error.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    if (catalogue.apps.empty()) std::abort();
    return 0;
}
