// Puts <candidate> in place of <dir>/gorble.db as a completed data transfer does, ending the
// process right after write point N (exit status 77). Two kinds of write point: "db", each
// write of SQLite through the counting file layer of the save's kill test; "fs", each file
// operation of the replacement itself (link, rename, unlink, remove, fsync, fdatasync).
// With "reset" the game is then rebuilt from the new file as after a completed takeover (its
// player tables completed, a new game manager). Exit 0: all of it finished; 2: the replacement
// was refused; 3: bad arguments or set-up.
//
//     transfer_kill_child <dir> <db|fs> <N> <candidate> [reset]
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "CountingVfs.h"
#include "DataModel/DAO/DatabaseFile.h"
#include "Service/DataMigrationService.h"

namespace {

std::atomic<long> gFsCount{0};
std::atomic<long> gFsLimit{0};

template <typename F>
F real(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// Ends the process once the operation that was just done is write point N.
int counted(int rc) {
    if (gFsLimit > 0 && ++gFsCount >= gFsLimit) _exit(countingvfs::kKilledStatus);
    return rc;
}

}  // namespace

// The replacement's file operations, counted on their way to the C library's.
extern "C" {
int rename(const char* from, const char* to) {
    static auto fn = real<int (*)(const char*, const char*)>("rename");
    return counted(fn(from, to));
}
int link(const char* from, const char* to) {
    static auto fn = real<int (*)(const char*, const char*)>("link");
    return counted(fn(from, to));
}
int unlink(const char* path) {
    static auto fn = real<int (*)(const char*)>("unlink");
    return counted(fn(path));
}
int remove(const char* path) {
    static auto fn = real<int (*)(const char*)>("remove");
    return counted(fn(path));
}
int fsync(int fd) {
    static auto fn = real<int (*)(int)>("fsync");
    return counted(fn(fd));
}
int fdatasync(int fd) {
    static auto fn = real<int (*)(int)>("fdatasync");
    return counted(fn(fd));
}
}

int main(int argc, char** argv) {
    if (argc != 5 && !(argc == 6 && std::string(argv[5]) == "reset")) return 3;
    const std::string kind = argv[2];
    const long n = std::strtol(argv[3], nullptr, 10);
    if (n <= 0 || (kind != "db" && kind != "fs") || !countingvfs::install()) return 3;
    DatabaseFile::setDirectory(argv[1]);
    if (kind == "db")
        countingvfs::arm(countingvfs::Mode::Exit, n);
    else
        gFsLimit = n;
    if (!DataMigrationService::replaceDatabaseWith(argv[4])) return 2;
    if (argc == 6) DataMigrationService::getInstance()->dataReset();
    return 0;
}
