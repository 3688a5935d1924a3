#pragma once

#include <functional>
#include <string>

#include "Base/PopupCsb.h"
#include "Csb/CSCommonShareAlert.h"

namespace engine::ui {
class ImageView;
class Text;
}  // namespace engine::ui

// The share popup ("csb/main_ui/popup_share_01.csb"): a capture of the screen behind it, saved
// to the photos on request or shared to Twitter, Facebook or LINE through the confirmation
// alert. Where it was opened decides the reward badge and whether a completed share earns a
// feeding fever when the popup closes. Hidden until the capture has succeeded. Main thread
// only.
//
// Owner's order: CSPopupShare::create(place), add it to the screen, playAnimation("in", false,
// cb). cb runs when "in" has ended, or at once after a failed capture (the popup then shows the
// failure box and removes itself), so the owner can let the next tap open a new popup.
class CSPopupShare : public PopupCsb {
public:
    enum kPlace : int { kPlaceGivingFoodHeader = 0, kPlaceStory = 1, kPlaceStagePopup = 2 };

    static constexpr const char* kCsbName = "csb/main_ui/popup_share_01.csb";
    static constexpr const char* kScreenShotFile = "screenshot.jpg";
    static constexpr const char* kCaptureFailedText = "スクリーンショットの取得に失敗しました";

    // Null when the scene file cannot be loaded.
    static CSPopupShare* create(kPlace place);

    explicit CSPopupShare(kPlace place);
    bool init() override;

    // "in": the capture, then (on success) the base's "in". Other names as PopupCsb's.
    void playAnimation(const std::string& name, bool loop, std::function<void()> onLastFrame) override;
    // Keys 0 ("btn_save") and 1 ("btn_close") of the base, then 2, 3, 4 on "//btn_twitter",
    // "//btn_facebook", "//btn_line" below the group.
    void addBtnEvent() override;
    void initPreparedBtnName() override;
    void addBtnEventListener() override;

    // Puts the captured picture into the texture cache under its path, read back through the
    // unscrambling file layer and XORed once more (the capture is written plain).
    void saveScreenShot(const std::string& path);
    // Opens the alert above the popup, on the popup's parent at the popup's z-order.
    void showShareAlert(CSCommonShareAlert::kShareType type, bool unused);
    void onTapTwitter(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void onTapFacebook(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void onTapLine(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    kPlace getPlace() const { return place_; }
    const std::string& getScreenShotPath() const { return screenShotPath_; }
    const std::string& getShareText() const { return shareText_; }

private:
    void initDefaultText();
    void initFeverPromoText();
    void onCaptured(bool succeed, const std::string& path, bool loop, std::function<void()> onLastFrame);
    void close();

    kPlace place_;
    std::string screenShotPath_;
    std::string shareText_;
    engine::Node* group_ = nullptr;
    engine::ui::ImageView* captcha_ = nullptr;
    engine::Node* badge_ = nullptr;
    engine::ui::Text* badgeText_ = nullptr;
};
