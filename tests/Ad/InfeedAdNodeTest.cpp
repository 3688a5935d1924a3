// The in-feed ad panel against a loopback ad service: the request it sends, every way a reply
// can go wrong (the previous ad stays whole), the picture cache through the file scramble, the
// title's scroll timeline, cancellation and what a freed or hidden panel still does.
#include "Ad/InfeedAdNode.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>

#include "Base/ApiCenterTestServer.h"
#include "Base/FileScramble.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/device/Device.h"
#include "engine/files/FileUtils.h"
#include "engine/network/HttpClient.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "support/TempDir.h"

namespace {

// One frame in seconds. Tests turn a time into steps by dividing by it, so 2 s is about 120 steps,
// and they add a step or two for float rounding.
constexpr float kTick = 1.f / 60.f;

// The shade goes into all four channels, alpha included, so pictures differ by size and shade.
std::string pngOf(int width, int height, unsigned char shade) {
    engine::Image image;
    std::vector<unsigned char> rgba(static_cast<std::size_t>(width) * height * 4, shade);
    image.initWithRawData(rgba, width, height);
    const std::vector<unsigned char> bytes = image.encodePng();
    return std::string(bytes.begin(), bytes.end());
}

// A file that is missing or cannot be opened reads as an empty string, so comparing two reads also
// notices a file that appears or vanishes.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The ad service, its pictures and its beacon on one loopback port. The ad's texts carry a
// serial number, so a test can tell which ad is on screen.
class AdService {
public:
    // Chooses how the picture route answers. A test switches it between requests while the
    // handlers run on server threads.
    enum class Picture { Good, Status500, Html, Empty, Oversized, Undecodable, Slow };

    // the handlers write into the members below the server: it stops before they go
    ~AdService() { server_.stop(); }
    // The handlers capture this object's address, so a copy would own a server whose routes do not
    // belong to it.
    AdService(const AdService&) = delete;
    AdService& operator=(const AdService&) = delete;
    AdService() {
        auto& s = server_.server();
        s.Get("/api/partner/v2/promotions/native",
              [this](const httplib::Request& req, httplib::Response& res) {
                  // Counted on arrival, before any delay, so a test can wait for a request to
                  // reach the service while its reply is still held back. The number ties the ad's
                  // text, click address, beacon and picture address together.
                  const int n = ++adServed_;
                  {
                      // The lock ends before the sleep below, so a slow reply does not block the
                      // accessors or the beacon route.
                      std::lock_guard<std::mutex> lock(mutex_);
                      targets_.push_back(req.target);
                      userAgents_.push_back(req.has_header("User-Agent") ? req.get_header_value("User-Agent")
                                                                         : "<none>");
                      // A multimap keeps repeated names, so a value that broke out of its
                      // parameter would show up in the counts.
                      params_.push_back(
                          std::multimap<std::string, std::string>(req.params.begin(), req.params.end()));
                  }
                  if (adDelayMs_ > 0)
                      std::this_thread::sleep_for(std::chrono::milliseconds(adDelayMs_.load()));
                  const std::string id = std::to_string(n);
                  res.set_content("{\"ads\":[{\"description\":\"ad " + id +
                                      "\",\"click_url\":\"https://example.com/click/" + id +
                                      "\",\"beacons\":[{\"url\":\"" + server_.url("/beacon/" + id) +
                                      "\"}],\"banner_url\":\"" + server_.url("/img/" + id) + "\"}]}",
                                  "application/json");
              });
        // The number in the path is ignored: picture_ alone decides the answer, whichever ad asked
        // for it.
        s.Get(R"(/img/(\d+))", [this](const httplib::Request&, httplib::Response& res) {
            ++pictureServed_;
            switch (picture_.load()) {
                case Picture::Good:
                    res.set_content(pngOf(pictureWidth_, 10, 200), "image/png");
                    break;
                case Picture::Status500:
                    // The body is a valid picture, so the status is all that marks this reply as a
                    // failure.
                    res.status = 500;
                    res.set_content(pngOf(376, 10, 10), "image/png");
                    break;
                case Picture::Html:
                    res.set_content("<html><body>not found</body></html>", "text/html");
                    break;
                case Picture::Empty:
                    res.set_content("", "image/png");
                    break;
                case Picture::Oversized:
                    // A decodable picture followed by kMaxPictureBytes zeros, so the total is over
                    // the limit while the start still looks good.
                    res.set_content(pngOf(376, 10, 10) + std::string(InfeedAdNode::kMaxPictureBytes, '\0'),
                                    "image/png");
                    break;
                case Picture::Undecodable:
                    // Begins with the PNG signature and then breaks off, so looking at the first
                    // bytes is not enough and decoding has to fail.
                    res.set_content("\x89PNG\r\n\x1a\nbroken", "image/png");
                    break;
                case Picture::Slow:
                    // Leaves 300 ms in which a test can hide, stop or free the panel while the
                    // download is running.
                    std::this_thread::sleep_for(std::chrono::milliseconds(300));
                    res.set_content(pngOf(376, 10, 10), "image/png");
                    break;
            }
        });
        s.Get(R"(/beacon/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(mutex_);
            ++beacons_[req.matches[1]];
            res.status = 204;
        });
        server_.start();
    }

