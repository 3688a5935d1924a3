// The document step of the master-data import alone (what reaches it after unzip and
// unscramble), so mutations act on the JSON itself: parse and check one group's document.
// The first input byte picks the group (0..5), the rest is the document.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "DataModel/DAO/DatabaseFile.h"
#include "FuzzSupport.h"
#include "Scene/LogoScene.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::quietLog();
    DatabaseFile::setDirectory(fuzzsupport::makeTempDir("document"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > 1u << 20) return 0;
    ParseCenter parsed(static_cast<kMasterType>(data[0] % kMasterTypeCount));
    if (!parsed.dataParse(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1))) {
        if (!parsed.getResultMap().empty() || parsed.getError().empty())
            std::abort();  // refused: nothing kept, a reason
        return 0;
    }
    // every table of the group has its structure and rows
    for (const auto& table : parsed.getTableMap()) {
        const auto& results = parsed.getResultMap();
        const auto structure = results.find(table.first + "Structure");
        if (structure == results.end() || structure->second.size() != 2 ||
            results.count(table.first + "Detail") == 0)
            std::abort();
        for (const auto& row : results.at(table.first + "Detail"))
            if (row.size() != structure->second[0].size()) std::abort();  // rows of the structure's width
    }
    return 0;
}
