/*
 * Opens a zip archive held in memory and unpacks its first entry, leaving the parsing to minizip.
 * createWithBuffer checks the end record, copies the bytes into a MemoryStream and gives minizip a
 * table of callbacks that read from that copy. readFirstEntry checks the entry's header, reads
 * exactly the declared size and hands the data out only if closing the entry reports no CRC error.
 * Failures are logged and returned as null or false.
 */
#include "engine/zip/ZipFile.h"

#include <unzip.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <limits>
#include <vector>

#include "engine/base/Log.h"

namespace engine {
namespace {

// The archive as minizip sees it: a seekable read-only stream over our own copy of the bytes.
struct MemoryStream {
    std::vector<std::uint8_t> bytes;
    std::uint64_t pos = 0;
};

voidpf ZCALLBACK memOpen(voidpf opaque, const void* /*filename*/, int mode) {
    if (mode & ZLIB_FILEFUNC_MODE_WRITE) return nullptr;
    // The stream handle is the opaque pointer itself, so opening allocates nothing and only
    // rewinds.
    auto* s = static_cast<MemoryStream*>(opaque);
    s->pos = 0;
    return s;
}

uLong ZCALLBACK memRead(voidpf /*opaque*/, voidpf stream, void* buf, uLong size) {
    auto* s = static_cast<MemoryStream*>(stream);
    // At the end of the data this is 0. With 10 bytes and pos 8, a request for 4 returns 2.
    std::uint64_t avail = s->pos < s->bytes.size() ? s->bytes.size() - s->pos : 0;
    std::uint64_t n = std::min<std::uint64_t>(avail, size);
    if (n) std::memcpy(buf, s->bytes.data() + s->pos, static_cast<std::size_t>(n));
    s->pos += n;
    return static_cast<uLong>(n);
}

uLong ZCALLBACK memWrite(voidpf, voidpf, const void*, uLong) {
    // Reports zero bytes written, since the stream is read-only.
    return 0;
}

ZPOS64_T ZCALLBACK memTell(voidpf /*opaque*/, voidpf stream) {
    return static_cast<MemoryStream*>(stream)->pos;
}

long ZCALLBACK memSeek(voidpf /*opaque*/, voidpf stream, ZPOS64_T offset, int origin) {
    auto* s = static_cast<MemoryStream*>(stream);
    std::uint64_t base;
    switch (origin) {
        case ZLIB_FILEFUNC_SEEK_SET:
            base = 0;
            break;
        case ZLIB_FILEFUNC_SEEK_CUR:
            base = s->pos;
            break;
        case ZLIB_FILEFUNC_SEEK_END:
            base = s->bytes.size();
            break;
        default:
            return -1;
    }
    // Offsets are unsigned here; a wrap-around or a position past the end is refused.
    if (offset > s->bytes.size() || base > s->bytes.size() - offset) return -1;
    // A position equal to the size is allowed. With 100 bytes, moving 11 on from 90 is refused
    // because 90 > 100 - 11, and a seek from the end accepts only offset 0.
    s->pos = base + offset;
    return 0;
}

// There is nothing to free: the stream belongs to ZipFile::Impl.
int ZCALLBACK memClose(voidpf, voidpf) {
    return 0;
}
int ZCALLBACK memError(voidpf, voidpf) {
    return 0;
}

// minizip reads the end record even when its last bytes are cut off; a cut there means the
// archive was truncated, so it is refused as such.
bool endRecordComplete(const std::uint8_t* bytes, std::size_t size) {
    // Length of the end record's fixed part, without the archive comment.
    const std::size_t kRecord = 22;
    // The record stands last, followed only by its comment, so the search runs backward from the
    // last place where the four signature bytes fit. Fewer than four bytes skip the loop.
    for (std::size_t pos = size >= 4 ? size - 4 : 0; size >= 4; --pos) {
        if (bytes[pos] == 0x50 && bytes[pos + 1] == 0x4b && bytes[pos + 2] == 0x05 &&
            bytes[pos + 3] == 0x06) {
            if (pos + kRecord > size) return false;
            // The comment length is little-endian at offset 20: bytes 0x05 0x01 mean 261.
            std::size_t comment = bytes[pos + 20] | (static_cast<std::size_t>(bytes[pos + 21]) << 8);
            // Bytes left over after the comment are accepted; only a record reaching past the end
            // is refused.
            return pos + kRecord + comment <= size;
        }
        // Stopping at 0 keeps the unsigned pos from wrapping around. The other test gives up once
        // even the longest comment, 0xFFFF bytes, could not reach from here to the end.
        if (pos == 0 || size - pos > 0xFFFF + kRecord) break;
    }
    return false;
}

}  // namespace

struct ZipFile::Impl {
    MemoryStream stream;
    unzFile file = nullptr;
    std::uint64_t entries = 0;
    // The body runs before the members are destroyed, so minizip can still use stream while
    // closing.
    ~Impl() {
        if (file) unzClose(file);
    }
};

ZipFile::ZipFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
ZipFile::~ZipFile() = default;

std::unique_ptr<ZipFile> ZipFile::createWithBuffer(const std::uint8_t* bytes, std::size_t size) {
    if (!bytes || size == 0) {
        log("ZipFile: empty buffer");
        return nullptr;
    }
    if (!endRecordComplete(bytes, size)) {
        log("ZipFile: no complete end record: truncated or not a zip archive (%zu bytes)", size);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    try {
        // The archive is copied because entries are read later, when the caller's buffer may be
        // gone.
        impl->stream.bytes.assign(bytes, bytes + size);
    } catch (const std::exception&) {
        log("ZipFile: no memory for a %zu-byte archive", size);
        return nullptr;
    }

    zlib_filefunc64_def funcs{};
    funcs.zopen64_file = memOpen;
    funcs.zread_file = memRead;
    funcs.zwrite_file = memWrite;
    funcs.ztell64_file = memTell;
    funcs.zseek64_file = memSeek;
    funcs.zclose_file = memClose;
    funcs.zerror_file = memError;
    // minizip keeps this address. Impl lives on the heap, so moving the unique_ptr into the
    // ZipFile does not move the stream.
    funcs.opaque = &impl->stream;

    // The name is only a label, as memOpen ignores it.
    impl->file = unzOpen2_64("memory", &funcs);
    if (!impl->file) {
        log("ZipFile: not a readable zip archive (%zu bytes)", size);
        return nullptr;
    }
    unz_global_info64 info{};
    if (unzGetGlobalInfo64(impl->file, &info) != UNZ_OK) {
        log("ZipFile: cannot read the archive's directory");
        return nullptr;
    }
    impl->entries = info.number_entry;
    return std::unique_ptr<ZipFile>(new ZipFile(std::move(impl)));
}

std::unique_ptr<ZipFile> ZipFile::createWithBuffer(const Data& bytes) {
    return createWithBuffer(bytes.getBytes(), bytes.getSize());
}

std::uint64_t ZipFile::getEntryCount() const {
    return impl_->entries;
}

bool ZipFile::readFirstEntry(Data& out, std::string* name) {
    // Cleared first, so a failed call does not leave an earlier result behind.
    out.clear();
    if (name) name->clear();
    unzFile f = impl_->file;
    if (impl_->entries == 0 || unzGoToFirstFile(f) != UNZ_OK) {
        log("ZipFile: archive has no entry");
        return false;
    }
    unz_file_info64 info{};
    char nameBuf[1024];
    if (unzGetCurrentFileInfo64(f, &info, nameBuf, sizeof nameBuf, nullptr, 0, nullptr, 0) != UNZ_OK) {
        log("ZipFile: unreadable entry header");
        return false;
    }
    // minizip does not terminate a name that fills the buffer; longer names are cut to 1023 bytes.
    nameBuf[sizeof nameBuf - 1] = '\0';
    // Bit 0 of the zip flags marks an encrypted entry.
    if (info.flag & 1) {
        log("ZipFile: entry \"%s\" is encrypted", nameBuf);
        return false;
    }
    // Checked before the allocation, so a header cannot ask for more memory than the limit.
    if (info.uncompressed_size > kMaxEntrySize) {
        log("ZipFile: entry \"%s\" declares %llu bytes, above the %llu-byte limit", nameBuf,
            static_cast<unsigned long long>(info.uncompressed_size),
            static_cast<unsigned long long>(kMaxEntrySize));
        return false;
    }
    if (unzOpenCurrentFile(f) != UNZ_OK) {
        log("ZipFile: cannot open entry \"%s\"", nameBuf);
        return false;
    }
    const std::size_t declared = static_cast<std::size_t>(info.uncompressed_size);
    std::vector<std::uint8_t> bytes;
    try {
        bytes.resize(declared);
    } catch (const std::exception&) {
        unzCloseCurrentFile(f);
        log("ZipFile: no memory for entry \"%s\" (%zu bytes)", nameBuf, declared);
        return false;
    }
    std::size_t got = 0;
    bool ok = true;
    while (got < declared) {
        // Reads ask for at most 1 MiB, which fits minizip's unsigned length: 2.5 MiB takes
        // requests of 1, 1 and 0.5 MiB if each is filled.
        unsigned chunk = static_cast<unsigned>(std::min<std::size_t>(declared - got, 1u << 20));
        int n = unzReadCurrentFile(f, bytes.data() + got, chunk);
        if (n <= 0) {
            ok = false;  // error, or the data ends before its declared size
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    if (ok) {
        std::uint8_t extra;
        // For an entry declared as empty the loop above does not run, and this is its only read.
        if (unzReadCurrentFile(f, &extra, 1) != 0) ok = false;  // more data than declared
    }
    // Closed after failed reads too, so the handle is free for another call.
    int closeResult = unzCloseCurrentFile(f);  // UNZ_CRCERROR after a full read with a bad CRC
    if (!ok || closeResult != UNZ_OK) {
        log("ZipFile: entry \"%s\" is damaged (read %zu of %zu bytes, close %d)", nameBuf, got, declared,
            closeResult);
        return false;
    }
    // Both results are written only after every check has passed.
    out = Data(std::move(bytes));
    if (name) *name = nameBuf;
    return true;
}

bool ZipFile::readFirstEntry(const Data& archive, Data& out, std::string* name) {
    // Cleared here as well, because an archive that does not open never reaches the other
    // overload.
    out.clear();
    if (name) name->clear();
    auto zip = createWithBuffer(archive);
    return zip && zip->readFirstEntry(out, name);
}

}  // namespace engine
