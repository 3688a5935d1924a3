#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// One FreeType face at one pixel size, with a glyph cache. A font whose file could not be
// loaded still works: every glyph is "missing" and draws as a box, so text never fails.
class Font {
public:
    struct Glyph {
        int width = 0;  // bitmap size, pixels
        int height = 0;
        int bearingX = 0;  // pen to the bitmap's left edge
        int bearingY = 0;  // baseline to the bitmap's top edge (up positive)
        int advance = 0;   // pen advance, pixels
        bool missing = false;
        std::vector<std::uint8_t> coverage;  // width x height, rows top first
    };

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Null only for a pixel size outside 1..512. A bad file gives a box-drawing font.
    static std::shared_ptr<Font> fromFile(const std::string& path, int pixelSize);
    static std::shared_ptr<Font> fromMemory(std::vector<unsigned char> bytes, int pixelSize);

    // Cached font for a label's font name: a name ending in ".ttf", ".otf" or ".ttc" is read
    // through the file loader (the engine's whole-file read); any other name, or a file that
    // cannot be read, gives the default font. Never null for sizes in 1..512.
    static std::shared_ptr<Font> get(const std::string& name, int pixelSize);
    static void clearCache();

    // The system font used for family names: $ENGINE_FONT_PATH when set, else the one file the
    // build names (ENGINE_FONT_FILE, IPA Gothic, checked by scripts/setup); never another
    // installed font, so metrics do not depend on the machine. Missing, text draws as boxes.
    static std::string defaultFontPath();
    static void setDefaultFontPath(const std::string& path);
    // Reads a font file named by a label; empty result = unreadable. Default: the file layer's
    // whole-file read (FileUtils::getDataFromFile).
    using FileLoader = std::function<std::vector<unsigned char>(const std::string&)>;
    static void setFileLoader(FileLoader loader);

    bool hasFace() const { return face_ != nullptr; }
    int pixelSize() const { return pixelSize_; }
    int ascender() const { return ascender_; }    // pixels above the baseline
    int descender() const { return descender_; }  // pixels below the baseline (positive)
    int lineHeight() const { return lineHeight_; }
    const Glyph& glyph(char32_t codepoint);

private:
    using Bytes = std::shared_ptr<const std::vector<unsigned char>>;
    Font(Bytes bytes, int pixelSize);
    Font(const std::string& path, int pixelSize);  // the face read from the file as needed
    void adopt(void* face);                        // FT_Face at this size, or freed
    void setMetrics();                             // box metrics without a face
    void makeBox(Glyph* g) const;

    Bytes bytes_;           // a face made from memory reads here; shared by the sizes of one file
    void* face_ = nullptr;  // FT_Face
    int pixelSize_;
    int ascender_ = 0;
    int descender_ = 0;
    int lineHeight_ = 0;
    std::unordered_map<char32_t, Glyph> glyphs_;
    std::mutex mutex_;
};

}  // namespace engine
