/*
 * Wraps SQLite's "unix" file layer, counts the calls that change files and hands the rest straight
 * on. install() registers this layer and then the cipher layer above it, so a call comes down from
 * SQLite through the cipher to the functions here and ends in the real layer. Around each counted
 * call, before() and after() compare one shared count with the limit set by arm(): the first can
 * refuse the call, the second can end the process. The count belongs to the whole process, so all
 * connections through the layer add to it.
 */
#include "CountingVfs.h"

#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace countingvfs {
namespace {

std::atomic<long> gCount{0};
// Zero or less switches off both stopping modes, since before() and after() each ask for a limit
// above zero.
std::atomic<long> gLimit{0};
std::atomic<int> gMode{static_cast<int>(Mode::Count)};
// Set by install() before the layer is registered; the v functions use it without a check.
sqlite3_vfs* gReal = nullptr;
sqlite3_vfs gVfs;

// base has to stay the first member: SQLite only knows the sqlite3_file pointer, and realOf()
// casts that same address back to File.
struct File {
    sqlite3_file base;
    sqlite3_file* real;  // follows this struct in the same allocation
};

// True when the operation may run; after it ran, `after()` ends the process in Exit mode.
bool before() {
    // Refused calls are counted too, so once the limit is reached every later call is refused as
    // well. With a limit of 3, calls 1 and 2 run and calls 3, 4 and so on fail.
    const long n = ++gCount;
    const Mode mode = static_cast<Mode>(gMode.load());
    return !(mode == Mode::Fail && gLimit > 0 && n >= gLimit);
}
void after() {
    // _exit runs no destructors or exit handlers and flushes no buffers, so open transactions stay
    // unfinished on disk as after a kill.
    if (static_cast<Mode>(gMode.load()) == Mode::Exit && gLimit > 0 && gCount >= gLimit) _exit(kKilledStatus);
}

sqlite3_file* realOf(sqlite3_file* f) {
    return reinterpret_cast<File*>(f)->real;
}

int xClose(sqlite3_file* f) {
    sqlite3_file* r = realOf(f);
    int rc = r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
    return rc;
}
int xRead(sqlite3_file* f, void* buf, int amt, sqlite3_int64 off) {
    sqlite3_file* r = realOf(f);
    return r->pMethods->xRead(r, buf, amt, off);
}
// A refused write returns before the real file is touched, so none of its bytes land. after() must
// follow the real call, because in Exit mode write N has to be done when the process ends.
// xTruncate, xSync and vDelete follow the same order.
int xWrite(sqlite3_file* f, const void* buf, int amt, sqlite3_int64 off) {
    if (!before()) return SQLITE_IOERR_WRITE;
    sqlite3_file* r = realOf(f);
    int rc = r->pMethods->xWrite(r, buf, amt, off);
    after();
    return rc;
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    if (!before()) return SQLITE_IOERR_TRUNCATE;
    sqlite3_file* r = realOf(f);
    int rc = r->pMethods->xTruncate(r, size);
    after();
    return rc;
}
int xSync(sqlite3_file* f, int flags) {
    if (!before()) return SQLITE_IOERR_FSYNC;
    sqlite3_file* r = realOf(f);
    int rc = r->pMethods->xSync(r, flags);
    after();
    return rc;
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) {
    sqlite3_file* r = realOf(f);
    return r->pMethods->xFileSize(r, size);
}
int xLock(sqlite3_file* f, int lock) {
    sqlite3_file* r = realOf(f);
    return r->pMethods->xLock(r, lock);
}
int xUnlock(sqlite3_file* f, int lock) {
    sqlite3_file* r = realOf(f);
    return r->pMethods->xUnlock(r, lock);
}
int xCheckReservedLock(sqlite3_file* f, int* out) {
    sqlite3_file* r = realOf(f);
    return r->pMethods->xCheckReservedLock(r, out);
}
int xFileControl(sqlite3_file* f, int op, void* arg) {
    sqlite3_file* r = realOf(f);
    return r->pMethods->xFileControl(r, op, arg);
}
int xSectorSize(sqlite3_file* f) {
    sqlite3_file* r = realOf(f);
    return r->pMethods->xSectorSize(r);
}
int xDeviceCharacteristics(sqlite3_file* f) {
    sqlite3_file* r = realOf(f);
    return r->pMethods->xDeviceCharacteristics(r);
}

// Version 1 methods only: no WAL, no memory mapping, so every page goes through xWrite.
const sqlite3_io_methods kMethods = {
    1,
    xClose,
    xRead,
    xWrite,
    xTruncate,
    xSync,
    xFileSize,
    xLock,
    xUnlock,
    xCheckReservedLock,
    xFileControl,
    xSectorSize,
    xDeviceCharacteristics,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

// SQLite allocates szOsFile bytes for f, which install() sets to the size of File plus that of the
// real file object. The real object therefore starts right behind the wrapper and needs no
// allocation or release of its own.
int vOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = reinterpret_cast<File*>(f);
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    // An xOpen that fails early may leave the object unset; zeroed memory makes its pMethods read
    // as null below.
    std::memset(file->real, 0, static_cast<size_t>(gReal->szOsFile));
    int rc = gReal->xOpen(gReal, name, file->real, flags, outFlags);
    // SQLite calls xClose whenever pMethods is set, even after a failed open. Copying the real
    // file's state makes sure that it is closed exactly when it needs to be.
    file->base.pMethods = file->real->pMethods ? &kMethods : nullptr;
    return rc;
}
// Deletes count as write points because removing the rollback journal is what commits a
// transaction in SQLite's delete journal mode.
int vDelete(sqlite3_vfs*, const char* name, int syncDir) {
    if (!before()) return SQLITE_IOERR_DELETE;
    int rc = gReal->xDelete(gReal, name, syncDir);
    after();
    return rc;
}
int vAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    return gReal->xAccess(gReal, name, flags, out);
}
int vFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return gReal->xFullPathname(gReal, name, n, out);
}
void* vDlOpen(sqlite3_vfs*, const char* name) {
    return gReal->xDlOpen(gReal, name);
}
void vDlError(sqlite3_vfs*, int n, char* msg) {
    gReal->xDlError(gReal, n, msg);
}
void (*vDlSym(sqlite3_vfs*, void* h, const char* sym))(void) {
    return gReal->xDlSym(gReal, h, sym);
}
void vDlClose(sqlite3_vfs*, void* h) {
    gReal->xDlClose(gReal, h);
}
int vRandomness(sqlite3_vfs*, int n, char* out) {
    return gReal->xRandomness(gReal, n, out);
}
int vSleep(sqlite3_vfs*, int us) {
    return gReal->xSleep(gReal, us);
}
int vCurrentTime(sqlite3_vfs*, double* out) {
    return gReal->xCurrentTime(gReal, out);
}
int vGetLastError(sqlite3_vfs*, int n, char* out) {
    return gReal->xGetLastError(gReal, n, out);
}
int vCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
    return gReal->xCurrentTimeInt64(gReal, out);
}

}  // namespace

