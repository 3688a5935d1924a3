// The house-ad wall: built hidden, the page asked for on the first showing only, a failed load
// and its reload, a failure after a finished load, the slide out, the category scripts and the
// store links its page may hand over.
#include "Ad/HouseWall.h"

#include <string>

#include <gtest/gtest.h>

#include "Csb/WidgetWorld.h"
#include "Utils/AppSettings.h"
#include "engine/ui/WebView.h"

namespace {

using QuiVane::HouseWall;

// Builds the jQuery text expected for one category word. The spaces and semicolons matter, because
// the tests compare whole strings, so a change in the layout of the page script must be repeated
// here character for character.
std::string script(const std::string& word) {
    return "        var hotApps = $('#js-service ." + word +
           "');        var services = $('#js-service');        for (var i = 0; i < hotApps.length; i++) {"
           "            services.prepend(hotApps[i]);        }        ";
}

class HouseWallTest : public widgettest::WidgetWorld {
protected:
    void SetUp() override {
        WidgetWorld::SetUp();
        AppSettings::getInstance()->setHouseAdHost("http://ads.example.test");
    }
    void TearDown() override {
        // The settings object is shared between tests, so the host set above is taken back before
        // the base class tears down its world.
        AppSettings::getInstance()->resetToDefaults();
        WidgetWorld::TearDown();
    }
    // Puts a wall on the scene at z-order 20 and fixes in advance how its page requests end. The
    // resolver is installed before show(), which makes the first request, and it captures the flag
    // by value because it is called long after this function has returned. A null wall is handed
    // back for the caller to check.
    HouseWall* makeWall(bool pageLoads) {
        HouseWall* wall = HouseWall::create(scene_, 20, HouseWall::kCategoryAction);
        if (wall) wall->getWebView()->setPageResolver([pageLoads](const std::string&) { return pageLoads; });
        return wall;
    }
    // A node that is missing counts as not shown, so an expectation of false holds both for a
    // hidden node and for an absent one.
    static bool shown(engine::Node* root, const char* name) {
        engine::Node* n = root->findChildByName(std::string("//") + name);
        return n && n->isVisible();
    }
};

TEST_F(HouseWallTest, BuiltHiddenAndNamedOnItsParent) {
    HouseWall* wall = makeWall(true);
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->getParent(), scene_);
    EXPECT_EQ(wall->getName(), "wallScene");
    EXPECT_EQ(wall->getLocalZOrder(), 20);
    EXPECT_FALSE(wall->isVisible());
    EXPECT_FALSE(wall->getWebView()->isVisible());
    EXPECT_EQ(wall->getWebView()->getJavascriptInterfaceScheme(), "market");
    EXPECT_NE(wall->getChildByName("wallInner"), nullptr);
    // Creating the wall must not ask for the page; the first show() does that.
    EXPECT_FALSE(wall->isPageRequested());
    // Without a parent there is nothing to attach the wall to, so create() answers null.
    EXPECT_EQ(HouseWall::create(nullptr, 0, HouseWall::kCategoryGirl), nullptr);
}

