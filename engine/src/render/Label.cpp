/*
 * Lays out one string into a coverage bitmap and paints that bitmap, with an optional outline, in
 * the label's tinted colour. The create functions and the setters for text, font, size, dimensions
 * and alignment store their value and then call relayout, which renders the bitmap again and makes
 * its size the node's content size. Drawing reads the stored bitmap and does no layout, so a new
 * field that affects the glyphs has to trigger relayout too. Colours and the outline are applied
 * at draw time instead.
 */
#include "engine/render/Label.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/files/FileUtils.h"
#include "engine/scene/DrawContext.h"

namespace engine {

namespace {

// Rounds to whole pixels and keeps the result in 1..512: 0.3 gives 1 and 700 gives 512. NaN and
// infinity are caught first, because converting them to int is undefined.
int pixelSizeOf(float size) {
    if (!std::isfinite(size)) return 12;
    return static_cast<int>(std::min(512.f, std::max(1.f, std::round(size))));
}

// "info face=... size=32 ..." of a bitmap-font description; 0 when unreadable
float bmFontSize(const std::string& fntFile) {
    if (fntFile.empty()) return 0.f;
    const std::string text = FileUtils::getInstance()->getStringFromFile(fntFile);
    // The leading space makes the match start at a key of its own, so a key that merely ends in
    // "size=" is passed over. The pattern is six characters long, hence pos + 6; atof stops at the
    // first character that is not part of a number, and fabs turns a size of -32 into 32.
    const auto pos = text.find(" size=");
    if (pos == std::string::npos) return 0.f;
    return std::fabs(static_cast<float>(std::atof(text.c_str() + pos + 6)));
}

// Shared construction path: the label is initialised first, then filled in by setup, then handed
// to the autorelease pool. A label whose init fails is deleted here and setup never runs.
template <typename Fn>
Label* make(Fn&& setup) {
    auto* label = new Label();
    if (!label->init()) {
        delete label;
        return nullptr;
    }
    setup(label);
    label->autorelease();
    return label;
}

}  // namespace

Label::Label() = default;

bool Label::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // Gives the bitmap and the content size a defined state even before a text is set.
    relayout();
    return true;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    return make([&](Label* l) {
        l->fontName_ = font;
        l->fontSize_ = fontSize;
        l->dimensions_ = dimensions;
        l->hAlign_ = hAlign;
        l->vAlign_ = vAlign;
        l->text_ = text;
        l->relayout();
    });
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    return createWithSystemFont(text, fontFile, fontSize, dimensions, hAlign, vAlign);
}

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlign,
                               int maxLineWidth) {
    return make([&](Label* l) {
        l->hAlign_ = hAlign;
        l->dimensions_ = Size(static_cast<float>(std::max(0, maxLineWidth)), 0.f);
        l->text_ = text;
        // Goes last because it runs relayout, which needs the text, alignment and width stored
        // above. A width of 0 stands in for a negative maxLineWidth.
        l->setBMFontFilePath(fntFile);
    });
}

void Label::setString(const std::string& text) {
    // An unchanged text returns early and saves a full render.
    if (text == text_) return;
    text_ = text;
    relayout();
}

void Label::setSystemFontName(const std::string& font) {
    fontName_ = font;
    // A system font replaces the bitmap font, so the two names are not set together;
    // setBMFontFilePath clears fontName_ in the same way.
    bmFontPath_.clear();
    relayout();
}

void Label::setSystemFontSize(float size) {
    fontSize_ = size;
    relayout();
}

// Takes just the size from the description. With fontName_ cleared, relayout asks Font for an
// empty name at that size, and an unreadable or zero size falls back to kDefaultBMFontSize.
void Label::setBMFontFilePath(const std::string& fntFile) {
    bmFontPath_ = fntFile;
    const float size = bmFontSize(fntFile);
    fontSize_ = size > 0.f ? size : kDefaultBMFontSize;
    fontName_.clear();
    relayout();
}

void Label::setDimensions(float width, float height) {
    dimensions_ = Size(std::max(0.f, width), std::max(0.f, height));
    relayout();
}

void Label::setHorizontalAlignment(TextHAlignment align) {
    hAlign_ = align;
    relayout();
}

