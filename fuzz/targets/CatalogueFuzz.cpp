// The cross-promotion catalogue file: unzip, unscramble, parse and check the catalogue.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Ad/SpanletManager.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<char> bytes(data, data + size);
    SpanletManager::Catalogue catalogue;
    std::string error;
    if (!SpanletManager::readCatalogueArchive(bytes, catalogue, &error)) {
        if (error.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    if (catalogue.apps.empty()) std::abort();  // an accepted catalogue has apps
    return 0;
}
