/*
 * Checks which links UrlOpener hands on to the device and what it logs when it refuses one. Opened
 * links are read back from the list that engine::Device records, refusals from the shared engine
 * log. Both belong to the process, not to a test, so they are cleared before each case.
 */
#include "Utils/UrlOpener.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/device/Device.h"

namespace {

class UrlOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Device::clearOpenedURLs();
        engine::Log::instance().clear();
    }
    void TearDown() override { engine::Device::clearOpenedURLs(); }
};

TEST_F(UrlOpenerTest, OpensOnlyWebAndStoreLinks) {
    struct Case {
        const char* url;
        bool opened;
    };
    const Case cases[] = {
        {"https://www.example.com/gorble/terms", true},
        {"http://www.example.com/license?lang=ja", true},
        {"HTTPS://WWW.EXAMPLE.COM/", true},
        {"market://details?id=jp.example.game", true},
        {"https://", false},
        {"https:///etc/passwd", false},
        {"http://?q=1", false},
        {"market://", false},
        {"https:www.example.com", false},
        {"", false},
        {"javascript:alert(1)", false},
        {"file:///data/data/jp.example.game/gorble.db", false},
        {"intent://scan/#Intent;scheme=zxing;end", false},
        {"ftp://files.example.com/a", false},
        {"content://media/external", false},
        {"httpx://www.example.com", false},
        {" https://www.example.com", false},
        {"https://www.example.com/a b", false},
        {"https://www.example.com/\nLocation: x", false},
        {"//www.example.com", false},
        {"www.example.com", false},
    };
    for (const Case& c : cases) {
        engine::Device::clearOpenedURLs();
        EXPECT_EQ(UrlOpener::openURL(c.url), c.opened) << c.url;
        // Comparing the whole list shows that an accepted link arrives once and unchanged, and a
        // refused one not at all.
        EXPECT_EQ(engine::Device::getOpenedURLs(),
                  c.opened ? std::vector<std::string>{c.url} : std::vector<std::string>{})
            << c.url;
    }
}

TEST_F(UrlOpenerTest, RefusalIsLoggedWithoutTheQuery) {
    EXPECT_FALSE(UrlOpener::openURL("javascript://evil.example.com/run?token=SECRET123#frag"));
    // The closing quote right after run shows that the link was cut there.
    EXPECT_TRUE(engine::Log::instance().contains("refused \"javascript://evil.example.com/run\""));
    EXPECT_FALSE(engine::Log::instance().contains("SECRET123"));
    EXPECT_FALSE(engine::Log::instance().contains("frag"));
}

TEST_F(UrlOpenerTest, WithoutQueryCutsAtTheFirstQueryOrFragment) {
    struct Case {
        const char* url;
        const char* expected;
    };
    const Case cases[] = {
        {"https://a.example/p?x=1#y", "https://a.example/p"},
        {"https://a.example/p#y?x=1", "https://a.example/p"},
        {"https://a.example/p", "https://a.example/p"},
        {"?only", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(UrlOpener::withoutQuery(c.url), c.expected) << c.url;
}

}  // namespace
