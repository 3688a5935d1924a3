/*
 * Runs ApiCenter against a real HTTP server on loopback and checks what its callers can rely on.
 * Each test sends requests through ApiCenter, pumps the main-thread queue until enough replies
 * have been recorded, then inspects those records or the requests the server logged. No reply can
 * reach the records until a test pumps, which lets the tests assert that nothing has arrived
 * straight after sending. Live object counts and reference counts show who still holds a request.
 */
#include "Base/ApiCenter.h"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "Base/ApiCenterTestServer.h"
#include "engine/base/AutoreleasePool.h"

using engine::network::HttpClient;
using engine::network::HttpRequest;
using engine::network::HttpResponse;

namespace {

// Plain copies of what a callback saw, so the assertions never touch the response object after its
// callback has returned.
struct Reply {
    std::string tag;
    bool ok = false;
    long code = 0;
    std::string body;
    std::string error;
    bool onMainThread = false;
};

class ApiCenterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fresh client for each test keeps a connect timeout set by one test out of the next,
        // which starts by expecting the default.
        HttpClient::destroyInstance();
        server_.server().Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello body", "text/plain");
        });
        // The number in the path is the delay in milliseconds: /slow/300 sleeps 300 ms, then
        // answers with its own path as the body.
        server_.server().Get(R"(/slow/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(req.matches[1])));
            res.set_content(req.path, "text/plain");
        });
        server_.server().Post("/post", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("posted " + req.body, "text/plain");
        });
        server_.server().Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("missing page", "text/html");
        });
        server_.start();
        // Baseline for the leak checks, taken before the test creates any request.
        liveBefore_ = engine::Ref::getLiveCount();
    }
    // A request may still be unanswered here, as "seven" is in the connect timeout test. Callbacks
    // hold a pointer to this fixture, so pending tasks are dropped before a later test can pump
    // them.
    void TearDown() override {
        HttpClient::destroyInstance();
        engine::MainThreadQueue::instance().clear();
        server_.stop();
    }

    // Must be called on the main thread, because the calling thread's id is what replies are later
    // compared with. The tag tells replies apart when several requests share one test.
    HttpReplyCallback record(const std::string& tag) {
        const auto mainThread = std::this_thread::get_id();
        return [this, tag, mainThread](HttpClient*, HttpResponse* response) {
            Reply r;
            r.tag = tag;
            r.ok = response->isSucceed();
            r.code = response->getResponseCode();
            r.body.assign(response->getResponseData().begin(), response->getResponseData().end());
            r.error = response->getErrorBuffer();
            r.onMainThread = std::this_thread::get_id() == mainThread;
            replies_.push_back(r);
        };
    }
    // Gives up after the pump's default of 10 seconds and returns false. Extra replies also
    // satisfy it, so a test that needs an exact count checks the size itself.
    bool waitReplies(std::size_t n) {
        return apitest::pumpUntil([&] { return replies_.size() >= n; });
    }

    ApiCenter* api() { return ApiCenter::getInstance(); }

    apitest::LoopbackServer server_;
    std::vector<Reply> replies_;
    std::size_t liveBefore_ = 0;
};

}  // namespace

TEST_F(ApiCenterTest, ReleaseNowReturnsNullAndStillCallsBackOnce) {
    EXPECT_EQ(api()->getData(server_.url("/hello").c_str(), record("a"), true), nullptr);
    EXPECT_TRUE(replies_.empty());  // never inside the call
    ASSERT_TRUE(waitReplies(1));
    EXPECT_TRUE(replies_[0].ok);
    EXPECT_EQ(replies_[0].code, 200);
    EXPECT_EQ(replies_[0].body, "hello body");
    EXPECT_TRUE(replies_[0].onMainThread);
    // nothing more arrives
    apitest::pumpUntil([] { return false; }, 0.1);
    EXPECT_EQ(replies_.size(), 1u);
    EXPECT_EQ(engine::Ref::getLiveCount(), liveBefore_);
}