void Label::setVerticalAlignment(TextVAlignment align) {
    vAlign_ = align;
    relayout();
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    hAlign_ = h;
    vAlign_ = v;
    relayout();
}

// Without a font the bitmap is emptied, so the content size becomes 0 by 0 and draw returns early,
// rather than leaving the previous text on show.
void Label::relayout() {
    std::shared_ptr<Font> font = Font::get(fontName_, pixelSizeOf(fontSize_));
    if (!font) {
        bitmap_ = TextBitmap();
    } else {
        bitmap_ = TextLayout::render(*font, text_, static_cast<int>(std::lround(dimensions_.width)),
                                     static_cast<int>(std::lround(dimensions_.height)), hAlign_, vAlign_);
    }
    setContentSize(Size(static_cast<float>(bitmap_.width), static_cast<float>(bitmap_.height)));
}

void Label::enableOutline(const Color4B& color, int size) {
    outlineColor_ = color;
    // Limits the pen radius to 0..64, where 0 turns the outline off. The bitmap and content size
    // stay as they are, so an outline reaches beyond the node's bounds.
    outlineSize_ = std::max(0, std::min(size, 64));
}

namespace {

// Coverage grown by r pixels in every direction (round pen), on a canvas r larger each side.
std::vector<uint8_t> dilate(const TextBitmap& b, int r) {
    // The canvas grows by r on both sides: 40 by 20 with r = 3 becomes 46 by 26, and source pixel
    // (0, 0) lands on (3, 3).
    const int w = b.width + 2 * r, h = b.height + 2 * r;
    std::vector<uint8_t> out(static_cast<std::size_t>(w) * h, 0);
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) {
            const uint8_t c = b.coverage[static_cast<std::size_t>(y) * b.width + x];
            if (c == 0) continue;
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx) {
                    // Cuts the square to a disc. With r = 1 the four direct neighbours stay, since
                    // 1 <= 1, and the corners go, since 2 > 1.
                    if (dx * dx + dy * dy > r * r) continue;
                    uint8_t& o = out[static_cast<std::size_t>(y + r + dy) * w + (x + r + dx)];
                    // Overlapping discs keep the strongest coverage; a sum could wrap past 255.
                    o = std::max(o, c);
                }
        }
    return out;
}

}  // namespace

void Label::draw(DrawContext& context, const AffineTransform& world) {
    if (bitmap_.width <= 0 || bitmap_.height <= 0) return;
    const Color3B node = getDisplayedColor();
    // Each channel is scaled by the node's displayed value over 255, so 200 under a node value of
    // 128 gives 200 * 128 / 255 = 100.
    const Color4B color(static_cast<uint8_t>(textColor_.r * node.r / 255),
                        static_cast<uint8_t>(textColor_.g * node.g / 255),
                        static_cast<uint8_t>(textColor_.b * node.b / 255),
                        static_cast<uint8_t>(textColor_.a * getDisplayedOpacity() / 255));
    if (outlineSize_ > 0) {
        const int r = outlineSize_;
        const std::vector<uint8_t> grown = dilate(bitmap_, r);
        const Color4B outline(static_cast<uint8_t>(outlineColor_.r * node.r / 255),
                              static_cast<uint8_t>(outlineColor_.g * node.g / 255),
                              static_cast<uint8_t>(outlineColor_.b * node.b / 255),
                              static_cast<uint8_t>(outlineColor_.a * getDisplayedOpacity() / 255));
        // Painted before the text so that the glyphs lie on top. Starting the rectangle at (-r,
        // -r) cancels the shift made by dilate and keeps both masks aligned.
        context.drawMask(
            world,
            Rect(static_cast<float>(-r), static_cast<float>(-r), static_cast<float>(bitmap_.width + 2 * r),
                 static_cast<float>(bitmap_.height + 2 * r)),
            grown.data(), bitmap_.width + 2 * r, bitmap_.height + 2 * r, outline);
    }
    context.drawMask(world,
                     Rect(0.f, 0.f, static_cast<float>(bitmap_.width), static_cast<float>(bitmap_.height)),
                     bitmap_.coverage.data(), bitmap_.width, bitmap_.height, color);
}

}  // namespace engine
