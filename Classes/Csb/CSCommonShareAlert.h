#pragma once

#include <string>

#include "Base/PopupCsb.h"

namespace engine::ui {
class TextField;
}

// The confirmation before a share ("csb/android_share/common_share_alert.csb"): the network's
// name, the picture, and the text the player may edit; send hands text and picture to the Java
// side and the alert stays, cancel plays "alert_hide" and removes it. The owner binds the buttons
// (PopupCsb::addBtnEvent) when "alert_show" has ended. Main thread only.
class CSCommonShareAlert : public PopupCsb {
public:
    enum kShareType : int { kShareTypeTwitter = 0, kShareTypeFacebook = 1, kShareTypeLine = 2 };

    static constexpr const char* kCsbName = "csb/android_share/common_share_alert.csb";

    // Null when the scene file cannot be loaded.
    static CSCommonShareAlert* create(kShareType type, const std::string& picturePath,
                                      const std::string& text);

    CSCommonShareAlert(kShareType type, const std::string& picturePath, const std::string& text);

    // The scene file; centred in the window, scaled by window width / 960.
    bool init() override;
    // Main action "alert_button_send", close "alert_button_cancel".
    void initPreparedBtnName() override;
    void addBtnEventListener() override;

    // Title, picture and (for Twitter and LINE) the text.
    void initUI();
    // The network's share run with the field's current text and the picture path.
    void send();

    kShareType getShareType() const { return type_; }
    engine::ui::TextField* getTextField() const { return textField_; }
    // "Twitter", "Facebook", "LINE".
    static const char* titleOf(kShareType type);

private:
    engine::Node* findInPanel(const std::string& name) const;

    kShareType type_;
    std::string picturePath_;
    std::string text_;
    engine::Node* panel_ = nullptr;
    engine::ui::TextField* textField_ = nullptr;
};