TEST_F(ApiCenterTest, KeptRequestIsHeldByTheCaller) {
    HttpRequest* request = api()->getData(server_.url("/hello"), record("kept"), 0, false);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->getUrl(), server_.url("/hello"));
    ASSERT_TRUE(waitReplies(1));
    EXPECT_TRUE(replies_[0].ok);
    // The reply can be delivered before the sending side has dropped its own reference, so the
    // count is polled for up to 2 seconds rather than read at once.
    apitest::pumpUntil([&] { return request->getReferenceCount() == 1; }, 2.0);
    EXPECT_EQ(request->getReferenceCount(), 1u);  // only the caller's is left
    request->release();
    EXPECT_EQ(engine::Ref::getLiveCount(), liveBefore_);
}

TEST_F(ApiCenterTest, ConnectTimeoutStaysInForceForLaterRequests) {
    HttpClient* client = HttpClient::getInstance();
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->getTimeoutForConnect(), HttpClient::kDefaultConnectTimeout);
    api()->getData(server_.url("/hello").c_str(), record("plain"), true);
    EXPECT_EQ(client->getTimeoutForConnect(), HttpClient::kDefaultConnectTimeout);  // plain GET leaves it
    api()->getData(server_.url("/hello").c_str(), record("five"), 5, true);
    EXPECT_EQ(client->getTimeoutForConnect(), 5);
    // Zero and negative timeouts mean "leave the client as it is": the 5 set above survives 0 and
    // -1 on a GET and 0 on a POST.
    api()->getData(server_.url("/hello"), record("zero"), 0, true);
    api()->getData(server_.url("/hello").c_str(), record("minus"), std::vector<std::string>{}, -1, true);
    api()->postData(server_.url("/post"), "", record("post"), 0, true);
    EXPECT_EQ(client->getTimeoutForConnect(), 5);
    ASSERT_TRUE(waitReplies(5));
    EXPECT_EQ(client->getTimeoutForConnect(), 5);
    for (const auto& r : replies_) EXPECT_TRUE(r.ok) << r.tag;
    // The timeout changes during the call itself, so it can be checked without waiting for this
    // reply.
    api()->getData(server_.url("/hello"), std::vector<std::string>{}, record("seven"), 7, true);
    EXPECT_EQ(client->getTimeoutForConnect(), 7);
}

TEST_F(ApiCenterTest, RepliesArriveInSendingOrderOnTheMainThread) {
    // the first is slow on the server, yet its reply still comes first
    api()->getData(server_.url("/slow/300").c_str(), record("first"), true);
    api()->getData(server_.url("/slow/0").c_str(), record("second"), 5, true);
    HttpRequest* kept = api()->getData(server_.url("/slow/1"), record("third"), 0, false);
    api()->postData(server_.url("/post"), "{\"n\":4}", record("fourth"), 0, true);
    // Four requests are out, but nothing has pumped the queue yet, so no callback can have run.
    EXPECT_TRUE(replies_.empty());
    ASSERT_TRUE(waitReplies(4));
    const char* order[] = {"first", "second", "third", "fourth"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(replies_[i].tag, order[i]);
        EXPECT_TRUE(replies_[i].onMainThread);
        EXPECT_TRUE(replies_[i].ok);
    }
    EXPECT_EQ(replies_[0].body, "/slow/300");
    EXPECT_EQ(replies_[3].body, "posted {\"n\":4}");
    // Passing false as the last argument left a reference with the test, which has to give it
    // back.
    kept->release();
}

TEST_F(ApiCenterTest, PostSendsJsonOnlyWithABody) {
    api()->postData(server_.url("/post"), "", record("empty"), 0, true);
    api()->postData(server_.url("/post"), "{\"uuid\":\"x\"}", record("json"), 0, true);
    ASSERT_TRUE(waitReplies(2));
    const auto seen = server_.seen();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].body, "");
    EXPECT_FALSE(seen[0].hasHeader("Content-Type"));
    EXPECT_EQ(seen[1].method, "POST");
    EXPECT_EQ(seen[1].body, "{\"uuid\":\"x\"}");
    // Headers are kept in a multimap, so a count of one also rules out a duplicate that header()
    // would hide by returning a single value. The lookup is case-sensitive here.
    EXPECT_EQ(seen[1].headers.count("Content-Type"), 1u);
    EXPECT_EQ(seen[1].header("Content-Type"), "application/json");
}

