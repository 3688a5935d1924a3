#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

// Playing length of a sound file from its header alone, in seconds: MP3 (an ID3v2 tag
// skipped; the Xing/Info frame count when there is one, else the first frame's bit rate over
// the rest of the file) and WAV (data size over byte rate). 0 when the bytes are neither or
// the header is broken, so the caller falls back to its default.
float soundDuration(const std::uint8_t* data, std::size_t size, std::size_t fileSize);
// The same for a file (its first 64 KiB read as they are, no read filter); 0 when unreadable.
float soundFileDuration(const std::string& fullPath);

}  // namespace engine
