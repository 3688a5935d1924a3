/*
 * Tests the banner, interstitial and native ad classes against NendStandin, which records calls,
 * holds what was loaded and can be told to fail. Native ads take the longest path: loadAd takes a
 * callback, the next director step delivers the reply to it, and renderAdViews then fills the
 * views the binder names and reports through the success or failed callback. NendStandin and the
 * director are shared by all tests in the process, so the fixture resets both before and after
 * each one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"
#include "engine/scene/Scene.h"
#include "nend/NendInterstitialModule.h"
#include "nend/NendModule.h"
#include "nend/NendNativeAd.h"
#include "nend/NendNativeAdBinder.h"
#include "nend/NendNativeAdClient.h"
#include "nend/NendNativeViews.h"
#include "nend/NendStandin.h"

namespace {

const std::string kKey = "5a1e8c3b07d94f2e6c1a0b85d3f7e29c4a7c2e08";
const std::string kOtherKey = "0d7a3c5e91b2f46a8c0e3d57b19f2a64c8e0b3d7";

class NendTest : public ::testing::Test {
protected:
    void SetUp() override {
        NendStandin::reset();
        engine::Director::getInstance()->reset();
        auto* view = engine::GLView::create("nend-test");
        engine::Director::getInstance()->setOpenGLView(view);
        view->setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::ShowAll);
    }
    void TearDown() override {
        engine::Director::getInstance()->reset();
        NendStandin::reset();
    }
    // Native ad replies arrive during a director step, so a test must call this between loadAd and
    // its checks.
    static void tick() { engine::Director::getInstance()->step(1.f / 30.f); }

    // The three views on a layer, as the feeding screen lays them out.
    static engine::Node* adLayer() {
        // The names set here must equal those in binder(), because rendering finds its targets by
        // name. A caller that needs the layer across a tick retains it, as the native ad test
        // does.
        auto* layer = engine::Node::create();
        auto* pr = NendNativeLabel::create();
        pr->setName("NendNativeAdPrLabel");
        layer->addChild(pr);
        auto* image = NendNativeSprite::create();
        image->setName("NendNativeAdImageSprite");
        layer->addChild(image);
        auto* text = NendNativeLabel::create();
        text->setName("NendNativeAdLongTextLabel");
        text->setBold(true);
        layer->addChild(text);
        return layer;
    }
    // The binder comes from new, so the caller owns it and must release it.
    static NendNativeAdBinder* binder() {
        auto* b = new NendNativeAdBinder();
        b->setPrTextName("NendNativeAdPrLabel");
        b->setLongTextName("NendNativeAdLongTextLabel");
        b->setImageName("NendNativeAdImageSprite");
        return b;
    }
};

TEST_F(NendTest, BottomBannerIsCreatedOncePerPlacement) {
    NendModule::createNADViewBottom(kKey, "548558", true);
    NendModule::createNADViewBottom(kKey, "548558", true);
    EXPECT_TRUE(NendStandin::hasBanner("548558"));
    EXPECT_EQ(NendStandin::recordedCalls(),
              (std::vector<std::string>{"createNADViewBottom|548558|true|shown",
                                        "createNADViewBottom|548558|true|exists"}));
    NendStandin::setFailing(NendStandin::Feature::Banner, true);
    NendModule::createNADViewBottom(kKey, "123456", false);
    EXPECT_FALSE(NendStandin::hasBanner("123456"));
    // The banner failure switch is still on here, so the record "invalid" instead of a failure
    // shows that the key is judged first.
    NendModule::createNADViewBottom("not-a-key", "654321", true);
    EXPECT_EQ(NendStandin::lastCall("createNADViewBottom"), "createNADViewBottom|654321|true|invalid");
    // keys are recorded nowhere
    for (const auto& call : NendStandin::recordedCalls()) EXPECT_EQ(call.find(kKey), std::string::npos);
    EXPECT_FALSE(engine::Log::instance().contains(kKey));
}

TEST_F(NendTest, ShowDisplaysTheInterstitialLoadedLast) {
    NendInterstitialModule::showNADInterstitialView();
    EXPECT_EQ(NendStandin::interstitialShowCount(), 0);
    EXPECT_EQ(NendStandin::lastCall("showNADInterstitialView"), "showNADInterstitialView|none");

    NendInterstitialModule::createNADInterstitial(kKey, "629737");
    // The second load replaces the first, so the show below must report 536043 and not 629737.
    NendInterstitialModule::createNADInterstitial(kOtherKey, "536043");
    NendInterstitialModule::showNADInterstitialView();
    EXPECT_EQ(NendStandin::interstitialShowCount(), 1);
    EXPECT_EQ(NendStandin::lastCall("showNADInterstitialView"), "showNADInterstitialView|536043");

    // a failed load leaves the earlier one in place
    NendStandin::setFailing(NendStandin::Feature::Interstitial, true);
    NendInterstitialModule::createNADInterstitial(kKey, "629738");
    EXPECT_EQ(NendStandin::lastCall("createNADInterstitial"), "createNADInterstitial|629738|failed");
    EXPECT_EQ(NendStandin::loadedInterstitialSpot(), "536043");
}

TEST_F(NendTest, NativeAdLoadsAtTheNextTickWithCode200AndRendersIntoTheNamedViews) {
    auto* client = new NendNativeAdClient(kKey, "629740", NendNativeAdClient::AdvertisingExplicitly::AD);
    NendStandin::setNextAdText("新しいゲームが登場");
    std::vector<int> codes;
    engine::Node* layer = adLayer();
    layer->retain();
    NendNativeAdBinder* b = binder();
    engine::Node* rendered = nullptr;
    // This has to be set before the tick, because the load callback renders at once and the
    // success report comes from inside that call.
    client->setNativeAdRenderSuccessCallback([&](engine::Node* node) { rendered = node; });
    client->loadAd([&](NendNativeAd* ad, int code, const std::string&) {
        codes.push_back(code);
        if (code == 200) client->renderAdViews(layer, b);
    });
    // Still empty after loadAd has returned: the callback must not run inside the call itself.
    EXPECT_TRUE(codes.empty());
    tick();
    ASSERT_EQ(codes, std::vector<int>{200});
    EXPECT_EQ(rendered, layer);
    EXPECT_EQ(layer->getChildByName<engine::Label*>("NendNativeAdPrLabel")->getString(), "広告");
    EXPECT_EQ(layer->getChildByName<engine::Label*>("NendNativeAdLongTextLabel")->getString(),
              "新しいゲームが登場");
    EXPECT_NE(layer->getChildByName<engine::Sprite*>("NendNativeAdImageSprite")->getTexture(), nullptr);

    // Clearing the log first ties the destructor's line to the release below. Finding it shows
    // that this was the last reference, so the client keeps none after rendering.
    engine::Log::instance().clear();
    b->release();
    EXPECT_TRUE(engine::Log::instance().contains("~NendNativeAdBinder"));
    client->release();
    layer->release();
}

TEST_F(NendTest, FailuresReportTheirCodesAndTheRenderFailure) {
    struct Case {
        std::string key;
        bool failing;
        int code;
    };
    // A valid key with no ad to give yields 204, while a malformed key yields 400 although nothing
    // is told to fail.
    for (const Case& c : {Case{kKey, true, 204}, Case{"short", false, 400}}) {
        NendStandin::setFailing(NendStandin::Feature::NativeAd, c.failing);
        auto* client = new NendNativeAdClient(c.key, "629740", NendNativeAdClient::AdvertisingExplicitly::AD);
        int code = 0;
        // A non-null start value, never dereferenced, so that the null check below proves the
        // callback ran and passed null.
        NendNativeAd* got = reinterpret_cast<NendNativeAd*>(1);
        client->loadAd([&](NendNativeAd* ad, int result, const std::string&) {
            code = result;
            got = ad;
        });
        tick();
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(got, nullptr);
        int failed = 0;
        client->setNativeAdRenderFailedCallback([&] { ++failed; });
        // With no ad loaded, rendering must report failure once and within the call, since no tick
        // follows; the null binder must not upset that.
        client->renderAdViews(adLayer(), nullptr);
        EXPECT_EQ(failed, 1);
        client->release();
    }

    // a render told to fail, and a layer without the named views
    NendStandin::setFailing(NendStandin::Feature::NativeAd, false);
    auto* client = new NendNativeAdClient(kKey, "629740", NendNativeAdClient::AdvertisingExplicitly::PR);
    // A null callback is accepted, and the tick still completes the load, so the two renders below
    // fail for their own reasons and not for want of an ad.
    client->loadAd(nullptr);
    tick();
    int failed = 0, ok = 0;
    client->setNativeAdRenderFailedCallback([&] { ++failed; });
    client->setNativeAdRenderSuccessCallback([&](engine::Node*) { ++ok; });
    NendNativeAdBinder* b = binder();
    // The bare node has none of the named views and gives the first failure. The second comes from
    // the Render switch, with a complete layer, which makes failed 2 and ok 0.
    client->renderAdViews(engine::Node::create(), b);
    NendStandin::setFailing(NendStandin::Feature::Render, true);
    client->renderAdViews(adLayer(), b);
    EXPECT_EQ(failed, 2);
    EXPECT_EQ(ok, 0);
    b->release();
    client->release();
}

TEST_F(NendTest, ReplyForAReleasedClientIsDropped) {
    auto* client = new NendNativeAdClient(kKey, "629740", NendNativeAdClient::AdvertisingExplicitly::AD);
    int calls = 0;
    client->loadAd([&](NendNativeAd*, int, const std::string&) { ++calls; });
    // The release comes between the request and its reply. A reply delivered anyway would raise
    // calls to 1 in the tick and reach a client that its owner has given up.
    client->release();
    tick();
    EXPECT_EQ(calls, 0);
}

}  // namespace