TEST_F(ApiCenterTest, HeaderLinesAreSentAsGiven) {
    api()->getData(server_.url("/hello").c_str(), record("none"), std::vector<std::string>{}, 0, true);
    api()->getData(server_.url("/hello"), std::vector<std::string>{"X-Gorble-Test: one"}, record("one"), 0,
                   true);
    api()->getData(server_.url("/hello").c_str(), record("ua"),
                   std::vector<std::string>{"User-Agent: gorble-test/1.0"}, 0, true);
    ASSERT_TRUE(waitReplies(3));
    // the requests run side by side, so the server may see them in any order
    const auto seen = server_.seen();
    ASSERT_EQ(seen.size(), 3u);
    // Totals are used instead of positions: of the three requests, one may carry the test header
    // and one the custom agent, whichever was logged first.
    int withTestHeader = 0, withOurAgent = 0;
    for (const auto& request : seen) {
        EXPECT_EQ(request.method, "GET");
        EXPECT_LE(request.headers.count("X-Gorble-Test"), 1u);
        if (request.hasHeader("X-Gorble-Test")) {
            ++withTestHeader;
            EXPECT_EQ(request.header("X-Gorble-Test"), "one");
        }
        if (request.header("User-Agent") == "gorble-test/1.0") ++withOurAgent;
    }
    EXPECT_EQ(withTestHeader, 1);
    EXPECT_EQ(withOurAgent, 1);
}

TEST_F(ApiCenterTest, FailuresReachTheCallback) {
    // closedPort() binds a port and closes it again, so connecting to it is refused quickly
    // instead of timing out.
    const std::string dead = "http://127.0.0.1:" + std::to_string(apitest::closedPort()) + "/x";
    api()->getData(dead.c_str(), record("unreachable"), true);
    api()->getData(server_.url("/missing").c_str(), record("404"), true);
    api()->getData("", record("empty url"), true);
    ASSERT_TRUE(waitReplies(3));
    EXPECT_FALSE(replies_[0].ok);
    EXPECT_EQ(replies_[0].code, -1);
    EXPECT_EQ(replies_[0].error, "connect failed");
    // Success means that an HTTP answer arrived, whatever its status. A 404 is therefore ok with
    // its body intact, and callers must check the code separately.
    EXPECT_TRUE(replies_[1].ok);
    EXPECT_EQ(replies_[1].code, 404);
    EXPECT_EQ(replies_[1].body, "missing page");
    // An empty URL is reported through the callback like any other failure, with code -1, rather
    // than being dropped silently.
    EXPECT_FALSE(replies_[2].ok);
    EXPECT_EQ(replies_[2].code, -1);
}

TEST_F(ApiCenterTest, EmptiedCallbackDropsTheReply) {
    // The request is kept so that there is a pointer to clear the callback on. Nothing pumps
    // between the two calls, so the callback cannot run first.
    HttpRequest* cancelled = api()->getData(server_.url("/slow/50").c_str(), record("cancelled"), 0, false);
    ASSERT_NE(cancelled, nullptr);
    cancelled->setResponseCallback(nullptr);
    cancelled->release();
    api()->getData(server_.url("/hello").c_str(), record("after"), true);
    ASSERT_TRUE(waitReplies(1));
    // The extra 0.1 seconds gives an unwanted "cancelled" reply time to show up before the count
    // is checked.
    apitest::pumpUntil([] { return false; }, 0.1);
    ASSERT_EQ(replies_.size(), 1u);
    EXPECT_EQ(replies_[0].tag, "after");
    EXPECT_EQ(server_.seen().size(), 2u);  // still performed
    EXPECT_EQ(engine::Ref::getLiveCount(), liveBefore_);
}
