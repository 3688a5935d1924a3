#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

// A decoded picture: 8-bit RGBA, straight (not premultiplied) alpha, rows top first.
// Decodes PNG and JPEG from bytes in memory and encodes either format. Broken or truncated
// input makes the init fail and leaves the image empty; nothing throws. Reference counted so
// it can be handed around like other engine objects; a local on the stack is fine too.
class Image : public Ref {
public:
    enum class Format { Unknown, Png, Jpeg, Raw };

    // Largest accepted width or height; bigger headers are refused before any allocation.
    static constexpr int kMaxDimension = 8192;

    Image() = default;
    static Image* create();  // empty, autoreleased

    // Recognises the format by its signature. False on unknown, broken or oversized data.
    bool initWithImageData(const unsigned char* data, std::size_t size);
    bool initWithImageData(const std::vector<unsigned char>& bytes) {
        return initWithImageData(bytes.data(), bytes.size());
    }
    // Copies width x height x 4 bytes of RGBA. False on a null pointer or a bad size.
    bool initWithRawData(const unsigned char* rgba, int width, int height);
    bool initWithRawData(std::vector<unsigned char> rgba, int width, int height);
    // Plain file read from the file system (no unscrambling). False when unreadable.
    bool initWithFile(const std::string& path);

    bool isEmpty() const { return width_ == 0 || height_ == 0; }
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    Format getFileType() const { return format_; }
    const unsigned char* getData() const { return pixels_.data(); }
    std::size_t getDataLen() const { return pixels_.size(); }
    const std::vector<unsigned char>& pixels() const { return pixels_; }
    // Hands the pixels over; the image is empty afterwards.
    std::vector<unsigned char> takePixels();
    // True when some pixel is not fully opaque.
    bool hasTransparency() const;

    // Encoders; an empty result means failure (empty image, library error).
    std::vector<unsigned char> encodePng() const;
    // quality 1..100
    std::vector<unsigned char> encodeJpeg(int quality = 90) const;
    // Format from the extension: ".jpg"/".jpeg" -> JPEG (alpha dropped), anything else PNG.
    // Writes the file whole; false when encoding or writing fails.
    bool saveToFile(const std::string& path, int jpegQuality = 90) const;

    static bool looksLikePng(const unsigned char* data, std::size_t size);
    static bool looksLikeJpeg(const unsigned char* data, std::size_t size);

private:
    bool decodePng(const unsigned char* data, std::size_t size);
    bool decodeJpeg(const unsigned char* data, std::size_t size);
    void reset();

    int width_ = 0;
    int height_ = 0;
    Format format_ = Format::Unknown;
    std::vector<unsigned char> pixels_;
};

}  // namespace engine
