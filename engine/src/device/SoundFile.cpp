/*
 * Works out how long a sound lasts from its headers, without decoding it. soundFileDuration()
 * loads at most the first 64 KB and passes it on with the full file size; soundDuration() then
 * picks the WAV or MP3 reader. A result of 0 means the length could not be found.
 */
#include "engine/device/SoundFile.h"

#include <cstring>
#include <fstream>
#include <vector>

namespace engine {

namespace {

uint32_t le32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint32_t be32(const uint8_t* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

// Walks the chunks after the 12-byte RIFF header; the fmt chunk must come before data. With 176400
// bytes per second, a data size of 352800 gives 2 seconds.
float wavDuration(const uint8_t* d, std::size_t n) {
    uint32_t byteRate = 0;
    std::size_t at = 12;
    while (at + 8 <= n) {
        const uint32_t chunk = le32(d + at + 4);
        if (std::memcmp(d + at, "fmt ", 4) == 0 && at + 8 + 12 <= n) byteRate = le32(d + at + 8 + 8);
        if (std::memcmp(d + at, "data", 4) == 0)
            return byteRate > 0 ? static_cast<float>(chunk) / static_cast<float>(byteRate) : 0.f;
        // Chunks of odd size are followed by a padding byte: size 5 moves on by 8 + 5 + 1 = 14.
        at += 8 + static_cast<std::size_t>(chunk) + (chunk & 1);
    }
    return 0.f;
}

float mp3Duration(const uint8_t* d, std::size_t n, std::size_t fileSize) {
    std::size_t at = 0;
    if (n >= 10 && std::memcmp(d, "ID3", 3) == 0) {
        // The tag size has 7 bits per byte: 0, 0, 2, 1 give 257, so the search starts at 267, or
        // at 277 with a footer.
        const std::size_t tag =
            ((d[6] & 0x7F) << 21) | ((d[7] & 0x7F) << 14) | ((d[8] & 0x7F) << 7) | (d[9] & 0x7F);
        at = 10 + tag + ((d[5] & 0x10) ? 10 : 0);
    }
    static const int kBitrates[2][3][15] = {
        // MPEG 1: layer I, II, III
        {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
         {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
        // MPEG 2 and 2.5
        {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
    static const int kRates[3] = {44100, 48000, 32000};
    for (; at + 4 <= n; ++at) {
        // A frame header starts with 11 set bits. Other data can look the same, so headers with
        // unusable fields are skipped below and the search goes on.
        if (d[at] != 0xFF || (d[at + 1] & 0xE0) != 0xE0) continue;
        const int version = (d[at + 1] >> 3) & 3;  // 3: MPEG 1, 2: MPEG 2, 0: MPEG 2.5
        const int layerBits = (d[at + 1] >> 1) & 3;
        const int bitrateIndex = d[at + 2] >> 4;
        const int rateIndex = (d[at + 2] >> 2) & 3;
        if (version == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
            continue;
        const int layer = 4 - layerBits;  // 1..3
        const bool mpeg1 = version == 3;
        // 44100 becomes 22050 for MPEG 2 and 11025 for MPEG 2.5.
        const int rate = kRates[rateIndex] >> (mpeg1 ? 0 : (version == 2 ? 1 : 2));
        const int kbps = kBitrates[mpeg1 ? 0 : 1][layer - 1][bitrateIndex];
        const int samples = layer == 1 ? 384 : (layer == 3 && !mpeg1 ? 576 : 1152);
        // a Xing or Info frame counts the frames (variable bit rate)
        const bool mono = ((d[at + 3] >> 6) & 3) == 3;
        const std::size_t side = mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
        const std::size_t xing = at + 4 + side;
        // Frame count times samples per frame: 1000 frames of 1152 samples at 44100 Hz give about
        // 26.1 seconds. The lowest flag bit tells that the count is present.
        if (layer == 3 && xing + 12 <= n &&
            (std::memcmp(d + xing, "Xing", 4) == 0 || std::memcmp(d + xing, "Info", 4) == 0) &&
            (be32(d + xing + 4) & 1))
            return static_cast<float>(be32(d + xing + 8)) * samples / static_cast<float>(rate);
        if (fileSize <= at) return 0.f;
        // Otherwise the bit rate is taken as constant: 160000 bytes left at 128 kbps give 10
        // seconds.
        return static_cast<float>(fileSize - at) * 8.f / (static_cast<float>(kbps) * 1000.f);
    }
    return 0.f;
}

}  // namespace

float soundDuration(const uint8_t* data, std::size_t size, std::size_t fileSize) {
    if (!data || size < 12) return 0.f;
    if (std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WAVE", 4) == 0)
        return wavDuration(data, size);
    return mp3Duration(data, size, fileSize);
}

float soundFileDuration(const std::string& fullPath) {
    std::ifstream in(fullPath, std::ios::binary | std::ios::ate);
    if (!in) return 0.f;
    const std::streamoff end = in.tellg();
    if (end <= 0) return 0.f;
    in.seekg(0);
    std::vector<uint8_t> head(static_cast<std::size_t>(std::min<std::streamoff>(end, 64 * 1024)));
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    return soundDuration(head.data(), head.size(), static_cast<std::size_t>(end));
}

}  // namespace engine
