// Saves state B of the save fixture into <dir>/gorble.db through the counting file layer,
// ending the process right after write point N (exit status 77). Exit 0: the save finished
// before write point N; 2: the save reported a failure; 3: bad arguments or set-up.
//
//     save_kill_child <dir> <N>

#include <cstdlib>
#include <string>

#include "CountingVfs.h"
#include "SaveFixture.h"
#include "DataModel/DAO/DatabaseFile.h"

int main(int argc, char** argv) {
    if (argc != 3) return 3;
    const long n = std::strtol(argv[2], nullptr, 10);
    if (n <= 0 || !countingvfs::install()) return 3;
    DatabaseFile::setDirectory(argv[1]);
    countingvfs::arm(countingvfs::Mode::Exit, n);
    const int rc = PlayerStateStore::save(savefixture::stateB(), savefixture::kWinW, savefixture::kWinH);
    return rc == 0 ? 0 : 2;
}