bool install() {
    static bool installed = false;
    if (installed) return true;
    if (sqlite3_initialize() != SQLITE_OK) return false;
    gReal = sqlite3_vfs_find("unix");
    if (!gReal) return false;
    std::memset(&gVfs, 0, sizeof gVfs);
    // Version 2 is the first that has xCurrentTimeInt64, which is set below.
    gVfs.iVersion = 2;
    gVfs.szOsFile = static_cast<int>(sizeof(File)) + gReal->szOsFile;
    gVfs.mxPathname = gReal->mxPathname;
    gVfs.zName = "gorble-counting";
    gVfs.xOpen = vOpen;
    gVfs.xDelete = vDelete;
    gVfs.xAccess = vAccess;
    gVfs.xFullPathname = vFullPathname;
    gVfs.xDlOpen = vDlOpen;
    gVfs.xDlError = vDlError;
    gVfs.xDlSym = vDlSym;
    gVfs.xDlClose = vDlClose;
    gVfs.xRandomness = vRandomness;
    gVfs.xSleep = vSleep;
    gVfs.xCurrentTime = vCurrentTime;
    gVfs.xGetLastError = vGetLastError;
    gVfs.xCurrentTimeInt64 = vCurrentTimeInt64;
    // The 0 keeps this layer from being the default. The cipher layer finds it by name, so it must
    // be registered first, and takes the default place itself.
    if (sqlite3_vfs_register(&gVfs, 0) != SQLITE_OK) return false;
    // the cipher sits above the counting layer, so the counted writes are the file's bytes
    if (sqlite3mc_vfs_create("gorble-counting", 1) != SQLITE_OK) return false;
    installed = true;
    return true;
}

// The three values are stored one after another, so call this while no connection is writing.
// Otherwise a write in between could meet the new limit with the old count.
void arm(Mode mode, long n) {
    gMode = static_cast<int>(mode);
    gLimit = n;
    gCount = 0;
}

long count() {
    return gCount.load();
}

}  // namespace countingvfs
