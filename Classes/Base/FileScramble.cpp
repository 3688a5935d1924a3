/*
 * Takes the build's XOR byte off packaged and downloaded files. Whole-file reads pass through the
 * filter set by installReadFilter, which asks isScrambledName about the requested name and changes
 * the buffer in place. A downloaded zip takes the other route, readFirstEntryUnscrambled, where
 * the entry's name plays no part.
 */
#include "Base/FileScramble.h"

#include <gorble/BuildSettings.h>

#include "engine/base/Data.h"
#include "engine/files/FileUtils.h"
#include "engine/zip/ZipFile.h"

void FileScramble::installReadFilter() {
    engine::FileUtils::getInstance()->setReadFilter([](const std::string& requestedName,
                                                       const std::string& /*fullPath*/,
                                                       engine::FileUtils::Bytes& bytes) {
        // Judged by the name the caller asked for, not the resolved path.
        if (isScrambledName(requestedName)) xorBytes(bytes.data(), bytes.size());
    });
}

std::string FileScramble::extensionOf(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return "";
    std::string ext;
    for (std::size_t i = dot + 1; i < name.size(); ++i) {
        char c = name[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        // A blank is kept only as the first character: "save.D B " gives "db" and is read plain,
        // while "save. db" gives " db" and counts as scrambled.
        if (!ext.empty() && (c == ' ' || c == '\0')) continue;
        ext += c;
    }
    return ext;
}

bool FileScramble::isScrambledName(const std::string& name) {
    return extensionOf(name) != "db";
}

void FileScramble::xorBytes(std::uint8_t* bytes, std::size_t size) {
    const std::uint8_t key = gorble::build::kFileScrambleByte;
    for (std::size_t i = 0; i < size; ++i) bytes[i] ^= key;
}

FileScramble::ArchiveResult FileScramble::readFirstEntryUnscrambled(const void* zipBytes, std::size_t size,
                                                                    engine::Data& out) {
    auto zip = engine::ZipFile::createWithBuffer(static_cast<const std::uint8_t*>(zipBytes), size);
    if (!zip) return ArchiveResult::NotZip;
    if (!zip->readFirstEntry(out)) return ArchiveResult::NoEntry;
    // Reached only once the entry has been read into out; the two failures return before any XOR.
    xorBytes(out.getBytes(), out.getSize());
    return ArchiveResult::Ok;
}
