/*
 * Turns PNG, JPEG or raw bytes into an 8-bit RGBA buffer and encodes that buffer back to PNG or
 * JPEG. The init methods first reset the image, so a failed load leaves it empty rather than
 * holding the old picture. Files go through initWithImageData, which picks a decoder from the
 * leading bytes, not from the name. libjpeg reports errors by longjmp, so its calls sit in free
 * functions that use malloc, and the methods copy their results into vectors.
 */
#include "engine/render/Image.h"

#include <cctype>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>

#include <jpeglib.h>
#include <png.h>

#include "engine/base/Log.h"

namespace engine {

namespace {

// The manager must stay the first member: the error callback receives a pointer to it and casts
// that back to the whole struct.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that this does not return, and its default version ends the process. The text
// is formatted before the jump, while the state it describes is intact.
void jpegErrorExit(j_common_ptr info) {
    auto* err = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, err->message);
    std::longjmp(err->jump, 1);
}

// Drops warnings and trace messages, which would otherwise go to stderr.
void jpegSilence(j_common_ptr, int) {}

// Only plain C objects live in the frames that can be unwound by longjmp.
// Returns a malloc'ed RGBA buffer or null.
unsigned char* jpegDecode(const unsigned char* data, unsigned long size, int* outW, int* outH,
                          char* message) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    // Both pointers change after setjmp. Without volatile their values would be indeterminate
    // after the jump, and the cleanup could free the wrong address.
    unsigned char* volatile rgba = nullptr;
    unsigned char* volatile row = nullptr;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    err.mgr.emit_message = jpegSilence;
    err.message[0] = '\0';
    // Set before the decompressor is created, so a failure in the later calls lands here. A buffer
    // not yet allocated is still null, which free accepts.
    if (setjmp(err.jump)) {
        std::snprintf(message, JMSG_LENGTH_MAX, "%s", err.message);
        jpeg_destroy_decompress(&cinfo);
        std::free(rgba);
        std::free(row);
        return nullptr;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, size);
    jpeg_read_header(&cinfo, TRUE);
    // Checked straight after the header, before memory is taken in proportion to the claimed size.
    if (cinfo.image_width == 0 || cinfo.image_height == 0 ||
        cinfo.image_width > static_cast<unsigned>(Image::kMaxDimension) ||
        cinfo.image_height > static_cast<unsigned>(Image::kMaxDimension)) {
        std::snprintf(message, JMSG_LENGTH_MAX, "bad dimensions");
        jpeg_destroy_decompress(&cinfo);
        return nullptr;
    }
    // Has to come between reading the header, which fills in defaults, and starting the decoder,
    // which fixes the output layout. Each pixel then arrives as three bytes.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    const unsigned w = cinfo.output_width;
    const unsigned h = cinfo.output_height;
    rgba = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(w) * h * 4));
    row = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(w) * 3));
    if (!rgba || !row) {
        std::snprintf(message, JMSG_LENGTH_MAX, "out of memory");
        jpeg_destroy_decompress(&cinfo);
        std::free(rgba);
        std::free(row);
        return nullptr;
    }
    while (cinfo.output_scanline < h) {
        // Read before the call below, which advances the counter to the next row.
        const unsigned y = cinfo.output_scanline;
        JSAMPROW rows[1] = {row};
        if (jpeg_read_scanlines(&cinfo, rows, 1) != 1) break;
        unsigned char* dst = rgba + static_cast<std::size_t>(y) * w * 4;
        for (unsigned x = 0; x < w; ++x) {
            dst[x * 4 + 0] = row[x * 3 + 0];
            dst[x * 4 + 1] = row[x * 3 + 1];
            dst[x * 4 + 2] = row[x * 3 + 2];
            // JPEG carries no alpha, so each pixel is made opaque.
            dst[x * 4 + 3] = 255;
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::free(row);
    *outW = static_cast<int>(w);
    *outH = static_cast<int>(h);
    return rgba;
}

// Returns a malloc'ed JPEG buffer (size in *outSize) or null.
unsigned char* jpegEncode(const unsigned char* rgb, int w, int h, int quality, unsigned long* outSize) {
    jpeg_compress_struct cinfo;
    JpegError err;
    unsigned char* out = nullptr;
    unsigned long outLen = 0;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    err.mgr.emit_message = jpegSilence;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::free(out);
        return nullptr;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &out, &outLen);
    cinfo.image_width = static_cast<JDIMENSION>(w);
    cinfo.image_height = static_cast<JDIMENSION>(h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Defaults depend on the input colour space, so that is set first. Quality follows, because
    // the defaults would overwrite it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // libjpeg takes non-const rows but only reads them when compressing. The write moves
        // next_scanline on, which ends the loop.
        JSAMPROW rows[1] = {
            const_cast<unsigned char*>(rgb + static_cast<std::size_t>(cinfo.next_scanline) * w * 3)};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    // Flushes the last data. The output pointer and length are final only after this.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    *outSize = outLen;
    return out;
}

std::string lowerExtension(const std::string& path) {
    const auto slash = path.find_last_of('/');
    const auto dot = path.find_last_of('.');
    // A dot in a folder name is not an extension: "a.b/pic" gives an empty string, while
    // "shots/Pic.JPG" gives "jpg".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = path.substr(dot + 1);
    for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

}  // namespace

void Image::reset() {
    width_ = 0;
    height_ = 0;
    format_ = Format::Unknown;
    pixels_.clear();
    // clear alone would keep the capacity, and pictures can be large.
    pixels_.shrink_to_fit();
}

bool Image::looksLikePng(const unsigned char* data, std::size_t size) {
    static const unsigned char kSig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // Null and short input are ruled out before the bytes are compared, so callers may pass
    // either.
    return data && size >= 8 && std::memcmp(data, kSig, 8) == 0;
}

bool Image::looksLikeJpeg(const unsigned char* data, std::size_t size) {
    return data && size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

bool Image::initWithImageData(const unsigned char* data, std::size_t size) {
    reset();
    if (looksLikePng(data, size)) return decodePng(data, size);
    if (looksLikeJpeg(data, size)) return decodeJpeg(data, size);
    log("Image: unknown picture format (%zu bytes)", size);
    return false;
}

// Copies width * height * 4 bytes, a length the caller must guarantee because a bare pointer
// cannot be checked. The source must not be this image's own buffer, which reset has just
// released.
bool Image::initWithRawData(const unsigned char* rgba, int width, int height) {
    reset();
    if (!rgba || width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension) return false;
    pixels_.assign(rgba, rgba + static_cast<std::size_t>(width) * height * 4);
    width_ = width;
    height_ = height;
    format_ = Format::Raw;
    return true;
}

// Takes the buffer over without copying. Its size must match exactly: a 2 by 3 picture needs 24
// bytes.
bool Image::initWithRawData(std::vector<unsigned char> rgba, int width, int height) {
    reset();
    if (width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension ||
        rgba.size() != static_cast<std::size_t>(width) * height * 4)
        return false;
    pixels_ = std::move(rgba);
    width_ = width;
    height_ = height;
    format_ = Format::Raw;
    return true;
}

std::vector<unsigned char> Image::takePixels() {
    std::vector<unsigned char> pixels = std::move(pixels_);
    // Brings width and height back to 0, so they do not describe a buffer that has been moved
    // away.
    reset();
    return pixels;
}

Image* Image::create() {
    auto* img = new Image();
    img->autorelease();
    return img;
}

bool Image::initWithFile(const std::string& path) {
    reset();
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // The extra parentheses stop this from being parsed as a function declaration.
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return initWithImageData(bytes);
}

bool Image::decodePng(const unsigned char* data, std::size_t size) {
    png_image img;
    // libpng's simplified interface needs a zeroed struct with the version set before its first
    // call.
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, data, size)) {
        log("Image: PNG header: %s", img.message);
        return false;
    }
    // Only the header has been read so far, so oversized pictures are refused before a pixel
    // buffer exists.
    if (img.width == 0 || img.height == 0 || img.width > static_cast<unsigned>(kMaxDimension) ||
        img.height > static_cast<unsigned>(kMaxDimension)) {
        png_image_free(&img);
        log("Image: PNG dimensions refused");
        return false;
    }
    // Makes libpng convert other colour types and depths to 8-bit RGBA. It must precede
    // PNG_IMAGE_SIZE, which depends on it: a 2 by 2 picture then needs 16 bytes.
    img.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> buf(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, buf.data(), 0, nullptr)) {
        log("Image: PNG data: %s", img.message);
        png_image_free(&img);
        return false;
    }
    // The members change only once decoding has fully succeeded.
    width_ = static_cast<int>(img.width);
    height_ = static_cast<int>(img.height);
    pixels_ = std::move(buf);
    format_ = Format::Png;
    return true;
}

