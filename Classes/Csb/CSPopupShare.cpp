/*
 * Captures the screen, shows the picture in a popup and offers it for saving or sharing. create()
 * builds the hidden popup and picks the badge and incentive from the place; playAnimation("in")
 * then starts the capture, and onCaptured() either loads the picture and plays the real "in" or
 * removes the popup. The path stored there feeds the save button and the share alerts. close()
 * turns a completed share, reported through the feeding service's flag, into a fever.
 */
#include "Csb/CSPopupShare.h"

#include <memory>

#include "Base/FileScramble.h"
#include "Base/create_func.h"
#include "Manager/GameManager.h"
#include "Native/ShareNativeBridge.h"
#include "Service/CommonService.h"
#include "Service/GivingFoodService.h"
#include "Service/TutorialService.h"
#include "engine/base/Data.h"
#include "engine/base/Log.h"
#include "engine/device/MessageBox.h"
#include "engine/files/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

namespace {

CommonService* commonService() {
    GameManager* manager = GameManager::getInstance();
    return manager ? manager->getCommonSvc() : nullptr;
}

}  // namespace

CSPopupShare* CSPopupShare::create(kPlace place) {
    CSPopupShare* popup = create_func<CSPopupShare>::create(place);
    if (!popup) return nullptr;
    // The texts come after the scene has loaded, because the badge nodes they fill are looked up
    // in init().
    popup->initDefaultText();
    popup->initFeverPromoText();
    // Keeps the popup itself out of the screenshot it is about to request.
    popup->setVisible(false);
    // Reached only by a popup that was built: a failed creation has already returned and leaves
    // the flag alone.
    if (CommonService* common = commonService()) common->setEnableToInterruptFlg(false);
    return popup;
}

CSPopupShare::CSPopupShare(kPlace place) : place_(place) {
    csbName_ = kCsbName;
}

bool CSPopupShare::init() {
    if (!PopupCsb::init() || !root_) return false;
    setPosition(0.f, 0.f);
    group_ = windowGroup();
    // The group is required, since the buttons hang below it. The picture, badge and badge text
    // may be null and are tested before use.
    if (!group_) return false;
    captcha_ = dynamic_cast<engine::ui::ImageView*>(group_->getChildByName("bg_captcha"));
    badge_ = group_->getChildByName("btn_fever");
    badgeText_ = badge_ ? dynamic_cast<engine::ui::Text*>(badge_->getChildByName("Text_fever")) : nullptr;
    addBtnEvent();
    gotoFrameAndPause(0);
    return true;
}

void CSPopupShare::initDefaultText() {
    shareText_ = gameManager_->getSystemWordEntity().share_default_normal;
}

void CSPopupShare::initFeverPromoText() {
    CommonService* common = commonService();
    const SystemWordEntity& words = gameManager_->getSystemWordEntity();
    auto showBadge = [this](const std::string& text) {
        if (badge_) badge_->setVisible(true);
        if (badgeText_) badgeText_->setString(text);
    };
    auto hideBadge = [this] {
        if (badge_) badge_->setVisible(false);
    };
    switch (place_) {
        case kPlaceGivingFoodHeader: {
            TutorialService* tutorial = gameManager_->getTutorialSvc();
            // The daily reward needs both no share yet today and a finished tutorial; without a
            // tutorial service it counts as not finished.
            const bool daily = !gameManager_->getPlayerEntity().is_daily_shared && tutorial &&
                               tutorial->isReachedPhase(TutorialService::kPhaseFinished);
            if (daily) {
                showBadge(words.daily_share_fever);
            } else {
                hideBadge();
            }
            // Called with false as well, so an incentive left from an earlier popup is
            // overwritten. The story case below does not touch it.
            if (common) common->setShareIncentive(daily, true);
            break;
        }
        case kPlaceStory:
            hideBadge();
            break;
        case kPlaceStagePopup:
            showBadge(words.new_stage_share_fever);
            if (common) common->setShareIncentive(true, false);
            break;
    }
}

void CSPopupShare::initPreparedBtnName() {
    setMainActionBtnName("btn_save");
    setCloseBtnName("btn_close");
}

void CSPopupShare::addBtnEventListener() {
    // The path is read when the button is tapped, not now: at binding time it is still empty and
    // onCaptured() fills it later.
    setMainActionCB([this] { NativeExt::ShareNativeBridge::saveImageToPhotos(screenShotPath_.c_str()); });
    setCloseCB([this] { close(); });
}

