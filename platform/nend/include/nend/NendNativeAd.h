#pragma once

#include <string>

#include "engine/base/Ref.h"

namespace engine {
class Texture2D;
}

// One loaded native ad: its advertising mark, its text and its picture.
class NendNativeAd : public engine::Ref {
public:
    NendNativeAd(std::string prText, std::string longText, engine::Texture2D* image);
    ~NendNativeAd() override;

    const std::string& getPrText() const { return prText_; }
    const std::string& getLongText() const { return longText_; }
    engine::Texture2D* getImage() const { return image_; }

private:
    std::string prText_;
    std::string longText_;
    engine::Texture2D* image_ = nullptr;  // retained
};