bool Image::decodeJpeg(const unsigned char* data, std::size_t size) {
    int w = 0;
    int h = 0;
    // Starts as an empty string so that the log has valid text whatever happens in the decoder.
    char message[JMSG_LENGTH_MAX] = {0};
    unsigned char* rgba = jpegDecode(data, static_cast<unsigned long>(size), &w, &h, message);
    if (!rgba) {
        log("Image: JPEG: %s", message);
        return false;
    }
    pixels_.assign(rgba, rgba + static_cast<std::size_t>(w) * h * 4);
    std::free(rgba);
    width_ = w;
    height_ = h;
    format_ = Format::Jpeg;
    return true;
}

bool Image::hasTransparency() const {
    // Visits just the alpha bytes, at 3, 7, 11 and so on, stopping at the first that is not
    // opaque. An empty image counts as having no transparency.
    for (std::size_t i = 3; i < pixels_.size(); i += 4)
        if (pixels_[i] != 255) return true;
    return false;
}

std::vector<unsigned char> Image::encodePng() const {
    if (isEmpty()) return {};
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(width_);
    img.height = static_cast<png_uint_32>(height_);
    img.format = PNG_FORMAT_RGBA;
    png_alloc_size_t len = 0;
    // The null buffer asks only for the encoded size. The second call writes the data and sets len
    // again, and the vector is trimmed to that.
    if (!png_image_write_to_memory(&img, nullptr, &len, 0, pixels_.data(), 0, nullptr)) return {};
    std::vector<unsigned char> out(len);
    if (!png_image_write_to_memory(&img, out.data(), &len, 0, pixels_.data(), 0, nullptr)) return {};
    out.resize(len);
    return out;
}

