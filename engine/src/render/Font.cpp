/*
 * Opens font faces through FreeType and turns characters into 8-bit coverage bitmaps, kept in each
 * font after first use. Shared fonts come from Font::get, which looks in a process-wide registry
 * by file name and size, reads the file if needed and falls back to the default font. A font
 * without a usable face still works, with estimated metrics and hollow boxes for characters. The
 * registry and each font have their own mutex, and the FreeType mutex is the innermost: it may be
 * taken while holding one of those, so code holding it must not take them.
 */
#include "engine/render/Font.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

namespace engine {

namespace {

// One FreeType library object serves all fonts, so opening, loading and closing faces must be
// serialised across them, not just within one font.
std::mutex& libraryMutex() {
    static std::mutex m;
    return m;
}

FT_Library library() {
    // Initialisation is tried once. A failure is remembered as null, and later fonts then have no
    // face.
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) {
            log("Font: FreeType init failed");
            return static_cast<FT_Library>(nullptr);
        }
        return l;
    }();
    return lib;
}

// The mutex guards the other fields. The maps hold shared pointers, so clearing them does not pull
// a font or its bytes from under a caller still using it.
struct Registry {
    std::mutex mutex;
    std::string defaultPath;
    // Kept apart from the path so that an empty path set on purpose still counts as a choice.
    bool defaultChosen = false;
    Font::FileLoader loader;
    // Keyed by file name and pixel size. An empty name stands for the default font, which names
    // without a font extension share.
    std::map<std::pair<std::string, int>, std::shared_ptr<Font>> cache;
    // font files named by labels, read once for all sizes (the default font is opened from its file)
    std::map<std::string, std::shared_ptr<const std::vector<unsigned char>>> files;
};

Registry& registry() {
    static Registry r;
    return r;
}

// Tests by opening, so a file that exists but cannot be read counts as absent.
bool fileExists(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return static_cast<bool>(in);
}

std::string chooseDefaultPath() {
    // A non-empty environment value wins and is returned without checking that the file exists.
    if (const char* env = std::getenv("ENGINE_FONT_PATH")) {
        if (*env) return env;
    }
    // One file, named by the build and checked by scripts/setup: text widths (and the scroll
    // times that follow them) are the same on every machine. No other font stands in for it.
    if (!fileExists(ENGINE_FONT_FILE))
        engine::log("Font: the build's font %s is missing (run scripts/setup); text draws as boxes",
                    ENGINE_FONT_FILE);
    return ENGINE_FONT_FILE;
}

bool isFontFileName(const std::string& name) {
    auto dot = name.find_last_of('.');
    if (dot == std::string::npos) return false;
    std::string ext = name.substr(dot + 1);
    // The cast matters because tolower is undefined for negative char values. The match ignores
    // case: "menu.TTF" is a font file, "menu" is not.
    for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == "ttf" || ext == "otf" || ext == "ttc";
}

}  // namespace

// FreeType does not copy a memory face's data but reads from it while the face lives, so bytes_
// has to be held as long as face_.
Font::Font(Bytes bytes, int pixelSize) : bytes_(std::move(bytes)), pixelSize_(pixelSize) {
    if (bytes_ && !bytes_->empty()) {
        std::lock_guard<std::mutex> lock(libraryMutex());
        FT_Library lib = library();
        FT_Face face = nullptr;
        if (lib &&
            FT_New_Memory_Face(lib, bytes_->data(), static_cast<FT_Long>(bytes_->size()), 0, &face) == 0)
            adopt(face);
        if (!face_) log("Font: face could not be loaded (%zu bytes)", bytes_->size());
    }
    setMetrics();
}

Font::Font(const std::string& path, int pixelSize) : pixelSize_(pixelSize) {
    // FreeType maps the file and reads what it needs: the default font is megabytes, opened at
    // every start, of which a text touches a few tables and glyphs
    std::lock_guard<std::mutex> lock(libraryMutex());
    FT_Library lib = library();
    FT_Face face = nullptr;
    if (lib && !path.empty() && FT_New_Face(lib, path.c_str(), 0, &face) == 0) adopt(face);
    if (!face_) log("Font: face could not be loaded from \"%s\"", path.c_str());
    setMetrics();
}