    std::string adUrl() const { return server_.url("/api/partner/v2/promotions/native?app_token=x"); }
    // Sums the hits of every ad served so far, so tests that go through several cases compare
    // against a running total.
    int beaconHits() const {
        std::lock_guard<std::mutex> lock(mutex_);
        int n = 0;
        for (const auto& b : beacons_) n += b.second;
        return n;
    }
    std::vector<std::string> targets() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return targets_;
    }
    std::vector<std::string> userAgents() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return userAgents_;
    }
    std::vector<std::multimap<std::string, std::string>> params() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return params_;
    }

    // These are set and read by the test thread while the handlers use them, hence atomics; the
    // recorded requests are guarded by the mutex instead.
    std::atomic<Picture> picture_{Picture::Good};
    std::atomic<int> pictureWidth_{376};
    std::atomic<int> adDelayMs_{0};
    std::atomic<int> adServed_{0};
    std::atomic<int> pictureServed_{0};

private:
    apitest::LoopbackServer server_;
    mutable std::mutex mutex_;
    std::vector<std::string> targets_;
    std::vector<std::string> userAgents_;
    std::vector<std::multimap<std::string, std::string>> params_;
    std::map<std::string, int> beacons_;
};

class InfeedAdNodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tempDir_.ok());
        engine::FileUtils::getInstance()->setWritablePath(tempDir_.path());
        FileScramble::installReadFilter();
        // Starts each test without an HTTP client left over from the one before, along with its
        // settings and pending requests.
        engine::network::HttpClient::destroyInstance();
        engine::Device::clearOpenedURLs();
        view_ = engine::GLView::create("infeed-test");
        view_->setFrameSize(640, 1136);
        view_->setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::ShowAll);
        engine::Director::getInstance()->setOpenGLView(view_);
        scene_ = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene_);
        step();

        panel_ = engine::ui::Layout::create();
        panel_->setContentSize(engine::Size(186.f, 128.f));
        panel_->setPosition(30.f, 760.f);
        panel_->setTouchEnabled(true);
        scene_->addChild(panel_);
        picture_ = engine::Sprite::create();
        panel_->addChild(picture_);
        title_ = engine::ui::Text::create();
        title_->setPosition(5.f, 14.f);
        panel_->addChild(title_);
    }

    void TearDown() override {
        // The HTTP client goes first, so the queue cleared below gets no further replies from it.
        // The pool is drained before unused textures are removed, because objects waiting in it
        // may still hold some.
        engine::network::HttpClient::destroyInstance();
        engine::Director::getInstance()->reset();
        engine::MainThreadQueue::instance().clear();
        engine::AutoreleasePool::instance().drain();
        engine::TextureCache::getInstance()->removeUnusedTextures();
        engine::FileUtils::getInstance()->reset();
    }

    // A panel wired to the widgets, asking `url` for its ads.
    InfeedAdNode* makeNode(const std::string& url) {
        InfeedAdNode* node = InfeedAdNode::create(InfeedAdNode::kStateImageIncluded);
        node->getState()->setUrl(url);
        node->setBgImage(panel_);
        node->setAdImage(picture_);
        node->setTitleLabel(title_);
        // The title's present x becomes its resting place, so a title still displaced by an
        // earlier scroll would give the new panel a wrong one.
        node->setTitleDefPosX(title_->getPositionX());
        scene_->addChild(node, 99);
        return node;
    }

    static void step(int n = 1) {
        for (int i = 0; i < n; ++i) engine::Director::getInstance()->step(kTick);
    }
    // Ticks until nothing is pending (bounded by wall time: the HTTP worker is a thread).
    static bool settle(InfeedAdNode* node) {
        // Both requests must be idle, because a usable ad reply is followed by a picture request.
        // The result is false if that is not reached in time.
        return apitest::pumpUntil([node] {
            step();
            return !node->hasPendingInfoRequest() && !node->hasPendingPictureRequest();
        });
    }
    // Real time for replies already on their way, with the main queue run.
    static void drain(double seconds) {
        // The condition never holds, so the wait lasts the full time and its result means nothing.
        apitest::pumpUntil([] { return false; }, seconds);
    }
    void touchPanel() {
        // The middle of the panel, with y counted from the top of the view: x is 30 + 93 = 123 and
        // y is 1136 - (760 + 64) = 312. Changing the panel's size or position in SetUp means
        // changing this too.
        const engine::Vec2 p(30.f + 93.f, 1136.f - (760.f + 64.f));
        view_->handleTouchBegan(0, p);
        view_->handleTouchEnded(0, p);
    }
    bool scrolling() const { return title_->getActionByTag(InfeedAdNode::kTitleScrollTag) != nullptr; }

    testsupport::TempDir tempDir_;
    engine::GLView* view_ = nullptr;
    engine::Scene* scene_ = nullptr;
    engine::ui::Layout* panel_ = nullptr;
    engine::Sprite* picture_ = nullptr;
    engine::ui::Text* title_ = nullptr;
};

