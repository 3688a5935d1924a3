#pragma once

#include <string>

#include "engine/ui/Widget.h"

namespace engine::ui {
class WebView;
}

namespace QuiVane {

// A full-screen wall of more apps from the maker: the maker's app list page in a web view
// under a header picture, a close button, a loading indicator and a reload panel for a failed
// load. Slides in from the bottom. Main thread only.
class HouseWall : public engine::ui::Widget {
public:
    enum kCategory : int { kCategoryGirl = 0, kCategoryAction = 1, kCategoryHouchi = 2, kCategoryOthers = 3 };

    static constexpr const char* kWallScene = "housewall/wall_scene.csb";
    static constexpr const char* kCloseButtonScene = "housewall/btn_close.csb";
    static constexpr const char* kLoadingScene = "housewall/icon_loading.csb";
    static constexpr const char* kHeaderPicture = "housewall/wall_header.jpg";
    static constexpr const char* kWidgetName = "wallScene";
    static constexpr const char* kInnerName = "wallInner";
    static constexpr const char* kJsScheme = "market";
    static constexpr const char* kPagePath = "/wall/";
    static constexpr float kSlideSeconds = 0.75f;

    // Built, categorised, named, hidden and added to parent; null (nothing added) when the
    // set-up fails or parent is null.
    static HouseWall* create(engine::Node* parent, int z, kCategory category);

    HouseWall() = default;
    bool init() override;

    virtual kCategory getCategory() const { return category_; }
    // An out-of-range category is "others".
    virtual void setCategory(kCategory category);
    virtual engine::ui::WebView* getWebView() const { return webView_; }
    virtual void setWebView(engine::ui::WebView* view) { webView_ = view; }

    void show();
    void onCloseWall(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    engine::Size getBaseWinSize() const;
    std::string getScriptToOrderByCategory() const;

    // The class word of a category; "others" out of range.
    static const char* categoryWord(int category);
    // http://<house-ad host>/wall/
    static std::string pageUrl();
    // Only store links of the form market://details?id=<package>.
    static bool isStoreLink(const std::string& url);

    bool isPageRequested() const { return pageRequested_; }
    bool isPageLoaded() const { return pageLoaded_; }

private:
    void requestPage();
    void onJsCallback(const std::string& url);
    void onLoadFailed();
    void onLoadFinished();

    kCategory category_ = kCategoryOthers;
    bool pageRequested_ = false;
    bool pageLoaded_ = false;
    engine::ui::WebView* webView_ = nullptr;
    engine::Node* inner_ = nullptr;
    engine::Node* failed_ = nullptr;
    engine::Node* loading_ = nullptr;
};

}  // namespace QuiVane
