#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/base/Ref.h"

namespace engine {
class Node;
}
class NendNativeAd;
class NendNativeAdBinder;

// A native-ad client of one placement. loadAd reports its result code (200 success) at the
// next main-thread tick; renderAdViews puts the loaded ad into the binder's named views below
// a node and reports success with that node, or failure. Main thread only.
class NendNativeAdClient : public engine::Ref {
public:
    // The advertising mark shown with the ad.
    enum class AdvertisingExplicitly { PR = 0, Sponsored = 1, AD = 2, Promotion = 3 };
    using LoadCallback = std::function<void(NendNativeAd* ad, int resultCode, const std::string& message)>;

    NendNativeAdClient(const std::string& apiKey, const std::string& spotId, AdvertisingExplicitly kind);
    ~NendNativeAdClient() override;

    void loadAd(LoadCallback callback);
    void renderAdViews(engine::Node* parent, NendNativeAdBinder* binder);
    void setNativeAdRenderSuccessCallback(std::function<void(engine::Node*)> callback) {
        renderSuccess_ = std::move(callback);
    }
    void setNativeAdRenderFailedCallback(std::function<void()> callback) {
        renderFailed_ = std::move(callback);
    }

    NendNativeAd* getLoadedAd() const { return loadedAd_; }
    const std::string& getSpotId() const { return spotId_; }
    // The mark's text for a kind.
    static const char* markText(AdvertisingExplicitly kind);

private:
    void failRender(const std::string& why);

    bool validPlacement_ = false;
    std::string spotId_;
    AdvertisingExplicitly kind_;
    NendNativeAd* loadedAd_ = nullptr;  // retained
    std::function<void(engine::Node*)> renderSuccess_;
    std::function<void()> renderFailed_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
