/*
 * Shows a web page of apps in a panel that slides up from below the window. create() builds the
 * wall hidden and init() lays out the scene, header, close button and web view; show() asks for
 * the page the first time it is called. The web view then reports back: a finished load runs a
 * script that reorders the page for category_, a failed first load swaps the web view for the
 * reload panel, and a market link is checked before it is opened. The category is read when a load
 * finishes, so it has to be set by then.
 */
#include "Ad/HouseWall.h"

#include "Utils/AppSettings.h"
#include "Utils/UrlOpener.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/scene/ActionEase.h"
#include "engine/scene/ActionInstant.h"
#include "engine/scene/ActionInterval.h"
#include "engine/scene/Director.h"
#include "engine/ui/ActionTimeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/SceneReader.h"
#include "engine/ui/WebView.h"

namespace QuiVane {

namespace {

// Indexed by the kCategory values, so the words must stay in the order of that enum.
constexpr const char* kCategoryWords[] = {"girl", "action", "houchi", "others"};
constexpr int kCategoryCount = static_cast<int>(sizeof kCategoryWords / sizeof kCategoryWords[0]);

// Moves the elements with this class to the front of the list. They are prepended one after
// another, so their order is reversed: matches A, B end up as B, A. The word goes into the
// selector as it stands and has to be a plain class name.
std::string orderScript(const std::string& word) {
    return "        var hotApps = $('#js-service ." + word +
           "');        var services = $('#js-service');        for (var i = 0; i < hotApps.length; i++) {"
           "            services.prepend(hotApps[i]);        }        ";
}

}  // namespace

const char* HouseWall::categoryWord(int category) {
    return category >= 0 && category < kCategoryCount ? kCategoryWords[category]
                                                      : kCategoryWords[kCategoryOthers];
}

void HouseWall::setCategory(kCategory category) {
    const int value = static_cast<int>(category);
    // The enum can hold any int through a cast, so the value is checked before it is stored: 7
    // becomes kCategoryOthers.
    category_ = value >= 0 && value < kCategoryCount ? category : kCategoryOthers;
}

std::string HouseWall::pageUrl() {
    return AppSettings::getInstance()->getHouseAdHost() + kPagePath;
}

bool HouseWall::isStoreLink(const std::string& url) {
    static const std::string kPrefix = "market://details?id=";
    // A url shorter than the prefix compares unequal, and one equal to the prefix names no
    // package, so both are refused.
    if (url.compare(0, kPrefix.size(), kPrefix) != 0 || url.size() == kPrefix.size()) return false;
    // a package name: letters, digits, '_' and '.'
    for (std::size_t i = kPrefix.size(); i < url.size(); ++i) {
        const char c = url[i];
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '_' || c == '.';
        if (!ok) return false;
    }
    return true;
}

std::string HouseWall::getScriptToOrderByCategory() const {
    // The script that runs last ends on top: the category's elements move to the front first, then
    // the "hottest" ones move ahead of them.
    return orderScript(categoryWord(category_)) + orderScript("hottest");
}

engine::Size HouseWall::getBaseWinSize() const {
    return engine::Director::getInstance()->getWinSize();
}

HouseWall* HouseWall::create(engine::Node* parent, int z, kCategory category) {
    if (!parent) return nullptr;
    auto* wall = new HouseWall();
    // The wall is not in the autorelease pool yet, so a failed one is deleted directly; after
    // autorelease() that would free it twice.
    if (!wall->init()) {
        delete wall;
        return nullptr;
    }
    wall->autorelease();
    wall->setCategory(category);
    wall->setName(kWidgetName);
    wall->setLocalZOrder(z);
    wall->setVisible(false);
    if (wall->webView_) wall->webView_->setVisible(false);
    parent->addChild(wall);
    return wall;
}

bool HouseWall::init() {
    if (!engine::ui::Widget::init()) return false;
    const engine::Size win = getBaseWinSize();
    inner_ = engine::ui::SceneReader::createNode(kWallScene);
    if (!inner_) {
        engine::log("[HouseWall] %s cannot be loaded", kWallScene);
        return false;
    }
    // Read before setContentSize(win) overwrites it. A scene 640 wide in a window 960 wide gives
    // scale 1.5; a width of 0 gives 1 instead of a division by zero.
    const float sceneWidth = inner_->getContentSize().width;
    engine::log("base[%f] wall[%f]", win.width, sceneWidth);
    const float scale = sceneWidth > 0.f ? win.width / sceneWidth : 1.f;

    inner_->setContentSize(win);
    setTouchEnabled(true);
    setSwallowTouches(true);
    setContentSize(win);
    inner_->setName(kInnerName);
    addChild(inner_);

    float headerHeight = 0.f;
    // Placed by its top left corner at the top left of the window. Without the picture
    // headerHeight stays 0 and the web view takes the full height.
    if (engine::Sprite* header = engine::Sprite::create(kHeaderPicture)) {
        header->setAnchorPoint(engine::Vec2(0.f, 1.f));
        header->setPosition(0.f, win.height);
        header->setScale(scale);
        headerHeight = header->getContentSize().height;
        inner_->addChild(header);
    }
    if (engine::Node* mask = inner_->findChildByName("//mask")) mask->setContentSize(win);

    if (engine::Node* close = engine::ui::SceneReader::createNode(kCloseButtonScene)) {
        if (auto* button = dynamic_cast<engine::ui::Button*>(close->findChildByName("//Button_1"))) {
            button->setAnchorPoint(engine::Vec2(1.f, 1.f));
            button->addTouchEventListener(
                [this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
                    onCloseWall(sender, type);
                });
        }
        close->setPosition(win.width - scale * 10.f, win.height - scale * 13.f);
        close->setScale(scale);
        inner_->addChild(close);
    }

    failed_ = inner_->findChildByName("//failed");
    if (failed_) failed_->setVisible(false);
    loading_ = inner_->findChildByName("//icon_loadhing");
    if (loading_) {
        if (engine::ui::ActionTimeline* timeline = engine::ui::SceneReader::createTimeline(kLoadingScene)) {
            loading_->runAction(timeline);
            timeline->play("loading", true);
        }
    }

    webView_ = engine::ui::WebView::create();
    if (!webView_) return false;
    webView_->setName("webView");
    webView_->setAnchorPoint(engine::Vec2(0.f, 0.f));
    // headerHeight is the unscaled height, so it is scaled here: a header 100 high at scale 1.5
    // makes the web view 150 lower than the window.
    webView_->setContentSize(engine::Size(win.width, win.height - scale * headerHeight));
    webView_->setJavascriptInterfaceScheme(kJsScheme);
    webView_->setOnJSCallback([this](engine::ui::WebView*, const std::string& url) { onJsCallback(url); });
    webView_->setOnDidFailLoading([this](engine::ui::WebView*, const std::string&) { onLoadFailed(); });
    webView_->setOnDidFinishLoading([this](engine::ui::WebView*, const std::string&) { onLoadFinished(); });
    addChild(webView_);

    if (failed_) {
        if (auto* reload = dynamic_cast<engine::ui::Widget*>(failed_->findChildByName("//btn_reload"))) {
            reload->addTouchEventListener([this](engine::Ref*, engine::ui::Widget::TouchEventType type) {
                if (type != engine::ui::Widget::TouchEventType::Ended) return;
                // Loads the page again even though pageRequested_ is already set, which show()
                // would not do.
                requestPage();
                if (webView_) webView_->setVisible(true);
                if (failed_) failed_->setVisible(false);
            });
        }
    }
    return true;
}

void HouseWall::requestPage() {
    // Set before the outcome is known, so repeated calls of show() do not load again while a load
    // is running or after it failed.
    pageRequested_ = true;
    if (webView_) webView_->loadURL(pageUrl());
}

void HouseWall::show() {
    if (!pageRequested_) requestPage();
    setVisible(true);
    if (webView_) webView_->setVisible(true);
    const float height = getBaseWinSize().height;
    // Ends a closing slide still under way; its last step would otherwise hide the wall that is
    // being shown again.
    stopAllActions();
    setPosition(0.f, -height);
    runAction(
        engine::EaseExponentialOut::create(engine::MoveTo::create(kSlideSeconds, engine::Vec2(0.f, 0.f))));
}

void HouseWall::onCloseWall(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::Ended) return;
    const float height = getBaseWinSize().height;
    stopAllActions();
    // Hiding is the last step of the sequence, so the wall stays visible while it slides out.
    runAction(engine::Sequence::create(
        engine::EaseExponentialOut::create(engine::MoveTo::create(kSlideSeconds, engine::Vec2(0.f, -height))),
        engine::CallFunc::create([this] {
            setVisible(false);
            if (webView_) webView_->setVisible(false);
        })));
}

void HouseWall::onJsCallback(const std::string& url) {
    if (!isStoreLink(url)) {
        engine::log("[HouseWall] link refused: %s", UrlOpener::withoutQuery(url).c_str());
        return;
    }
    UrlOpener::openURL(url);
}

void HouseWall::onLoadFailed() {
    // After one finished load a later failure is ignored, so the web view is not replaced by the
    // reload panel.
    if (pageLoaded_) return;
    if (webView_) webView_->setVisible(false);
    if (loading_) loading_->setVisible(false);
    if (failed_) failed_->setVisible(true);
}

void HouseWall::onLoadFinished() {
    pageLoaded_ = true;
    if (loading_) loading_->setVisible(false);
    // Runs after each finished load, because a newly loaded page comes in its own order.
    if (webView_) webView_->evaluateJS(getScriptToOrderByCategory());
}

}  // namespace QuiVane