// Takes ownership of the handle: it is either stored in face_ or closed here. The caller must
// already hold the library mutex.
void Font::adopt(void* handle) {
    auto face = static_cast<FT_Face>(handle);
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize_)) != 0) {
        FT_Done_Face(face);
        return;
    }
    face_ = face;
    // FreeType gives these in 1/64 pixel, so the shift drops the fraction: 1000 becomes 15. The
    // descender is negative below the baseline, and shifting before negating rounds it outwards:
    // -220 becomes -4, stored as 4.
    ascender_ = static_cast<int>(face->size->metrics.ascender >> 6);
    descender_ = static_cast<int>(-(face->size->metrics.descender >> 6));
    lineHeight_ = static_cast<int>(face->size->metrics.height >> 6);
}

void Font::setMetrics() {
    if (!face_) {
        // Without a face about 7/8 of the size goes above the baseline. Size 16 gives ascender 14,
        // descender 2 and line height 18.
        ascender_ = (pixelSize_ * 7 + 4) / 8;
        descender_ = pixelSize_ - ascender_;
        lineHeight_ = pixelSize_ + pixelSize_ / 8;
    }
    // Some faces report a height smaller than their own extents, which would make neighbouring
    // lines overlap.
    if (lineHeight_ < ascender_ + descender_) lineHeight_ = ascender_ + descender_;
    if (lineHeight_ <= 0) lineHeight_ = std::max(1, pixelSize_);
}

Font::~Font() {
    if (face_) {
        // The face is closed in the body, before the members are destroyed, so a memory face still
        // has its bytes at that point.
        std::lock_guard<std::mutex> lock(libraryMutex());
        FT_Done_Face(static_cast<FT_Face>(face_));
    }
}

// Null means only that the size is out of range. An unreadable file still gives a font, one that
// has no face. The result is not put in the cache.
std::shared_ptr<Font> Font::fromFile(const std::string& path, int pixelSize) {
    if (pixelSize < 1 || pixelSize > 512) return nullptr;
    return std::shared_ptr<Font>(new Font(path, pixelSize));
}

std::shared_ptr<Font> Font::fromMemory(std::vector<unsigned char> bytes, int pixelSize) {
    if (pixelSize < 1 || pixelSize > 512) return nullptr;
    return std::shared_ptr<Font>(
        new Font(std::make_shared<const std::vector<unsigned char>>(std::move(bytes)), pixelSize));
}

std::string Font::defaultFontPath() {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (!r.defaultChosen) {
        r.defaultPath = chooseDefaultPath();
        r.defaultChosen = true;
    }
    return r.defaultPath;
}

void Font::setDefaultFontPath(const std::string& path) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.defaultPath = path;
    r.defaultChosen = true;
    // Entries under the empty name, and named fonts that fell back, may hold the old default.
    r.cache.clear();
    r.files.clear();
}

void Font::setFileLoader(FileLoader loader) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.loader = std::move(loader);
    // Cached bytes and fonts came from the previous loader, so both go.
    r.cache.clear();
    r.files.clear();
}

void Font::clearCache() {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.cache.clear();
    r.files.clear();
}

std::shared_ptr<Font> Font::get(const std::string& name, int pixelSize) {
    if (pixelSize < 1 || pixelSize > 512) return nullptr;
    // Must come before the lock below: this call takes the same non-recursive mutex and would
    // deadlock inside it.
    const std::string defaultPath = defaultFontPath();
    Registry& r = registry();
    FileLoader loader;
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        const bool isFile = isFontFileName(name);
        auto key = std::make_pair(isFile ? name : std::string(), pixelSize);
        auto it = r.cache.find(key);
        if (it != r.cache.end()) return it->second;
        // Copied so that it can run without the lock, as reading may be slow or may call back into
        // this class.
        loader = r.loader;
    }
    const bool isFile = isFontFileName(name);
    auto fileBytes = [&](const std::string& key, const std::function<std::vector<unsigned char>()>& read) {
        {
            std::lock_guard<std::mutex> lock(r.mutex);
            auto it = r.files.find(key);
            if (it != r.files.end()) return it->second;
        }
        // Two threads may both read the file, but emplace keeps the first result and hands it to
        // both. An empty result is stored too, so a missing file is not tried again until the maps
        // are cleared.
        auto bytes = std::make_shared<const std::vector<unsigned char>>(read());
        std::lock_guard<std::mutex> lock(r.mutex);
        return r.files.emplace(key, bytes).first->second;
    };
    std::shared_ptr<Font> font;
    if (isFile) {
        Bytes bytes = fileBytes(name, [&] {
            return loader ? loader(name) : FileUtils::getInstance()->getDataFromFile(name).takeBytes();
        });
        if (!bytes->empty()) {
            font = std::shared_ptr<Font>(new Font(bytes, pixelSize));
            if (!font->hasFace()) font.reset();
        }
    }
    if (!font) font = std::shared_ptr<Font>(new Font(defaultPath, pixelSize));
    std::lock_guard<std::mutex> lock(r.mutex);
    // The fallback is stored under the requested name as well, so a bad file costs one attempt per
    // size.
    r.cache[std::make_pair(isFile ? name : std::string(), pixelSize)] = font;
    return font;
}

