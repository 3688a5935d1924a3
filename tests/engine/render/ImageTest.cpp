/*
 * Sends a small picture through PNG and JPEG, in memory and on disk, and then feeds the decoder
 * damaged data. makePicture() supplies the source for all tests, with opaque and half-transparent
 * halves so that a loss of alpha shows up. PNG has to return the exact pixels, JPEG only similar
 * colours. The last test starts from a loaded image, because a failed load must also discard what
 * was there before.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include "engine/render/Image.h"
#include "support/TempDir.h"

namespace {

using engine::Image;

// 16 x 8 picture: left half opaque red, right half half-transparent blue, one green pixel.
void makePicture(Image& img) {
    // Four bytes per pixel in the order red, green, blue, alpha, row after row: 512 bytes in all.
    std::vector<unsigned char> px(16 * 8 * 4);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            unsigned char* p = &px[(y * 16 + x) * 4];
            if (x < 8) {
                p[0] = 255;
                p[1] = 0;
                p[2] = 0;
                p[3] = 255;
            } else {
                p[0] = 0;
                p[1] = 0;
                p[2] = 255;
                p[3] = 128;
            }
        }
    // Pixel x 2, y 3 sits at byte (3 x 16 + 2) x 4 = 200. It breaks the symmetry, so a flipped or
    // mirrored picture would not compare equal.
    unsigned char* g = &px[(3 * 16 + 2) * 4];
    g[0] = 0;
    g[1] = 255;
    g[2] = 0;
    g[3] = 255;
    // The buffer is gone once this function returns, so the image must keep its own copy.
    EXPECT_TRUE(img.initWithRawData(px.data(), 16, 8));
}

TEST(Image, PngRoundTripIsExact) {
    Image src;
    makePicture(src);
    const auto bytes = src.encodePng();
    ASSERT_FALSE(bytes.empty());
    EXPECT_TRUE(Image::looksLikePng(bytes.data(), bytes.size()));
    Image back;
    ASSERT_TRUE(back.initWithImageData(bytes));
    EXPECT_EQ(back.getFileType(), Image::Format::Png);
    EXPECT_EQ(back.getWidth(), 16);
    EXPECT_EQ(back.getHeight(), 8);
    // Also covers the half-transparent pixels: blue must come back as 255 with alpha 128, not
    // scaled by its alpha.
    EXPECT_EQ(back.pixels(), src.pixels());
    EXPECT_TRUE(back.hasTransparency());
}

TEST(Image, JpegRoundTripKeepsColoursApproximatelyAndDropsAlpha) {
    Image src;
    makePicture(src);
    const auto bytes = src.encodeJpeg(95);
    ASSERT_FALSE(bytes.empty());
    Image back;
    ASSERT_TRUE(back.initWithImageData(bytes));
    EXPECT_EQ(back.getFileType(), Image::Format::Jpeg);
    ASSERT_EQ(back.getWidth(), 16);
    ASSERT_EQ(back.getHeight(), 8);
    EXPECT_FALSE(back.hasTransparency());
    // Row 6, column 1 keeps clear of the green pixel and of the colour edge at column 8, where
    // lossy coding smears colours.
    const unsigned char* red = back.getData() + (6 * 16 + 1) * 4;  // well inside the red half
    EXPECT_GT(red[0], 200);
    EXPECT_LT(red[1], 60);
    EXPECT_LT(red[2], 60);
    const unsigned char* blue = back.getData() + (6 * 16 + 13) * 4;
    EXPECT_LT(blue[0], 60);
    // High blue shows that alpha was dropped, not blended in; over black, alpha 128 would leave
    // only about 128.
    EXPECT_GT(blue[2], 200);
}

TEST(Image, SaveToFileChoosesFormatByExtension) {
    testsupport::TempDir dir;
    Image src;
    makePicture(src);
    struct Case {
        const char* name;
        Image::Format format;
    };
    // The upper case name checks that the extension is matched without regard to case.
    for (const Case& c : {Case{"a.png", Image::Format::Png}, Case{"b.JPG", Image::Format::Jpeg},
                          Case{"c.jpeg", Image::Format::Jpeg}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(src.saveToFile(dir.file(c.name)));
        Image back;
        ASSERT_TRUE(back.initWithFile(dir.file(c.name)));
        EXPECT_EQ(back.getFileType(), c.format);
        EXPECT_EQ(back.getWidth(), 16);
    }
    // Saving does not create missing folders, and an empty image has nothing to write; both report
    // false.
    EXPECT_FALSE(src.saveToFile(dir.file("missing/dir/x.png")));
    EXPECT_FALSE(Image().saveToFile(dir.file("empty.png")));
}

TEST(Image, BrokenInputFailsAndLeavesTheImageEmpty) {
    Image src;
    makePicture(src);
    const auto png = src.encodePng();
    const auto jpg = src.encodeJpeg();
    // These six cases plus the two added below form the first eight, all of which must fail. Keep
    // them ahead of the random ones, since the check at the end of the loop goes by position.
    std::vector<std::vector<unsigned char>> cases = {
        {},
        {0x00, 0x01, 0x02},
        std::vector<unsigned char>(png.begin(), png.begin() + 8),               // signature only
        std::vector<unsigned char>(png.begin(), png.begin() + png.size() / 2),  // truncated
        std::vector<unsigned char>(jpg.begin(), jpg.begin() + 3),
        std::vector<unsigned char>(jpg.begin(), jpg.begin() + 40),
    };
    // flipped bytes inside the data stream
    auto corruptPng = png;
    // Starting at byte 40 leaves the 8-byte signature and the 25-byte IHDR chunk whole, so the
    // damage lies behind a valid header.
    for (std::size_t i = 40; i < corruptPng.size(); i += 7) corruptPng[i] ^= 0x5A;
    cases.push_back(corruptPng);
    // a header claiming an enormous size
    auto hugePng = png;
    // Bytes 16 to 19 hold the width, after the signature, chunk length and chunk type. The change
    // turns 16 into 0x7F000010, over two billion.
    hugePng[16] = 0x7F;  // IHDR width, high byte
    cases.push_back(hugePng);
    // The fixed seed yields the same damaged files on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (int k = 0; k < 20; ++k) {
        // Alternates between the two formats. Bytes before offset 20 stay as they are, so the data
        // is still recognised as PNG or JPEG and reaches the real decoder.
        auto fuzz = (k % 2) ? png : jpg;
        for (int j = 0; j < 12; ++j)
            fuzz[20 + rng() % (fuzz.size() - 20)] = static_cast<unsigned char>(rng());
        cases.push_back(fuzz);
    }
    int index = 0;
    for (const auto& bytes : cases) {
        SCOPED_TRACE(index++);
        Image img;
        // Loads a good picture first; on an empty image, a failed decode that left old pixels
        // behind would go unnoticed.
        ASSERT_TRUE(img.initWithRawData(src.getData(), 16, 8));
        const bool ok = img.initWithImageData(bytes.data(), bytes.size());
        if (!ok) {
            EXPECT_TRUE(img.isEmpty());
            EXPECT_EQ(img.getDataLen(), 0u);
        } else {
            // libjpeg may recover from damaged entropy data; the result must still be whole
            EXPECT_EQ(img.getDataLen(), static_cast<std::size_t>(img.getWidth()) * img.getHeight() * 4);
        }
        // The index was already raised above, so values 1 to 8 are the hand-made cases. Random
        // damage may or may not decode, and either outcome is accepted.
        if (index <= 8) {
            EXPECT_FALSE(ok);
        }
    }
    Image none;
    EXPECT_FALSE(none.initWithImageData(nullptr, 10));
    EXPECT_FALSE(none.initWithRawData(nullptr, 4, 4));
    EXPECT_FALSE(none.initWithRawData(src.getData(), 0, 4));
    EXPECT_FALSE(none.initWithFile("/nonexistent/picture.png"));
}

}  // namespace
