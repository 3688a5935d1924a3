#pragma once

#include <memory>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/render/Image.h"
#include "engine/scene/DrawContext.h"

namespace engine {

// Pixels a sprite draws from: an RGBA picture kept in memory (the software renderer samples
// it directly). One texture pixel is one design point.
class Texture2D : public Ref {
public:
    Texture2D() = default;
    // Copies the image's pixels; false for an empty image.
    bool initWithImage(const Image& image);
    // Takes the image's pixels over (a decoded picture is not copied); false for an empty image.
    bool initWithImage(Image&& image);
    // autoreleased, or null for an empty image
    static Texture2D* createWithImage(const Image& image);

    int getPixelsWide() const { return image_.getWidth(); }
    int getPixelsHigh() const { return image_.getHeight(); }
    Size getContentSize() const {
        return Size(static_cast<float>(image_.getWidth()), static_cast<float>(image_.getHeight()));
    }
    const Image& getImage() const { return image_; }
    ImageView view() const;

private:
    Image image_;
};

}  // namespace engine