void CSPopupShare::addBtnEvent() {
    PopupCsb::addBtnEvent();
    bindBtn(2, group_, "//btn_twitter", &CSPopupShare::onTapTwitter);
    bindBtn(3, group_, "//btn_facebook", &CSPopupShare::onTapFacebook);
    bindBtn(4, group_, "//btn_line", &CSPopupShare::onTapLine);
}

void CSPopupShare::playAnimation(const std::string& name, bool loop, std::function<void()> onLastFrame) {
    if (name != "in") {
        PopupCsb::playAnimation(name, loop, std::move(onLastFrame));
        return;
    }
    // held until the capture reports, which is never during this call
    retain();
    // The deleter gives back the retain() above when the last copy of the capture callback is
    // destroyed, whether or not it ran. A shared pointer is used because the callback may be
    // copied, and copies must not release twice.
    std::shared_ptr<CSPopupShare> hold(this, [](CSPopupShare* popup) { popup->release(); });
    engine::captureScreen(
        [hold, loop, onLastFrame = std::move(onLastFrame)](bool succeed, const std::string& path) mutable {
            hold->onCaptured(succeed, path, loop, std::move(onLastFrame));
        },
        kScreenShotFile);
}

void CSPopupShare::onCaptured(bool succeed, const std::string& path, bool loop,
                              std::function<void()> onLastFrame) {
    if (!succeed) {
        engine::messageBox(kCaptureFailedText, "");
        // nothing to share: the popup goes and its owner may open a new one
        if (CommonService* common = commonService()) common->setEnableToInterruptFlg(true);
        // Removal comes before the callback, so an owner that opens a new popup there finds this
        // one already detached. The capture callback's hold keeps this object valid until the
        // function returns.
        removeFromParent();
        if (onLastFrame) onLastFrame();
        return;
    }
    // Must come before loadTexture(), which is meant to find the decoded picture in the cache
    // under this path.
    saveScreenShot(path);
    if (captcha_) captcha_->loadTexture(path);
    screenShotPath_ = path;
    PopupCsb::playAnimation("in", loop, std::move(onLastFrame));
}

void CSPopupShare::saveScreenShot(const std::string& path) {
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    // The capture uses one fixed file name, so the path can repeat; without this the previous
    // picture could be shown again.
    cache->removeTextureForKey(path);
    engine::Data data = engine::FileUtils::getInstance()->getDataFromFile(path);
    if (data.isNull()) {
        engine::log("[CSPopupShare::saveScreenShot] cannot read %s", path.c_str());
        return;
    }
    // The file layer has already XORed the plain capture, turning a byte p into p ^ k. The same
    // XOR again gives p ^ k ^ k = p, which the image decoder can read. It works in place on the
    // loaded buffer.
    FileScramble::xorBytes(data.getBytes(), data.getSize());
    engine::Image* image = engine::Image::create();
    if (!image || !image->initWithImageData(data.getBytes(), data.getSize())) {
        engine::log("[CSPopupShare::saveScreenShot] not a picture: %s", path.c_str());
        return;
    }
    cache->addImage(image, path);
}

void CSPopupShare::showShareAlert(CSCommonShareAlert::kShareType type, bool) {
    engine::Node* parent = getParent();
    if (!parent) return;
    CSCommonShareAlert* alert = CSCommonShareAlert::create(type, screenShotPath_, shareText_);
    if (!alert) return;
    parent->addChild(alert, getLocalZOrder());
    // Binds the alert's base buttons when "alert_show" ends. The qualified name calls the base
    // version directly and bypasses any override.
    alert->playAnimation("alert_show", false, [alert] { alert->PopupCsb::addBtnEvent(); });
}

void CSPopupShare::onTapTwitter(engine::Ref*, engine::ui::Widget::TouchEventType) {
    showShareAlert(CSCommonShareAlert::kShareTypeTwitter, false);
}

void CSPopupShare::onTapFacebook(engine::Ref*, engine::ui::Widget::TouchEventType) {
    showShareAlert(CSCommonShareAlert::kShareTypeFacebook, false);
}

void CSPopupShare::onTapLine(engine::Ref*, engine::ui::Widget::TouchEventType) {
    showShareAlert(CSCommonShareAlert::kShareTypeLine, false);
}

void CSPopupShare::close() {
    PopupCsb::playAnimation("out", false, [this] {
        GivingFoodService* givingFood = gameManager_->getGivingFoodSvc();
        if (givingFood && givingFood->getIsShare()) {
            // Cleared as it is used, so one completed share gives one fever. The check waits for
            // the end of "out", which lets a share finished up to then still count.
            givingFood->setIsShare(false);
            givingFood->setIsGivingFoodFever(true);
        }
        removeFromParent();
    });
}