// The minimum of 3 leaves a hollow inside. Size 16 without a face has ascender 14, so the box is 8
// wide and 10 high, with side gaps of 1 and an advance of 10. A bearingY equal to the height
// stands it on the baseline.
void Font::makeBox(Glyph* g) const {
    // hollow rectangle, a little narrower than the em and as tall as capitals
    const int w = std::max(3, pixelSize_ / 2);
    const int h = std::max(3, (ascender_ * 3) / 4);
    g->missing = true;
    g->width = w;
    g->height = h;
    g->bearingX = std::max(1, pixelSize_ / 16);
    g->bearingY = h;
    g->advance = w + 2 * g->bearingX;
    g->coverage.assign(static_cast<std::size_t>(w) * h, 0);
    for (int x = 0; x < w; ++x) {
        g->coverage[x] = 255;
        g->coverage[static_cast<std::size_t>(h - 1) * w + x] = 255;
    }
    for (int y = 0; y < h; ++y) {
        g->coverage[static_cast<std::size_t>(y) * w] = 255;
        g->coverage[static_cast<std::size_t>(y) * w + w - 1] = 255;
    }
}

// Results are cached, missing characters included, so each is rendered once per font. The
// reference points at the cached entry, not at a copy.
const Font::Glyph& Font::glyph(char32_t cp) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = glyphs_.find(cp);
    if (it != glyphs_.end()) return it->second;
    Glyph g;
    bool done = false;
    if (cp == U' ' || cp == U'\t' || cp == 0x3000) {
        // spaces need no outline; give them their advance even without a face
        FT_Face face = static_cast<FT_Face>(face_);
        int adv = cp == 0x3000 ? pixelSize_ : std::max(1, pixelSize_ / 3);
        if (face) {
            std::lock_guard<std::mutex> libLock(libraryMutex());
            FT_UInt index = FT_Get_Char_Index(face, cp == U'\t' ? U' ' : cp);
            if (index != 0 && FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0)
                adv = static_cast<int>(face->glyph->advance.x >> 6);
        }
        // A tab is measured as a space and then widened. At size 24 without a face a space is 8
        // and a tab 32.
        if (cp == U'\t') adv *= 4;
        g.advance = adv;
        done = true;
    } else if (face_) {
        std::lock_guard<std::mutex> libLock(libraryMutex());
        FT_Face face = static_cast<FT_Face>(face_);
        const FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(cp));
        // Index 0 is the face's own missing-glyph shape. It is passed over so that makeBox draws
        // the box and sets the missing flag.
        if (index != 0 && FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0 &&
            FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
            const FT_Bitmap& bm = face->glyph->bitmap;
            // Other pixel formats end up as a box, since coverage needs one byte per pixel. An
            // empty bitmap is accepted: the character has an advance but no ink.
            if (bm.pixel_mode == FT_PIXEL_MODE_GRAY || bm.width == 0 || bm.rows == 0) {
                g.width = static_cast<int>(bm.width);
                g.height = static_cast<int>(bm.rows);
                g.bearingX = face->glyph->bitmap_left;
                g.bearingY = face->glyph->bitmap_top;
                g.advance = static_cast<int>(face->glyph->advance.x >> 6);
                g.coverage.resize(static_cast<std::size_t>(g.width) * g.height);
                for (int y = 0; y < g.height; ++y) {
                    // Rows are copied one at a time because pitch can include padding, while
                    // coverage is packed at exactly width bytes per row.
                    const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
                    std::copy(row, row + g.width,
                              g.coverage.begin() + static_cast<std::ptrdiff_t>(y) * g.width);
                }
                done = true;
            }
        }
    }
    if (!done) makeBox(&g);
    return glyphs_.emplace(cp, std::move(g)).first->second;
}

}  // namespace engine