TEST(InfeedAdRequest, QueryValuesAreFormEncodedAndTheUserAgentRefusesLineBreaks) {
    // Each target is compared whole, so parameter order matters as well. A blank becomes '+', and
    // characters with a meaning in a query become percent codes: "SC-02&x=1" turns into
    // "SC-02%26x%3D1". An empty advertising id is replaced by no_user_id=1, while an empty model
    // stays as an empty value.
    struct Case {
        const char* model;
        const char* adId;
        const char* os;
        const char* target;  // after the host
    } cases[] = {
        {"Pixel 7", "38400000-8cf0-11bd-b23e-10b96e40000d", "14",
         "/api/partner/v2/promotions/native?app_token=tok&os=android&device_model=Pixel+7&"
         "android_advertiser_id=38400000-8cf0-11bd-b23e-10b96e40000d&os_version=14"},
        {"SC-02&x=1", "", "4.4.2",
         "/api/partner/v2/promotions/native?app_token=tok&os=android&device_model=SC-02%26x%3D1&no_user_id=1"
         "&os_version=4.4.2"},
        {"", "a b#c", "10 beta/?",
         "/api/partner/v2/promotions/"
         "native?app_token=tok&os=android&device_model=&android_advertiser_id=a+b%23c"
         "&os_version=10+beta%2F%3F"},
        {"Mi\r\nX: y", "id%", "\xe6\x97\xa5",
         "/api/partner/v2/promotions/native?app_token=tok&os=android&device_model=Mi%0D%0AX%3A+y"
         "&android_advertiser_id=id%25&os_version=%E6%97%A5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InfeedAdNode::buildRequestUrl("http://h", "tok", c.model, c.adId, c.os),
                  std::string("http://h") + c.target)
            << c.model;

    // A text holding a carriage return or line feed gives no header at all, as it would otherwise
    // start a header line of its own. An empty text is accepted and gives the bare name.
    struct Ua {
        const char* text;
        bool sent;
    } uas[] = {{"Mozilla/5.0 (Linux; Android 10) Mobile", true},
               {"", true},
               {"a\r\nX-Evil: 1", false},
               {"a\nb", false},
               {"a\rb", false}};
    for (const Ua& u : uas) {
        auto header = InfeedAdNode::userAgentHeader(u.text);
        // Must stop the test on a mismatch, since the header is read below when present.
        ASSERT_EQ(header.has_value(), u.sent) << u.text;
        if (header) {
            EXPECT_EQ(*header, std::string("User-Agent: ") + u.text);
        }
    }
}

TEST_F(InfeedAdNodeTest, TheServiceReadsBackEveryValueAsSentAndTheUserAgentWithItsBlanks) {
    AdService service;
    struct Case {
        const char* model;
        const char* adId;
    } cases[] = {{"Pixel 7 Pro", "ab-12"}, {"A&B=C", ""}, {"x+y %", "id with blank"}};
    for (const Case& c : cases) {
        // The service address is cut before "/api", leaving scheme, host and port for
        // buildRequestUrl to extend.
        const std::string url = InfeedAdNode::buildRequestUrl(
            service.adUrl().substr(0, service.adUrl().find("/api")), "7c1e", c.model, c.adId, "14 r2");
        InfeedAdNode* node = makeNode(url);
        node->getInfeedAd();
        ASSERT_TRUE(settle(node));
        // The service is shared by the cases, so the newest entry belongs to the request just
        // made.
        auto params = service.params().back();
        EXPECT_EQ(params.count("device_model"), 1u);
        EXPECT_EQ(params.find("device_model")->second, c.model);
        EXPECT_EQ(params.find("os_version")->second, "14 r2");
        if (*c.adId) {
            EXPECT_EQ(params.find("android_advertiser_id")->second, c.adId);
        } else {
            EXPECT_EQ(params.find("no_user_id")->second, "1");
        }
        // The five are app_token, os, device_model, os_version and either android_advertiser_id or
        // no_user_id. A model such as "A&B=C" sent unencoded would make a sixth.
        EXPECT_EQ(params.size(), 5u) << "no value added a parameter";
        node->removeFromParent();
    }
}

TEST_F(InfeedAdNodeTest, AFailedPictureKeepsThePreviousAdWholeAndSendsNoBeacon) {
    AdService service;
    using P = AdService::Picture;
    struct Case {
        const char* name;
        P picture;
        bool taken;
    } cases[] = {
        {"good", P::Good, true},
        {"status 500", P::Status500, false},
        {"HTML page", P::Html, false},
        {"empty body", P::Empty, false},
        {"oversized", P::Oversized, false},
        {"undecodable", P::Undecodable, false},
    };
    // Counts the ads shown over all cases, because the service's beacon total is not reset between
    // them.
    int shownAds = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InfeedAdNode* node = makeNode(service.adUrl());
        service.picture_ = P::Good;
        node->show();
        ASSERT_TRUE(settle(node));
        step();
        ++shownAds;
        // The beacon may arrive after the panel has become idle. Waiting for it here keeps it from
        // being counted against the second ad below.
        ASSERT_TRUE(apitest::pumpUntil([&] { return service.beaconHits() >= shownAds; }))
            << "the first ad's beacon";
        const std::string firstText = title_->getString();
        const std::string firstFile = readFile(InfeedAdNode::picturePath());
        const int beacons = service.beaconHits();
        ASSERT_FALSE(firstText.empty());
        ASSERT_TRUE(scrolling());

        service.picture_ = c.picture;
        // Only the good picture follows this width, so a second ad that is taken is 188 wide and
        // shows at scale 1. After a refused one the first picture, 376 wide at 0.5, must still be
        // there.
        service.pictureWidth_ = 188;
        // Removes the first ad's scroll, so a scroll found afterwards can only come from the
        // second ad.
        title_->stopAllActions();
        node->getInfeedAd();
        ASSERT_TRUE(settle(node));
        drain(0.2);  // a beacon would have arrived by now

        // The comparison yields whether the text changed, so one line covers both outcomes:
        // changed for a taken ad, the same for a refused one. The file check below works alike.
        EXPECT_EQ(title_->getString() != firstText, c.taken);
        EXPECT_EQ(readFile(InfeedAdNode::picturePath()) != firstFile, c.taken);
        EXPECT_EQ(service.beaconHits(), beacons + (c.taken ? 1 : 0));
        if (c.taken) ++shownAds;
        EXPECT_EQ(scrolling(), c.taken) << "the next ad is asked for only after a shown one";
        EXPECT_EQ(picture_->getScale(), c.taken ? 1.f : 0.5f) << "188 wide at 1, 376 wide at 0.5";
        // Forgets earlier addresses, so the one read below comes from this touch.
        engine::Device::clearOpenedURLs();
        touchPanel();
        // The touch must open the ad on screen. In the first case ads 1 and 2 are served and the
        // second is taken, giving click/2; in the next, ads 3 and 4 are served and the second is
        // refused, giving click/3.
        EXPECT_EQ(
            engine::Device::getLastOpenedURL(),
            "https://example.com/click/" + std::to_string(service.adServed_.load() - (c.taken ? 0 : 1)));
        // Neither a finished nor a refused download may leave its partial file behind.
        EXPECT_FALSE(engine::FileUtils::getInstance()->isFileExist(InfeedAdNode::picturePath() + ".part"));
        // The next case's first ad must be 376 wide again for the 0.5 scale it starts from.
        service.pictureWidth_ = 376;
        node->removeFromParent();
    }
}