std::vector<unsigned char> Image::encodeJpeg(int quality) const {
    if (isEmpty()) return {};
    if (quality < 1) quality = 1;
    if (quality > 100) quality = 100;
    std::vector<unsigned char> rgb(static_cast<std::size_t>(width_) * height_ * 3);
    // Alpha is dropped, not blended with a background, so a transparent pixel is saved with
    // whatever colour it holds.
    for (std::size_t i = 0, n = static_cast<std::size_t>(width_) * height_; i < n; ++i) {
        rgb[i * 3 + 0] = pixels_[i * 4 + 0];
        rgb[i * 3 + 1] = pixels_[i * 4 + 1];
        rgb[i * 3 + 2] = pixels_[i * 4 + 2];
    }
    unsigned long len = 0;
    unsigned char* buf = jpegEncode(rgb.data(), width_, height_, quality, &len);
    if (!buf) return {};
    std::vector<unsigned char> out(buf, buf + len);
    std::free(buf);
    return out;
}

bool Image::saveToFile(const std::string& path, int jpegQuality) const {
    const std::string ext = lowerExtension(path);
    // Paths with other extensions, or with none, are written as PNG. Encoding comes before opening
    // the file, so a failed encode does not truncate one that exists.
    const std::vector<unsigned char> bytes =
        (ext == "jpg" || ext == "jpeg") ? encodeJpeg(jpegQuality) : encodePng();
    if (bytes.empty()) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closed before the state is tested, so an error while flushing, such as a full disk, also
    // gives false.
    out.close();
    return static_cast<bool>(out);
}

}  // namespace engine
