#pragma once

#include <string>

#include "engine/base/Ref.h"

// Names the three views an ad is rendered into. Releasing it writes "~NendNativeAdBinder"
// to the module's log.
class NendNativeAdBinder : public engine::Ref {
public:
    NendNativeAdBinder() = default;
    ~NendNativeAdBinder() override;

    void setPrTextName(const std::string& name) { prTextName_ = name; }
    const std::string& getPrTextName() const { return prTextName_; }
    void setLongTextName(const std::string& name) { longTextName_ = name; }
    const std::string& getLongTextName() const { return longTextName_; }
    void setImageName(const std::string& name) { imageName_ = name; }
    const std::string& getImageName() const { return imageName_; }

private:
    std::string prTextName_;
    std::string longTextName_;
    std::string imageName_;
};