TEST_F(InfeedAdNodeTest, UnusableInfoRepliesChangeNothingAndAskNoMore) {
    struct Case {
        const char* name;
        int status;
        const char* body;
        bool failureCallback;
    } cases[] = {
        {"status 500", 500, "{\"error\":1}", false},
        {"HTML", 200, "<html></html>", false},
        {"empty", 200, "", false},
        {"top-level array", 200, "[1]", false},
        {"no ads", 200, "{\"ads\":[]}", false},
        {"no banner", 200, "{\"ads\":[{\"beacons\":[{\"url\":\"http://x/b\"}]}]}", false},
        {"no beacon", 200, "{\"ads\":[{\"banner_url\":\"http://x/p\"}]}", false},
        {"description of another type", 200,
         "{\"ads\":[{\"description\":5,\"beacons\":[{\"url\":\"http://x/b\"}],\"banner_url\":\"http://x/"
         "p\"}]}",
         false},
        {"picture not http", 200,
         "{\"ads\":[{\"beacons\":[{\"url\":\"http://x/b\"}],\"banner_url\":\"file:///etc/passwd\"}]}", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own server, so the request count below starts at zero.
        apitest::LoopbackServer server;
        server.server().Get("/ad", [&c](const httplib::Request&, httplib::Response& res) {
            res.status = c.status;
            res.set_content(c.body, "application/json");
        });
        server.start();
        InfeedAdNode* node = makeNode(server.url("/ad"));
        int failures = 0;
        node->setFaildGettingAdInfoCB([&failures] { ++failures; });
        // A marker text: if it is still there afterwards, the reply did not reach the title.
        title_->setString("before");
        node->show();
        ASSERT_TRUE(settle(node));
        EXPECT_EQ(title_->getString(), "before");
        EXPECT_FALSE(scrolling());
        // Any HTTP reply, even status 500 or an empty body, leaves the failure callback alone; it
        // is for a connection that could not be made, as tested after the loop.
        EXPECT_EQ(failures, 0);
        // The one request seen is the one for the ad itself. An unusable reply must lead neither
        // to a download nor to another attempt.
        EXPECT_EQ(server.seen().size(), 1u) << "no picture request";
        node->removeFromParent();
    }
    // no connection at all: the failure callback, nothing else
    InfeedAdNode* node = makeNode("http://127.0.0.1:" + std::to_string(apitest::closedPort()) + "/ad");
    int failures = 0;
    node->setFaildGettingAdInfoCB([&failures] { ++failures; });
    node->show();
    ASSERT_TRUE(settle(node));
    EXPECT_EQ(failures, 1);
}

TEST_F(InfeedAdNodeTest, ThePictureIsCachedAsDownloadedAndReadBackThroughTheScramble) {
    // Its shade differs from the served picture's, which does not matter: the comparison below
    // takes just the first 8 bytes, the signature that PNG files share.
    const std::string png = pngOf(376, 10, 90);
    AdService service;
    InfeedAdNode* node = makeNode(service.adUrl());
    // Read before the beacon is sent, so a beacon that changed the shared client's connect
    // time-out would show.
    const int sharedTimeout = engine::network::HttpClient::getInstance()->getTimeoutForConnect();
    node->show();
    ASSERT_TRUE(settle(node));
    ASSERT_TRUE(apitest::pumpUntil([&] { return service.beaconHits() == 1; }));
    EXPECT_EQ(engine::network::HttpClient::getInstance()->getTimeoutForConnect(), sharedTimeout)
        << "the beacon's time-out is its own";
    EXPECT_EQ(readFile(InfeedAdNode::picturePath()).substr(0, 8), png.substr(0, 8))
        << "stored as downloaded, not scrambled";
    // The texture is cached under the file's path, which shows that the picture on screen was
    // loaded from the stored file.
    engine::Texture2D* texture =
        engine::TextureCache::getInstance()->getTextureForKey(InfeedAdNode::picturePath());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(picture_->getTexture(), texture);
    EXPECT_FLOAT_EQ(picture_->getContentSize().width, 376.f);
    // 376 at 0.5 is drawn 188 wide, the width a smaller picture reaches at scale 1.
    EXPECT_FLOAT_EQ(picture_->getScale(), 0.5f);
}

TEST_F(InfeedAdNodeTest, TheTitleScrollsTwiceThenTheNextAdIsAsked) {
    // A width of 400 takes 28 s, while a short title and an empty one both get 20 s, the shortest
    // scroll.
    EXPECT_FLOAT_EQ(InfeedAdNode::scrollDuration(400.f), 28.f);
    EXPECT_FLOAT_EQ(InfeedAdNode::scrollDuration(10.f), 20.f);
    EXPECT_FLOAT_EQ(InfeedAdNode::scrollDuration(0.f), 20.f);

    // updateUI is called directly below, without a download, so a picture file is put in place
    // first.
    std::ofstream(InfeedAdNode::picturePath(), std::ios::binary) << pngOf(188, 10, 30);
    AdService service;  // slow to answer, so the next request stays pending while we look
    service.adDelayMs_ = 300;
    struct Case {
        const char* text;
    } cases[] = {{"a long title for the in-feed ad panel, long enough to scroll"}, {"ab"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        InfeedAdNode* node = makeNode(service.adUrl());
        node->updateUI(c.text, "https://example.com/", "");
        // The width is measured after updateUI has set the text, since the scroll's distance and
        // duration both depend on it.
        const float w = title_->getContentSize().width;
        const float d = InfeedAdNode::scrollDuration(w);
        const float rest = title_->getPositionX();
        step(static_cast<int>(2.f / kTick) + 1);
        // One step past the pause the title may have moved by one tick's share of the way, 3 * w *
        // kTick / d, and that is the tolerance.
        EXPECT_NEAR(title_->getPositionX(), rest, 3.f * w * kTick / d + 0.01f) << "the first 2 s pause";
        step(static_cast<int>(d / kTick));
        // After d more seconds the title has gone three times its width to the left. The tolerance
        // is two ticks of travel, covering the rounding of both step counts.
        EXPECT_NEAR(title_->getPositionX(), rest - 3.f * w, 3.f * w * 2.f * kTick / d + 0.01f);
        // Goes through the second pause and almost all of the second scroll, stopping about two
        // ticks short. With d at 20 s the whole course takes 2 + 20 + 2 + 20 = 44 s.
        step(static_cast<int>((2.f + d) / kTick) - 2);
        EXPECT_FALSE(node->hasPendingInfoRequest()) << "not before the second scroll ends";
        // Crosses the end of the second scroll with ticks to spare. The service's 300 ms delay
        // keeps the new request pending for the check below.
        step(4);
        EXPECT_TRUE(node->hasPendingInfoRequest());
        EXPECT_NEAR(title_->getPositionX(), rest - 3.f * w, 0.01f);
        node->removeFromParent();
        // The next panel takes the title's x as its resting place, so the scrolled position must
        // not carry over.
        title_->setPositionX(rest);
    }
    // an empty text shows at the resting x and never asks again
    InfeedAdNode* node = makeNode("http://127.0.0.1:1/ad");
    // Starts well away from the resting x, so finding 5 afterwards proves that the title was moved
    // there.
    title_->setPositionX(-50.f);
    node->setTitleDefPosX(5.f);
    node->updateUI("", "", "");
    EXPECT_FLOAT_EQ(title_->getPositionX(), 5.f);
    EXPECT_FALSE(scrolling());
}

TEST_F(InfeedAdNodeTest, ShownTwiceRunsOneTickAndOnlyTheSecondReplyCounts) {
    AdService service;
    // Holds back the first reply long enough for the second show to overtake it.
    service.adDelayMs_ = 150;
    InfeedAdNode* node = makeNode(service.adUrl());
    node->show();
    node->show();
    EXPECT_TRUE(node->isScheduled(InfeedAdNode::kTickKey));
    // Waits until both requests have arrived; otherwise a first request dropped before sending
    // would pass for a cancelled reply.
    ASSERT_TRUE(apitest::pumpUntil([&] { return service.adServed_ == 2; }));
    ASSERT_TRUE(settle(node));
    // Gives a late first reply time to do harm before the counts are checked.
    drain(0.3);
    EXPECT_EQ(service.pictureServed_.load(), 1) << "the first reply was cancelled";
    EXPECT_EQ(title_->getString(), "ad 2");
    // the tick clears the flags every 15 s
    EXPECT_TRUE(node->isShowing());
    // 15 s is about 900 ticks; the two extra ones make up for rounding.
    step(static_cast<int>(15.f / kTick) + 2);
    EXPECT_FALSE(node->isShowing());
    EXPECT_FALSE(node->isPictureGot());
}

TEST_F(InfeedAdNodeTest, HiddenStoppedOrFreedPanelsTouchNothingLater) {
    AdService service;
    struct Case {
        const char* name;
        int how;  // 0 hide, 1 stopUpdate, 2 off the stage, 3 freed
    } cases[] = {{"hide", 0}, {"stopUpdate", 1}, {"off the stage", 2}, {"freed", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rewritten for each case, so updateUI has the same picture to load whatever an earlier
        // case left in the file.
        std::ofstream(InfeedAdNode::picturePath(), std::ios::binary) << pngOf(188, 10, 30);
        InfeedAdNode* node = makeNode(service.adUrl());
        // Starts a scroll with a known text and no request, so a later reply would be noticed by
        // the title changing.
        node->updateUI("scrolling", "", "");
        ASSERT_TRUE(scrolling());
        service.picture_ = AdService::Picture::Slow;
        // The service's count runs on over the cases, so the check at the end is made relative to
        // this value.
        const int served = service.adServed_;
        node->getInfeedAd();
        // Stops waiting once the ad request has arrived or a picture was asked for, so the panel
        // is interrupted with a request under way.
        ASSERT_TRUE(
            apitest::pumpUntil([&] { return service.pictureServed_ > 0 || service.adServed_ > served; }));
        if (c.how == 0) node->hide();
        if (c.how == 1) node->stopUpdate();
        if (c.how >= 2) {
            // Keeps the panel alive after it leaves the scene, so its flags can still be read in
            // the third case. The fourth gives this reference up at once, and node must not be
            // used after that.
            node->retain();
            node->removeFromParent();
            if (c.how == 3) node->release();
        }
        if (c.how < 3) {
            EXPECT_FALSE(node->hasPendingInfoRequest());
            EXPECT_FALSE(node->hasPendingPictureRequest());
        }
        EXPECT_FALSE(scrolling());
        const int before = service.beaconHits();
        // Twice the slow picture's 300 ms, so a reply still on its way has time to arrive and be
        // ignored.
        drain(0.6);
        // Then 40 s of ticks, well past the panel's 15 s interval, to bring out any timer or
        // scroll still running.
        step(static_cast<int>(40.f / kTick));
        EXPECT_EQ(title_->getString(), "scrolling");
        EXPECT_EQ(service.beaconHits(), before);
        // The one extra request is the getInfeedAd call above.
        EXPECT_EQ(service.adServed_.load(), served + 1) << "no request after it stopped";
        // Pays back the retain above. The first two cases still have the panel in the scene and
        // take it off there instead.
        if (c.how == 2) node->release();
        if (c.how < 2) node->removeFromParent();
        service.picture_ = AdService::Picture::Good;
        // The wait above looks for a count above zero, so it has to start from zero in each case.
        service.pictureServed_ = 0;
    }
}

// Kinds 0 and 1 make a panel, but only kind 0 comes with an address of its own; kind 1 has to be
// given one. Any other number, negative ones included, gives null.
TEST(InfeedAdKinds, OnlyKnownKindsMakeAPanel) {
    struct Case {
        int kind;
        bool made;
        bool hasUrl;
    } cases[] = {{0, true, true}, {1, true, false}, {2, false, false}, {-1, false, false}};
    for (const Case& c : cases) {
        InfeedAdNode* node = InfeedAdNode::create(c.kind);
        EXPECT_EQ(node != nullptr, c.made) << c.kind;
        if (node) {
            ASSERT_NE(node->getState(), nullptr);
            // The state must point back to the panel that owns it.
            EXPECT_EQ(node->getState()->getTargetNode(), node);
            EXPECT_EQ(!node->getState()->getUrl().empty(), c.hasUrl) << c.kind;
        }
    }
    // There is no fixture here to clean up, so the panels made above are let go by draining the
    // pool.
    engine::AutoreleasePool::instance().drain();
}

}  // namespace