TEST_F(HouseWallTest, ShowLoadFailReloadAndClose) {
    struct Case {
        const char* name;
        bool loads;
    } cases[] = {{"page loads", true}, {"page fails", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HouseWall* wall = makeWall(c.loads);
        engine::ui::WebView* web = wall->getWebView();
        wall->show();
        EXPECT_TRUE(wall->isVisible());
        EXPECT_EQ(web->getURL(), "http://ads.example.test/wall/");
        // This is read before any frame has been stepped, so it sees the starting position of the
        // slide and not a point along it.
        EXPECT_LT(wall->getPositionY(), -1000.f) << "starts a window below";
        steps(30);  // 1 s: the slide has ended
        EXPECT_FLOAT_EQ(wall->getPositionY(), 0.f);
        EXPECT_EQ(wall->isPageLoaded(), c.loads);
        EXPECT_EQ(shown(wall, "failed"), !c.loads);
        EXPECT_FALSE(shown(wall, "icon_loadhing"));
        EXPECT_EQ(web->isVisible(), c.loads);
        // The ordering script runs once when the page has loaded and not at all after a failed
        // load, so the number of scripts also counts finished loads. The second showing below
        // relies on that.
        EXPECT_EQ(web->getEvaluatedScripts().size(), c.loads ? 1u : 0u);

        // Only the failing row needs the reload. The resolver is switched to success before the
        // tap, so that the request made by the button succeeds and both rows reach the steps below
        // with a loaded page.
        if (!c.loads) {
            // the reload asks again, shows the page and not the loading indicator
            web->setPageResolver([](const std::string&) { return true; });
            tapNode(wall->findChildByName("//btn_reload"));
            steps(2);
            EXPECT_TRUE(wall->isPageLoaded());
            EXPECT_TRUE(web->isVisible());
            EXPECT_FALSE(shown(wall, "failed"));
            EXPECT_FALSE(shown(wall, "icon_loadhing"));
        }
        // a later failure leaves the page on screen
        web->setPageResolver([](const std::string&) { return false; });
        // The web view is reloaded directly, without the wall's own button, to produce a failure
        // after a load that had already finished.
        web->reload();
        steps(2);
        EXPECT_TRUE(web->isVisible());
        EXPECT_FALSE(shown(wall, "failed"));

        // closed, then shown again: no new request
        wall->onCloseWall(nullptr, engine::ui::Widget::TouchEventType::Ended);
        steps(30);
        EXPECT_FALSE(wall->isVisible());
        EXPECT_FALSE(web->isVisible());
        EXPECT_LT(wall->getPositionY(), -1000.f);
        // The count is taken before the second showing, and the resolver is set back to success. A
        // repeated request would then finish and add a script; with the failing resolver it would
        // leave the count unchanged and go unnoticed.
        const std::size_t scripts = web->getEvaluatedScripts().size();
        web->setPageResolver([](const std::string&) { return true; });
        wall->show();
        steps(30);
        EXPECT_EQ(web->getEvaluatedScripts().size(), scripts) << "the page was not asked for again";
        // Both rows use the same scene, so the first wall is removed before the next one is
        // created under the same name.
        wall->removeFromParent();
    }
}

TEST_F(HouseWallTest, CategoryScriptsPutTheCategoryThenTheHottestFirst) {
    struct Case {
        int category;
        const char* word;
    } cases[] = {{0, "girl"}, {1, "action"}, {2, "houchi"}, {3, "others"}, {4, "others"}, {-1, "others"}};
    HouseWall* wall = makeWall(true);
    for (const Case& c : cases) {
        // The cast lets the table also pass 4 and -1, which must end up as "others" like 3.
        wall->setCategory(static_cast<HouseWall::kCategory>(c.category));
        // The order of the two scripts decides the page order. Each one moves its matches to the
        // front, so the script that runs last wins: with "girl" then "hottest", the hottest
        // entries stand first and the girl entries follow.
        EXPECT_EQ(wall->getScriptToOrderByCategory(), script(c.word) + script("hottest")) << c.category;
    }
}

TEST_F(HouseWallTest, OnlyStoreLinksOfThePageAreOpened) {
    // Each refused row departs from the accepted form in one way: an empty id, a second parameter,
    // a path other than details, or a space inside the id.
    struct Case {
        const char* url;
        bool opened;
    } cases[] = {
        {"market://details?id=jp.example.game", true},
        {"market://details?id=", false},
        {"market://details?id=jp.example&url=http://evil", false},
        {"market://search?q=x", false},
        {"market://details?id=a b", false},
    };
    HouseWall* wall = makeWall(true);
    wall->show();
    for (const Case& c : cases) {
        // The record is cleared for each row, so a refused link must read back as an empty string
        // and cannot be confused with the link opened by an earlier row.
        engine::Device::clearOpenedURLs();
        wall->getWebView()->simulateNavigation(c.url);
        EXPECT_EQ(engine::Device::getLastOpenedURL(), c.opened ? c.url : "") << c.url;
    }
}

}  // namespace
