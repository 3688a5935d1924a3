// Picture decoding (PNG and JPEG from bytes: packaged and downloaded banners).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzSupport.h"
#include "engine/render/Image.h"

// Feeds raw bytes to the decoder, ignores what it refuses and aborts when an accepted picture has
// impossible sides or a buffer of the wrong length.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Image image;
    if (!image.initWithImageData(data, size)) return 0;
    if (image.getWidth() <= 0 || image.getHeight() <= 0 || image.getWidth() > engine::Image::kMaxDimension ||
        image.getHeight() > engine::Image::kMaxDimension)
        std::abort();
    // Four bytes a pixel: 12 by 8 needs 384.
    if (image.getDataLen() != static_cast<std::size_t>(image.getWidth()) * image.getHeight() * 4)
        std::abort();
    return 0;
}
