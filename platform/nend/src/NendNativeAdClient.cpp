/*
 * Loads a made-up native ad and writes it into views found by name. loadAd fixes the result at the
 * call and posts the delivery, which replaces loadedAd_ on success and then calls back.
 * renderAdViews needs that ad, so it must follow a delivered load. Each outcome goes through the
 * shared record, and alive_ keeps a posted delivery from touching a destroyed client.
 */
#include "nend/NendNativeAdClient.h"

#include <vector>

#include "engine/base/MainThreadQueue.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"
#include "nend/NendNativeAd.h"
#include "nend/NendNativeAdBinder.h"
#include "nend/NendNativeViews.h"
#include "nend/NendStandin.h"

namespace {

constexpr int kImageSide = 80;  // pixels of the stand-in's square ad picture

engine::Texture2D* makeAdPicture() {
    std::vector<unsigned char> rgba(static_cast<std::size_t>(kImageSide) * kImageSide * 4, 0);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = 0xF0;
        rgba[i + 1] = 0x90;
        rgba[i + 2] = 0x30;
        rgba[i + 3] = 0xFF;
    }
    engine::Image* image = engine::Image::create();
    if (!image || !image->initWithRawData(std::move(rgba), kImageSide, kImageSide)) return nullptr;
    return engine::Texture2D::createWithImage(*image);
}

}  // namespace

const char* NendNativeAdClient::markText(AdvertisingExplicitly kind) {
    switch (kind) {
        case AdvertisingExplicitly::PR:
            return "PR";
        case AdvertisingExplicitly::Sponsored:
            return "Sponsored";
        case AdvertisingExplicitly::AD:
            return "広告";
        case AdvertisingExplicitly::Promotion:
            return "プロモーション";
    }
    // Reached only for a value outside the enum, such as one cast from an integer.
    return "PR";
}

NendNativeAdClient::NendNativeAdClient(const std::string& apiKey, const std::string& spotId,
                                       AdvertisingExplicitly kind)
    : validPlacement_(NendStandin::isValidApiKey(apiKey) && NendStandin::isValidSpotId(spotId)),
      spotId_(spotId),
      kind_(kind) {
    NendStandin::record("NendNativeAdClient|" + spotId + "|" + std::to_string(static_cast<int>(kind)));
}

NendNativeAdClient::~NendNativeAdClient() {
    *alive_ = false;
    engine::safeRelease(loadedAd_);
}

void NendNativeAdClient::loadAd(LoadCallback callback) {
    NendStandin::record("loadAd|" + spotId_);
    int code = NendStandin::kResultSuccess;
    if (!validPlacement_)
        code = NendStandin::kResultBadRequest;
    else if (NendStandin::isFailing(NendStandin::Feature::NativeAd))
        code = NendStandin::kResultNoAd;
    // Text and code are copied now, so changing the script before the next tick does not alter a
    // load already under way.
    const std::string text = NendStandin::nextAdText();
    std::weak_ptr<bool> alive = alive_;
    // delivered at the next tick, as the network's answer would be; dropped once the client is gone
    engine::MainThreadQueue::instance().post([this, alive, code, text, callback = std::move(callback)] {
        auto token = alive.lock();
        if (!token || !*token) return;
        NendNativeAd* ad = nullptr;
        if (code == NendStandin::kResultSuccess) {
            // The reference from new becomes the one loadedAd_ holds, so no retain follows. The
            // callback gets a borrowed pointer, which the next successful load releases.
            ad = new NendNativeAd(markText(kind_), text, makeAdPicture());
            engine::safeRelease(loadedAd_);
            loadedAd_ = ad;
        }
        NendStandin::record("loadAd|" + spotId_ + "|" + std::to_string(code));
        // The callback comes last because it may release the client; no member is touched after
        // it. A refused placement also gets the message "no ad", so the code tells 400 from 204.
        if (callback) callback(ad, code, code == NendStandin::kResultSuccess ? "" : "no ad");
    });
}

void NendNativeAdClient::renderAdViews(engine::Node* parent, NendNativeAdBinder* binder) {
    if (!loadedAd_) return failRender("no ad");
    if (!parent || !binder) return failRender("no view");
    if (NendStandin::isFailing(NendStandin::Feature::Render)) return failRender("failed");
    // The casts give null for a view of the wrong type as well as for a missing one, and both end
    // as "missing view".
    auto* pr = dynamic_cast<engine::Label*>(parent->findChildByName("//" + binder->getPrTextName()));
    auto* text = dynamic_cast<engine::Label*>(parent->findChildByName("//" + binder->getLongTextName()));
    auto* image = dynamic_cast<engine::Sprite*>(parent->findChildByName("//" + binder->getImageName()));
    // All three views are checked before the first is written, so a failed render leaves them as
    // they were.
    if (!pr || !text || !image) return failRender("missing view");

    pr->setString(loadedAd_->getPrText());
    text->setString(loadedAd_->getLongText());
    if (loadedAd_->getImage()) image->setTexture(loadedAd_->getImage());
    NendStandin::record("renderAdViews|" + spotId_ + "|ok");
    // A copy is called, so the callback may set another callback or release the client while it
    // runs.
    const auto callback = renderSuccess_;
    if (callback) callback(parent);
}

void NendNativeAdClient::failRender(const std::string& why) {
    NendStandin::record("renderAdViews|" + spotId_ + "|" + why);
    const auto callback = renderFailed_;
    if (callback) callback();
}
