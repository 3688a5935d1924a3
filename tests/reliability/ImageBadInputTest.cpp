// Hostile pictures (packaged files and downloaded banners): each decode fails and leaves the
// image empty; nothing is allocated for an absurd declared size.
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/Image.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes samplePng(int w, int h) {
    // The cast makes the whole product a size_t rather than an int; 16 x 8 gives 512 bytes, four
    // per pixel, and each byte, alpha included, is 200.
    std::vector<unsigned char> rgba(static_cast<std::size_t>(w) * h * 4, 200);
    engine::Image image;
    EXPECT_TRUE(image.initWithRawData(rgba.data(), w, h));
    return image.encodePng();
}

Bytes sampleJpeg(int w, int h) {
    std::vector<unsigned char> rgba(static_cast<std::size_t>(w) * h * 4, 90);
    engine::Image image;
    EXPECT_TRUE(image.initWithRawData(rgba.data(), w, h));
    return image.encodeJpeg(80);
}

// Writes v big-endian, the byte order of PNG fields: the shifts run 24, 16, 8, 0, so 4000 is
// stored as 00 00 0F A0. The vector is indexed unchecked, so at + 3 must lie inside it.
void put32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (24 - 8 * i));
}

// The PNG with its IHDR width and height replaced, CRC recomputed so only the size is wrong.
Bytes pngWithSize(Bytes png, std::uint32_t w, std::uint32_t h) {
    // A PNG starts with 8 signature bytes, then the IHDR length at 8, its type at 12, the width at
    // 16 and the height at 20.
    put32(png, 16, w);
    put32(png, 20, h);
    // The chunk CRC covers the 4 type bytes and the 13 data bytes, 17 from offset 12, and is
    // stored right behind them at 29. Both sizes must be in place before it is computed.
    const std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, png.data() + 12, 17));
    put32(png, 29, crc);
    return png;
}

// The JPEG with the height and width of its first start-of-frame marker replaced.
Bytes jpegWithSize(Bytes jpeg, std::uint16_t w, std::uint16_t h) {
    // Starts behind the two-byte opening marker and looks at each byte pair, without following
    // segment lengths. The bound keeps i + 8 inside the data. From the marker, height is at +5 and
    // width at +7, high byte first. With no such marker the bytes come back unchanged.
    for (std::size_t i = 2; i + 9 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
            jpeg[i + 5] = static_cast<unsigned char>(h >> 8);
            jpeg[i + 6] = static_cast<unsigned char>(h);
            jpeg[i + 7] = static_cast<unsigned char>(w >> 8);
            jpeg[i + 8] = static_cast<unsigned char>(w);
            break;
        }
    }
    return jpeg;
}

// The clamp to the size makes an n past the end return a full copy instead of reading beyond the
// buffer.
Bytes cut(const Bytes& b, std::size_t n) {
    return Bytes(b.begin(), b.begin() + static_cast<long>(std::min(n, b.size())));
}

TEST(ImageBadInput, EveryHostilePictureFailsAndLeavesTheImageEmpty) {
    const Bytes png = samplePng(16, 8);
    const Bytes jpeg = sampleJpeg(16, 8);
    {
        // Both base pictures must decode; otherwise the altered copies below could fail for a
        // reason that has nothing to do with their alteration.
        engine::Image check;
        ASSERT_TRUE(check.initWithImageData(png));
        ASSERT_TRUE(check.initWithImageData(jpeg));
    }
    Bytes pngScrambled = png;
    // Every byte changes, the signature too: its first byte 0x89 becomes 0x2E.
    for (auto& c : pngScrambled) c ^= 0xA7;
    Bytes pngDataBroken = png;
    // 41 is 8 signature bytes, 25 of IHDR and 8 for the next chunk's length and type. The last 12
    // bytes are the IEND chunk. Both ends stay intact, so the decoder gets past the header before
    // it meets the damage.
    for (std::size_t i = 41; i < pngDataBroken.size() - 12; ++i) pngDataBroken[i] ^= 0x5A;
    const std::uint32_t big = engine::Image::kMaxDimension + 1;
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"PNG signature only", cut(png, 8)},
        {"PNG truncated in the header", cut(png, 20)},
        {"PNG truncated in the data", cut(png, png.size() / 2)},
        {"PNG still scrambled", pngScrambled},
        {"PNG data damaged", pngDataBroken},
        {"PNG wider than the limit", pngWithSize(png, big, 8)},
        {"PNG taller than the limit", pngWithSize(png, 16, big)},
        {"PNG of 2^31 pixels a side", pngWithSize(png, 0x7FFFFFFFu, 0x7FFFFFFFu)},
        {"PNG of zero width", pngWithSize(png, 0, 8)},
        {"PNG larger than its data", pngWithSize(png, 4000, 4000)},
        {"JPEG marker only", cut(jpeg, 2)},
        {"JPEG truncated in the header", cut(jpeg, 40)},
        {"JPEG of 65535 x 65535", jpegWithSize(jpeg, 65535, 65535)},
        {"JPEG of zero height", jpegWithSize(jpeg, 16, 0)},
        {"text", Bytes{'<', 'h', 't', 'm', 'l', '>'}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new image for each case, so the empty state checked below can't be left over from the
        // case before.
        engine::Image image;
        EXPECT_FALSE(image.initWithImageData(c.bytes));
        EXPECT_TRUE(image.isEmpty());
        EXPECT_EQ(image.getDataLen(), 0u);
    }
}

// A failed decode into an image that held a picture leaves it empty, not half-replaced.
TEST(ImageBadInput, FailedDecodeDropsThePreviousPicture) {
    engine::Image image;
    ASSERT_TRUE(image.initWithImageData(samplePng(4, 4)));
    // 60 bytes hold the signature and the complete IHDR, 33 bytes together, so the decode can read
    // a valid 32 x 32 header before the data runs out.
    EXPECT_FALSE(image.initWithImageData(cut(samplePng(32, 32), 60)));
    EXPECT_TRUE(image.isEmpty());
}

}  // namespace
