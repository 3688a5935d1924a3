/*
 * Fills a share popup with title, picture and text, and passes the result to the native share call
 * of the chosen network. create() runs initUI() as a separate step once the scene is loaded; the
 * two button overrides supply the names and actions that the popup base works with. The text
 * field, when there is one, holds the current text, and send() reads it at the moment of the tap
 * so that the player's edits go out.
 */
#include "Csb/CSCommonShareAlert.h"

#include "Base/create_func.h"
#include "Native/ShareNativeBridge.h"
#include "engine/scene/Director.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"

namespace {

// Width the alert's scene file is laid out for, in points.
constexpr float kLayoutWidth = 960.f;

}  // namespace

CSCommonShareAlert* CSCommonShareAlert::create(kShareType type, const std::string& picturePath,
                                               const std::string& text) {
    CSCommonShareAlert* alert = create_func<CSCommonShareAlert>::create(type, picturePath, text);
    // initUI() uses root_ unchecked. That holds because init() fails without a root and no alert
    // is returned then.
    if (alert) alert->initUI();
    return alert;
}

CSCommonShareAlert::CSCommonShareAlert(kShareType type, const std::string& picturePath,
                                       const std::string& text)
    : type_(type), picturePath_(picturePath), text_(text) {
    csbName_ = kCsbName;
}

bool CSCommonShareAlert::init() {
    if (!PopupCsb::init() || !root_) return false;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    setPosition(win.width * 0.5f, win.height * 0.5f);
    // One factor for both axes, taken from the width alone: a window 1280 points wide gives 1.33,
    // one of 480 gives 0.5.
    setScale(win.width / kLayoutWidth);
    return true;
}

const char* CSCommonShareAlert::titleOf(kShareType type) {
    switch (type) {
        case kShareTypeTwitter:
            return "Twitter";
        case kShareTypeFacebook:
            return "Facebook";
        default:
            return "LINE";
    }
}

engine::Node* CSCommonShareAlert::findInPanel(const std::string& name) const {
    // A missing panel gives null here, and dynamic_cast keeps it null, so initUI() simply skips
    // that element.
    return panel_ ? panel_->getChildByName(name) : nullptr;
}

void CSCommonShareAlert::initUI() {
    panel_ = root_->getChildByName("alert_panel");
    textField_ = dynamic_cast<engine::ui::TextField*>(findInPanel("alert_text"));
    // the Facebook alert keeps the scene file's own text
    if (textField_ && type_ != kShareTypeFacebook) textField_->setString(text_);
    if (auto* title = dynamic_cast<engine::ui::Text*>(findInPanel("alert_title")))
        title->setString(titleOf(type_));
    if (auto* picture = dynamic_cast<engine::ui::ImageView*>(findInPanel("alert_screenshot")))
        picture->loadTexture(picturePath_);
}

void CSCommonShareAlert::initPreparedBtnName() {
    setMainActionBtnName("alert_button_send");
    setCloseBtnName("alert_button_cancel");
}

void CSCommonShareAlert::addBtnEventListener() {
    setMainActionCB([this] { send(); });
    // Removal waits for the end of the timeline; done earlier, "alert_hide" would not be seen.
    setCloseCB([this] { playAnimation("alert_hide", false, [this] { removeFromParent(); }); });
}

void CSCommonShareAlert::send() {
    // text_ is only the fallback for a scene without the field. For Facebook the field starts with
    // the scene file's text, so that is what is sent unless the player changes it.
    const std::string text = textField_ ? textField_->getString() : text_;
    switch (type_) {
        case kShareTypeTwitter:
            NativeExt::ShareNativeBridge::shareTwitterRun(text.c_str(), picturePath_.c_str());
            break;
        case kShareTypeFacebook:
            NativeExt::ShareNativeBridge::shareFacebookRun(text.c_str(), picturePath_.c_str());
            break;
        case kShareTypeLine:
            NativeExt::ShareNativeBridge::shareLineRun(text.c_str(), picturePath_.c_str());
            break;
    }
}
