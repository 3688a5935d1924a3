// The master-data import of one downloaded file: unzip, unscramble, parse and check, then the
// group's tables replaced in an encrypted database of this process's own. The first input byte
// picks the group (0..5), the rest is the body as downloaded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "DataModel/DAO/DatabaseFile.h"
#include "FuzzSupport.h"
#include "Scene/LogoScene.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::quietLog();
    // before any table-access object exists: they keep the path they were made with
    DatabaseFile::setDirectory(fuzzsupport::makeTempDir("import"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const auto group = static_cast<kMasterType>(data[0] % kMasterTypeCount);
    MasterDataImport::importBody(reinterpret_cast<const char*>(data + 1), size - 1, group);
    return 0;
}
