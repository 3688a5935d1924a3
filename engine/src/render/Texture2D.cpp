/*
 * Fills a texture from an image, by copy or by taking its pixels, and exposes the result as a view
 * that points into the texture's own storage. Empty images are refused.
 */
#include "engine/render/Texture2D.h"

namespace engine {

bool Texture2D::initWithImage(const Image& image) {
    if (image.isEmpty()) return false;
    return image_.initWithRawData(image.pixels(), image.getWidth(), image.getHeight());
}

bool Texture2D::initWithImage(Image&& image) {
    if (image.isEmpty()) return false;
    // The size is read first because argument evaluation order is unspecified and takePixels() may
    // change the image.
    const int width = image.getWidth();
    const int height = image.getHeight();
    return image_.initWithRawData(image.takePixels(), width, height);
}

Texture2D* Texture2D::createWithImage(const Image& image) {
    auto* tex = new Texture2D();
    if (!tex->initWithImage(image)) {
        delete tex;
        return nullptr;
    }
    tex->autorelease();
    return tex;
}

ImageView Texture2D::view() const {
    ImageView v;
    v.pixels = image_.getData();
    v.width = image_.getWidth();
    v.height = image_.getHeight();
    // Four per pixel without row padding: width 100 gives 400.
    v.stride = image_.getWidth() * 4;
    return v;
}

}  // namespace engine
