/*
 * Holds one reference on the picture from construction to destruction, so it outlives its
 * creator's own reference.
 */
#include "nend/NendNativeAd.h"

#include "engine/render/Texture2D.h"

NendNativeAd::NendNativeAd(std::string prText, std::string longText, engine::Texture2D* image)
    : prText_(std::move(prText)), longText_(std::move(longText)), image_(image) {
    engine::safeRetain(image_);
}

NendNativeAd::~NendNativeAd() {
    engine::safeRelease(image_);
}
