#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {
class Data;
}

// The scramble of packaged files: every byte XORed with the build's kFileScrambleByte. Files
// whose name ends in a "db" extension are stored and read plain. Installed as the file layer's
// read filter, so every whole-file read of the engine and the game sees plain content.
class FileScramble {
public:
    // Puts the unscramble step into every whole-file read (engine::FileUtils' read filter).
    static void installReadFilter();

    // The extension as the step judges it: the text after the last '.' of the name as given
    // (a '.' in a folder counts), A-Z lower-cased, blanks and NULs after its first character
    // dropped. "" without a '.' or for a name ending in '.'.
    static std::string extensionOf(const std::string& name);
    // True unless the extension is exactly "db".
    static bool isScrambledName(const std::string& name);

    // XORs the bytes with the scramble byte, in place (scrambles and unscrambles alike). For
    // downloaded zip entries and pictures the game wrote itself and reads back.
    static void xorBytes(std::uint8_t* bytes, std::size_t size);

    enum class ArchiveResult { Ok, NotZip, NoEntry };
    // The downloaded files' layer: the first entry of a zip held in memory, unscrambled.
    static ArchiveResult readFirstEntryUnscrambled(const void* zipBytes, std::size_t size, engine::Data& out);
};
