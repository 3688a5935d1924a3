/*
 * Builds zip archives, some sound and some deliberately damaged, and checks what ZipFile makes of
 * them. makeZip writes real archives through minizip, patchField and direct byte edits then spoil
 * them, and toData wraps the bytes for the reader. The first two tests read through an opened
 * ZipFile and through the static readFirstEntry, which must agree. Random content and byte changes
 * come from fixed seeds, so a failure repeats on the next run.
 */
#include "engine/zip/ZipFile.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <cstring>
#include <random>
#include <vector>

#include "support/TempDir.h"

using engine::Data;
using engine::ZipFile;

namespace {

struct Entry {
    std::string name;
    std::string content;
    int method = Z_DEFLATED;  // or 0 = stored
    const char* password = nullptr;
};

// Builds an archive with minizip's writer in a temp file and returns its bytes.
std::string makeZip(const std::vector<Entry>& entries) {
    testsupport::TempDir dir;
    std::string path = dir.path() + "t.zip";
    zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    // A function that returns a value cannot use gtest's ASSERT macros, so a failed step is
    // recorded and the building carries on.
    EXPECT_NE(zf, nullptr);
    for (const auto& e : entries) {
        zip_fileinfo info{};
        // minizip needs the CRC of the plain content before the entry opens, because part of it
        // goes into the encryption header. Without a password the value has no effect.
        uLong crc =
            crc32(0, reinterpret_cast<const Bytef*>(e.content.data()), static_cast<uInt>(e.content.size()));
        // Negative window bits ask for raw deflate without a zlib header, the form zip entries
        // hold.
        int rc = zipOpenNewFileInZip3_64(zf, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, e.method,
                                         e.method ? Z_DEFAULT_COMPRESSION : 0, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                         Z_DEFAULT_STRATEGY, e.password, crc, 0);
        EXPECT_EQ(rc, ZIP_OK);
        EXPECT_EQ(zipWriteInFileInZip(zf, e.content.data(), static_cast<unsigned>(e.content.size())), ZIP_OK);
        EXPECT_EQ(zipCloseFileInZip(zf), ZIP_OK);
    }
    // zipClose writes the central directory and the end record, so the file must be read after it.
    EXPECT_EQ(zipClose(zf, nullptr), ZIP_OK);
    return dir.read("t.zip");
}

// Without a comment, an archive's last two bytes are the comment length, low byte first. Setting
// the second to last byte to 10 therefore declares the ten bytes appended below.
std::string makeZipWithComment(const std::string& content) {
    std::string zip = makeZip({{"data.bin", content}});
    // Give the end record a 10-byte comment.
    zip[zip.size() - 2] = 10;
    return zip + "0123456789";
}

Data toData(const std::string& s) {
    return Data::fromString(s);
}

// Overwrites the 32-bit little-endian field `offset` bytes after every record with signature `sig`.
void patchField(std::string& zip, std::uint32_t sig, std::size_t offset, std::uint32_t value) {
    // The bound keeps both signature and field inside the string, so an archive that is too short
    // stays untouched. Comparing the signature needs a little-endian host, while the write does
    // not: 4999 (0x1387) becomes 87 13 00 00.
    for (std::size_t i = 0; i + offset + 4 <= zip.size(); ++i) {
        std::uint32_t s;
        std::memcpy(&s, zip.data() + i, 4);
        if (s != sig) continue;
        for (int b = 0; b < 4; ++b) zip[i + offset + b] = static_cast<char>((value >> (8 * b)) & 0xFF);
    }
}
constexpr std::uint32_t kLocalHeader = 0x04034b50, kCentralHeader = 0x02014b50;
constexpr std::size_t kLocalUncompressed = 22, kCentralUncompressed = 24;

// Each call restarts the generator, so equal lengths give equal bytes. Such data hardly shrinks
// under deflate, which keeps a compressed entry near its full size.
std::string randomBytes(std::size_t n) {
    std::mt19937 rng(12345);
    std::string s(n, '\0');
    for (auto& c : s) c = static_cast<char>(rng());
    return s;
}

TEST(ZipFileTest, ReadsTheFirstEntryWhateverItsName) {
    struct Case {
        const char* what;
        std::vector<Entry> entries;
        std::string expectedName, expectedContent;
    };
    const std::string json = "{\"food\":[1,2,3],\"name\":\"もぐ\"}";
    const std::string binary = randomBytes(3 * 1024 * 1024 + 17);  // several read chunks
    const Case cases[] = {
        {"deflated", {{"master.json", json}}, "master.json", json},
        {"stored", {{"x", json, 0}}, "x", json},
        {"first written wins, not the alphabetical first",
         {{"zzz.bin", "first"}, {"aaa.bin", "second"}},
         "zzz.bin",
         "first"},
        {"binary with NULs", {{"blob", binary}}, "blob", binary},
        {"empty entry", {{"empty.txt", ""}}, "empty.txt", ""},
    };
    for (const auto& c : cases) {
        std::string zip = makeZip(c.entries);
        auto zf = ZipFile::createWithBuffer(toData(zip));
        ASSERT_TRUE(zf) << c.what;
        EXPECT_EQ(zf->getEntryCount(), c.entries.size()) << c.what;
        Data out;
        std::string name;
        ASSERT_TRUE(zf->readFirstEntry(out, &name)) << c.what;
        EXPECT_EQ(name, c.expectedName) << c.what;
        EXPECT_TRUE(out.toString() == c.expectedContent) << c.what;
        // Reading again gives the same bytes; the one-shot form agrees.
        Data again;
        EXPECT_TRUE(zf->readFirstEntry(again));
        EXPECT_EQ(again, out) << c.what;
        EXPECT_TRUE(ZipFile::readFirstEntry(toData(zip), again));
        EXPECT_EQ(again, out) << c.what;
    }
}

TEST(ZipFileTest, DamagedArchivesFailWithoutCrashing) {
    const std::string content = randomBytes(5000);
    const std::string good = makeZip({{"data.bin", content}});
    // Stored content appears byte for byte in the archive, so a flipped byte reaches the CRC check
    // without upsetting a decompressor first.
    const std::string goodStored = makeZip({{"data.bin", content, 0}});
    auto patched = [](std::string zip, std::uint32_t sig, std::size_t off, std::uint32_t v) {
        patchField(zip, sig, off, v);
        return zip;
    };
    // Both headers get the same wrong size, so the read has to fail on the size itself; a mismatch
    // between the headers has its own case below.
    auto bothSizes = [&](const std::string& zip, std::uint32_t v) {
        return patched(patched(zip, kLocalHeader, kLocalUncompressed, v), kCentralHeader,
                       kCentralUncompressed, v);
    };
    std::string flippedData = goodStored;
    flippedData[30 + 8 + 100] ^= 0x01;  // a byte inside the stored content: CRC no longer matches
    std::string flippedDeflate = good;
    // The data starts at 38, after 30 fixed header bytes and the 8 of "data.bin".
    for (std::size_t i = 38; i < 38 + 200; ++i) flippedDeflate[i] ^= 0x55;

    struct Case {
        const char* what;
        std::string bytes;
        bool opens;  // whether the directory still reads; the first entry never does
    };
    const Case cases[] = {
        {"empty buffer", "", false},
        {"garbage", "this is not a zip archive at all, just some text bytes......", false},
        {"truncated to half", good.substr(0, good.size() / 2), false},
        {"truncated by one byte", good.substr(0, good.size() - 1), false},
        {"end record only", good.substr(good.size() - 22), false},
        {"end record cut inside its comment",
         makeZipWithComment(content).substr(0, makeZipWithComment(content).size() - 3), false},
        {"absurd declared size", bothSizes(good, 0x7FFFFFF0u), true},
        {"size just above the cap", bothSizes(good, static_cast<std::uint32_t>(ZipFile::kMaxEntrySize + 1)),
         true},
        {"declared larger than the data",
         bothSizes(goodStored, static_cast<std::uint32_t>(content.size() + 10)), true},
        {"declared smaller than the data", bothSizes(good, static_cast<std::uint32_t>(content.size() - 1)),
         true},
        {"local and central headers disagree", patched(good, kCentralHeader, kCentralUncompressed, 4999),
         true},
        {"stored data changed", flippedData, true},
        {"deflated data changed", flippedDeflate, true},
        {"empty archive", makeZip({}), false},
        {"encrypted entry", makeZip({{"secret.bin", content, Z_DEFLATED, "pw"}}), true},
    };
    for (const auto& c : cases) {
        auto zf = ZipFile::createWithBuffer(toData(c.bytes));
        // Both outputs start with old values, so the checks at the end of the loop prove that a
        // failed read clears them. For archives that do not open, this rests on the static call
        // alone.
        Data out = Data::fromString("stale");
        std::string name = "stale";
        if (c.opens) {
            ASSERT_TRUE(zf) << c.what;
            EXPECT_FALSE(zf->readFirstEntry(out, &name)) << c.what;
        } else {
            EXPECT_FALSE(zf) << c.what;
        }
        EXPECT_FALSE(ZipFile::readFirstEntry(toData(c.bytes), out, &name)) << c.what;
        EXPECT_TRUE(out.isNull()) << c.what;
        EXPECT_EQ(name, "") << c.what;
    }
    // The undamaged archives do read, so the failures above come from the damage.
    Data out;
    EXPECT_TRUE(ZipFile::readFirstEntry(toData(good), out));
    EXPECT_TRUE(ZipFile::readFirstEntry(toData(makeZipWithComment(content)), out));
    EXPECT_TRUE(ZipFile::readFirstEntry(toData(goodStored), out));
    EXPECT_EQ(out.toString(), content);
}

// Every cut-off length and many single-byte changes: never a crash, and a read that still
// succeeds returns exactly the original content (the CRC guards it).
TEST(ZipFileTest, CutsAndByteChangesNeverGiveWrongContent) {
    const std::string content = "{\"stage\":[1,2,3,4,5,6,7,8,9,10],\"text\":\"ねこ\"}";
    for (int method : {0, Z_DEFLATED}) {
        const std::string good = makeZip({{"a.json", content, method}, {"b.json", "second"}});
        // The end record sits last, so every cut damages it and no shorter prefix may read, even
        // where the first entry is complete.
        for (std::size_t len = 0; len < good.size(); ++len) {
            Data out;
            EXPECT_FALSE(ZipFile::readFirstEntry(toData(good.substr(0, len)), out)) << "length " << len;
        }
        std::mt19937 rng(static_cast<unsigned>(method) + 7);
        for (int i = 0; i < 3000; ++i) {
            std::string bad = good;
            // The XOR value lies between 1 and 255, so the chosen byte really changes.
            bad[rng() % bad.size()] ^= static_cast<char>(1 + rng() % 255);
            Data out;
            // Some changes, for example inside the second entry, may leave the first one readable,
            // so success is allowed but different content is not.
            if (ZipFile::readFirstEntry(toData(bad), out)) {
                EXPECT_EQ(out.toString(), content);
            }
        }
    }
}

TEST(ZipFileTest, NullPointerBufferFails) {
    EXPECT_FALSE(ZipFile::createWithBuffer(nullptr, 100));
}

}  // namespace
