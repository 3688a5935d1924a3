// Imports one master-data file into <dir>/gorble.db through the counting file layer of the
// save's kill test, ending the process right after write point N (exit status 77); N = 0
// imports without ending. Exit 0: the import finished (imported); 2: it reported another
// result; 3: bad arguments or set-up.
//
//     import_kill_child <dir> <N> <group 0..5> <file>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "CountingVfs.h"
#include "DataModel/DAO/DatabaseFile.h"
#include "Scene/LogoScene.h"

int main(int argc, char** argv) {
    if (argc != 5) return 3;
    const long n = std::strtol(argv[2], nullptr, 10);
    const long group = std::strtol(argv[3], nullptr, 10);
    if (n < 0 || group < 0 || group >= kMasterTypeCount || !countingvfs::install()) return 3;
    std::ifstream in(argv[4], std::ios::binary);
    const std::string body{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (body.empty()) return 3;
    DatabaseFile::setDirectory(argv[1]);
    countingvfs::arm(n > 0 ? countingvfs::Mode::Exit : countingvfs::Mode::Count, n);
    const MasterImportResult result =
        MasterDataImport::importBody(body.data(), body.size(), static_cast<kMasterType>(group));
    return result == MasterImportResult::Imported ? 0 : 2;
}
