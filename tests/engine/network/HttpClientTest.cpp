#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>

#include <httplib.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/Ref.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"

namespace {

using engine::MainThreadQueue;
using engine::network::HttpClient;
using engine::network::HttpRequest;
using engine::network::HttpResponse;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Runs the main-thread queue until `done` holds or `limitMs` passes.
bool pumpUntil(const std::function<bool()>& done, int limitMs = 5000) {
    const auto end = Clock::now() + std::chrono::milliseconds(limitMs);
    while (Clock::now() < end) {
        MainThreadQueue::instance().runPending();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // One last run for work queued during the final sleep, so a condition met right at the limit
    // still counts.
    MainThreadQueue::instance().runPending();
    return done();
}

// Waits (without running the queue) until `done` holds or `limitMs` passes.
bool waitUntil(const std::function<bool()>& done, int limitMs = 5000) {
    const auto end = Clock::now() + std::chrono::milliseconds(limitMs);
    while (Clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

// One request as the server got it, copied because httplib's own object does not outlive its
// handler.
struct Seen {
    std::string method;
    std::string path;
    httplib::Headers headers;
    std::string body;
};

// A real HTTP server on 127.0.0.1, a port of its own, in a thread of its own.
class LoopbackServer {
public:
    LoopbackServer() {
        // Runs on httplib's worker threads, hence the lock. The handlers copy this lambda and with
        // it the server's address, so the destructor has to join before the members go.
        auto record = [this](const httplib::Request& req) {
            std::lock_guard<std::mutex> lock(mutex_);
            seen_.push_back({req.method, req.path, req.headers, req.body});
        };
        // The digits in the path choose the answer: /status/404 gives code 404 and the body
        // "status 404".
        server_.Get(R"(/status/(\d+))", [record](const httplib::Request& req, httplib::Response& res) {
            record(req);
            const int code = std::stoi(req.matches[1]);
            res.status = code;
            res.set_header("X-Reply", "yes");
            res.set_content("status " + std::to_string(code), "text/plain");
        });
        server_.Get("/redirect", [record](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.set_redirect("/status/200", 302);
        });
        server_.Get("/bytes", [record](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.set_content(binaryBody(), "application/octet-stream");
        });
        // Answers after `n` ms (or when released), tracking how many requests are in at once.
        server_.Get(R"(/slow/(\d+))", [this, record](const httplib::Request& req, httplib::Response& res) {
            record(req);
            // Raises maxInFlight_ to now if that is higher. A failed exchange reloads peak, so the
            // loop ends when this thread has stored its value or another has stored one at least
            // as high. Two overlapping requests take the peak from 1 to 2; requests run one by one
            // leave it at 1.
            const int now = ++inFlight_;
            int peak = maxInFlight_.load();
            while (now > peak && !maxInFlight_.compare_exchange_weak(peak, now)) {
            }
            hold(std::stoi(req.matches[1]));
            // Counted down before the handler returns, so before the reply goes out. A client that
            // sends its next request on getting this reply is therefore not taken for an
            // overlapping one.
            --inFlight_;
            res.set_content(req.path, "text/plain");
        });
        // Status and headers at once, then part of the body, then silence.
        server_.Get("/stall-body", [this, record](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.set_chunked_content_provider("text/plain", [this](size_t offset, httplib::DataSink& sink) {
                // The offset is the number of body bytes written so far: the first call sees 0 and
                // writes four, the next sees 4 and goes silent.
                if (offset == 0) {
                    sink.write("part", 4);
                    return true;
                }
                hold(5000);
                sink.done();
                return true;
            });
        });
        auto echo = [record](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.set_content(req.body, "application/octet-stream");
        };
        server_.Post("/echo", echo);
        server_.Put("/echo", echo);
        server_.Delete("/echo", echo);

        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Waits up to 2 s for the listen loop, so that requests and the destructor's stop() meet a
        // running server.
        waitUntil([this] { return server_.is_running(); }, 2000);
    }

    ~LoopbackServer() {
        {
            // Set under the mutex, so a handler about to wait cannot miss the notification.
            // Without the release, a handler in /slow/5000 would hold up the join for the rest of
            // its 5 s.
            std::lock_guard<std::mutex> lock(mutex_);
            released_ = true;
        }
        releaseCv_.notify_all();
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }

    static std::string binaryBody() {
        // The explicit length keeps the NULs that a plain C string would stop at. The body is 6 +
        // 70000 + 1 = 70007 bytes, and since 7 and 256 share no factor, the loop goes through all
        // 256 byte values: 0, 7, ... 252, then 3.
        std::string body("a\0b\0\0c", 6);
        for (int i = 0; i < 70000; ++i) body.push_back(static_cast<char>(i * 7 % 256));
        body.push_back('\0');
        return body;
    }

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int port() const { return port_; }
    // Returns a copy, since handler threads may still be adding entries.
    std::vector<Seen> seen() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return seen_;
    }
    std::size_t seenCount() const { return seen().size(); }
    int maxInFlight() const { return maxInFlight_; }

private:
    void hold(int ms) {
        // The wait gives up the mutex, so other handlers can record meanwhile. Once released_ is
        // set it returns at once.
        std::unique_lock<std::mutex> lock(mutex_);
        releaseCv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return released_; });
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = -1;
    mutable std::mutex mutex_;
    std::condition_variable releaseCv_;
    bool released_ = false;
    std::vector<Seen> seen_;
    std::atomic<int> inFlight_{0};
    std::atomic<int> maxInFlight_{0};
};

// Request that reports its destruction and the thread it happened on.
class TrackedRequest : public HttpRequest {
public:
    // Kept outside the request so it can be read after the request is gone; it has to outlive the
    // request, which holds its bare address.
    struct Probe {
        int destroyed = 0;
        std::thread::id thread;
    };
    explicit TrackedRequest(Probe* probe) : probe_(probe) {}
    ~TrackedRequest() override {
        ++probe_->destroyed;
        probe_->thread = std::this_thread::get_id();
    }

private:
    Probe* probe_;
};

// What a callback saw, copied so that it outlasts the response. The client and request pointers
// carry no reference: they may be compared, but request must not be followed after the callback.
struct Reply {
    std::string url;
    bool succeed = false;
    long code = 0;
    std::string body;
    std::string header;
    std::string error;
    HttpClient* client = nullptr;
    HttpRequest* request = nullptr;
};

class HttpClientTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // A proxy named in the environment could draw the loopback requests away from the test
        // servers.
        for (const char* name : {"http_proxy", "https_proxy", "all_proxy", "ALL_PROXY", "HTTPS_PROXY"})
            unsetenv(name);
    }

    void SetUp() override {
        // Cleared before counting, so that objects held by leftover work do not enter the
        // baseline. The baseline in turn is taken before the client exists.
        MainThreadQueue::instance().clear();
        liveBefore_ = engine::Ref::getLiveCount();
        client_ = HttpClient::getInstance();
        ASSERT_NE(client_, nullptr);
    }

    void TearDown() override {
        // The order matters: the client ends first, then the queue runs so that waiting deliveries
        // can give back their references, then anything they queued is dropped. A count taken
        // earlier could report objects that are merely still queued.
        HttpClient::destroyInstance();
        MainThreadQueue::instance().runPending();
        MainThreadQueue::instance().clear();
        EXPECT_EQ(engine::Ref::getLiveCount(), liveBefore_) << "requests or responses leaked";
    }

    // Sends a request whose reply lands in replies_; the client holds the only reference.
    void send(const std::string& url, HttpRequest::Type type = HttpRequest::Type::Get,
              std::vector<std::string> headers = {}, const std::string& body = {},
              HttpRequest* request = nullptr) {
        // A request passed in hands over its creator's reference, which the release() below gives
        // back. A caller that needs the request afterwards must retain it first, as the cancelling
        // test does.
        if (!request) request = new HttpRequest();
        request->setUrl(url);
        request->setRequestType(type);
        request->setHeaders(std::move(headers));
        // With an empty body the data is not set at all, so the request goes out as one that never
        // had any.
        if (!body.empty()) request->setRequestData(body.data(), body.size());
        request->setResponseCallback([this](HttpClient* client, HttpResponse* response) {
            Reply r;
            r.url = response->getHttpRequest()->getUrl();
            r.succeed = response->isSucceed();
            r.code = response->getResponseCode();
            r.body.assign(response->getResponseData().begin(), response->getResponseData().end());
            r.header = response->getResponseHeader();
            r.error = response->getErrorBuffer();
            r.client = client;
            r.request = response->getHttpRequest();
            replies_.push_back(r);
        });
        // Must come before the release: until the client has taken its reference, the creator's
        // may be the last one, and dropping it would destroy the request.
        client_->send(request);
        request->release();
    }

    // n is the total since the test began, not the number of new replies: after pumpReplies(1),
    // the next single reply is awaited with pumpReplies(2).
    bool pumpReplies(std::size_t n, int limitMs = 5000) {
        return pumpUntil([&] { return replies_.size() >= n; }, limitMs);
    }

    HttpClient* client_ = nullptr;
    std::size_t liveBefore_ = 0;
    std::vector<Reply> replies_;
    const std::thread::id mainThread_ = std::this_thread::get_id();
};

TEST_F(HttpClientTest, PerformsOneAtATimeInSendOrderAndDeliversOnlyThroughTheQueue) {
    LoopbackServer server;
    // the first is the slowest: a client running requests side by side would answer it last
    const std::vector<std::string> paths = {"/slow/150", "/slow/0", "/slow/40", "/slow/0", "/slow/10"};
    for (const auto& p : paths) send(server.url(p));
    EXPECT_TRUE(replies_.empty()) << "delivered inside send()";

    // Both waits leave the queue alone. Once the server has seen all five requests and five
    // deliveries are pending, an empty replies_ can only mean that nothing has pumped yet.
    ASSERT_TRUE(waitUntil([&] { return server.seenCount() == paths.size(); }));
    ASSERT_TRUE(waitUntil([&] { return MainThreadQueue::instance().pendingCount() == paths.size(); }));
    EXPECT_TRUE(replies_.empty()) << "delivered without the main-thread queue running";

    ASSERT_TRUE(pumpReplies(paths.size()));
    ASSERT_EQ(replies_.size(), paths.size());
    const auto seen = server.seen();
    for (std::size_t i = 0; i < paths.size(); ++i) {
        EXPECT_EQ(seen[i].path, paths[i]);
        EXPECT_EQ(replies_[i].url, server.url(paths[i]));
        EXPECT_EQ(replies_[i].body, paths[i]);
        EXPECT_EQ(replies_[i].client, client_);
    }
    // The right order could also come about by luck; a peak of 1 shows that no two of the slow
    // handlers overlapped.
    EXPECT_EQ(server.maxInFlight(), 1);
}

TEST_F(HttpClientTest, AnyHttpStatusIsASuccessWithItsCodeBodyAndHeaders) {
    LoopbackServer server;
    // A null body means that neither the body nor the X-Reply header is checked.
    struct Case {
        const char* path;
        long code;
        const char* body;
    };
    const Case cases[] = {
        {"/status/200", 200, "status 200"}, {"/status/404", 404, "status 404"},
        {"/status/500", 500, "status 500"}, {"/status/503", 503, "status 503"},
        {"/redirect", 302, nullptr},  // not followed
    };
    for (const auto& c : cases) send(server.url(c.path));
    ASSERT_TRUE(pumpReplies(std::size(cases)));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].path);
        const auto& r = replies_[i];
        EXPECT_TRUE(r.succeed);
        EXPECT_EQ(r.code, cases[i].code);
        EXPECT_TRUE(r.error.empty()) << r.error;
        // Searching backwards from position 0 can match nowhere but at the start, so the header
        // text has to open with, say, "HTTP/1.1 404".
        EXPECT_EQ(r.header.rfind("HTTP/1.1 " + std::to_string(cases[i].code), 0), 0u) << r.header;
        if (cases[i].body) {
            EXPECT_EQ(r.body, cases[i].body);
            EXPECT_NE(r.header.find("X-Reply: yes\r\n"), std::string::npos) << r.header;
        }
    }
    EXPECT_EQ(server.seenCount(), std::size(cases));  // the redirect target was never asked for
}

TEST_F(HttpClientTest, BodyBytesArriveExactlyWithNuls) {
    LoopbackServer server;
    send(server.url("/bytes"));
    ASSERT_TRUE(pumpReplies(1));
    const std::string expected = LoopbackServer::binaryBody();
    ASSERT_EQ(replies_[0].body.size(), expected.size());
    // Compared inside EXPECT_TRUE, so a mismatch does not print 70007 raw bytes.
    EXPECT_TRUE(replies_[0].body == expected);
}

TEST_F(HttpClientTest, SendsMethodHeadersAndBodyAsGiven) {
    LoopbackServer server;
    // The length of 12 counts the NUL and the closing CR LF; without it the string would end after
    // the first six bytes.
    const std::string body("{\"k\":\"\0v\"}\r\n", 12);
    struct Case {
        HttpRequest::Type type;
        const char* method;
        std::vector<std::string> headers;
        std::string body;
    };
    const std::vector<Case> cases = {
        {HttpRequest::Type::Post, "POST", {"Content-Type: application/json", "X-Token: a b:c"}, body},
        {HttpRequest::Type::Post, "POST", {}, ""},  // empty POST: no content type of our own
        {HttpRequest::Type::Put, "PUT", {"X-Token: put"}, body},
        {HttpRequest::Type::Delete, "DELETE", {}, ""},
    };
    for (const auto& c : cases) send(server.url("/echo"), c.type, c.headers, c.body);
    // A plain GET on the same client after the others: a method or content type left over from
    // them would show up in the last checks.
    send(server.url("/status/200"));
    ASSERT_TRUE(pumpReplies(cases.size() + 1));
    const auto seen = server.seen();
    ASSERT_EQ(seen.size(), cases.size() + 1);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].method);
        EXPECT_EQ(seen[i].method, cases[i].method);
        EXPECT_TRUE(seen[i].body == cases[i].body);
        EXPECT_TRUE(replies_[i].body == cases[i].body);
        EXPECT_EQ(replies_[i].code, 200);
        // With "Expect: 100-continue" a client would hold the body back until the server agrees.
        EXPECT_EQ(seen[i].headers.count("Expect"), 0u);
        bool hasType = false;
        for (const auto& line : cases[i].headers) {
            // Splits at the first colon and skips the space after it: "X-Token: a b:c" gives the
            // name X-Token and the value "a b:c", whose own colon stays. A header listed without
            // that space would lose its first character.
            const auto colon = line.find(':');
            const std::string name = line.substr(0, colon), value = line.substr(colon + 2);
            auto it = seen[i].headers.find(name);
            ASSERT_NE(it, seen[i].headers.end()) << name;
            EXPECT_EQ(it->second, value);
            hasType = hasType || name == "Content-Type";
        }
        if (!hasType) {
            EXPECT_EQ(seen[i].headers.count("Content-Type"), 0u);
        }
    }
    EXPECT_EQ(seen.back().method, "GET");
    EXPECT_EQ(seen.back().headers.count("Content-Type"), 0u);
}

TEST_F(HttpClientTest, UnreachableOrUnusableUrlsFailAtOnceWithoutStatus) {
    // a port nobody listens on: bound, then closed
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    // The port stays 0, so the kernel picks a free one. getsockname reads it back in network byte
    // order, hence the ntohs below.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    ::close(fd);
    const std::string host = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
    // The id stands in both path and query, so the log checks at the end would notice either one
    // leaking.
    const std::string refused = host + "/s3/bucket/Ab12Cd34Ef56.db?_id=Ab12Cd34Ef56";
    engine::Log::instance().clear();

    // One refused connection, two strings that are no URL, and two schemes other than http. All
    // are expected to end alike, with code -1 and the same text, and together within a second.
    const std::vector<std::string> urls = {refused, "", "not a url", "file:///etc/hostname",
                                           "ftp://127.0.0.1/x"};
    const auto start = Clock::now();
    for (const auto& u : urls) send(u);
    ASSERT_TRUE(pumpReplies(urls.size()));
    EXPECT_LT(secondsSince(start), 1.0);
    for (std::size_t i = 0; i < urls.size(); ++i) {
        SCOPED_TRACE(urls[i]);
        EXPECT_FALSE(replies_[i].succeed);
        EXPECT_EQ(replies_[i].code, -1);
        EXPECT_EQ(replies_[i].error, "connect failed");
        EXPECT_TRUE(replies_[i].body.empty());
    }
    // failure lines keep hosts, paths and queries out: they carry settings, codes and tokens
    EXPECT_TRUE(engine::Log::instance().contains("http request failed"));
    EXPECT_FALSE(engine::Log::instance().contains("127.0.0.1"));
    EXPECT_FALSE(engine::Log::instance().contains("Ab12Cd34Ef56"));
}

// An HTTPS server on 127.0.0.1 whose certificate, made up here, no authority signed.
class SelfSignedServer {
public:
    SelfSignedServer() {
        EVP_PKEY* key = EVP_EC_gen("P-256");
        X509* cert = X509_new();
        // X.509 counts versions from 0, so 2 means version 3.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Valid from a minute ago to an hour ahead, and named after the address it serves, so that
        // neither date nor name is the ground for the refusal.
        X509_gmtime_adj(X509_getm_notBefore(cert), -60);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // An issuer equal to the subject, signed with the certificate's own key, is what makes it
        // self-signed. Signing comes last because the signature covers the fields set above.
        X509_set_issuer_name(cert, name);
        X509_sign(cert, key, EVP_sha256());
        server_ = std::make_unique<httplib::SSLServer>(cert, key);
        // The server's TLS context holds its own references to both, so these can be given back.
        X509_free(cert);
        EVP_PKEY_free(key);
        server_->Get("/", [this](const httplib::Request&, httplib::Response& res) {
            ++served_;
            res.set_content("secret", "text/plain");
        });
        port_ = server_->bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        waitUntil([this] { return server_->is_running(); }, 2000);
    }
    ~SelfSignedServer() {
        server_->stop();
        if (thread_.joinable()) thread_.join();
    }
    bool valid() const { return server_->is_valid() && port_ > 0; }
    std::string url() const { return "https://127.0.0.1:" + std::to_string(port_) + "/"; }
    int served() const { return served_; }

private:
    std::unique_ptr<httplib::SSLServer> server_;
    std::thread thread_;
    int port_ = -1;
    std::atomic<int> served_{0};
};

TEST_F(HttpClientTest, UntrustedCertificateIsRefused) {
    SelfSignedServer server;
    ASSERT_TRUE(server.valid());
    send(server.url());
    ASSERT_TRUE(pumpReplies(1));
    EXPECT_FALSE(replies_[0].succeed);
    EXPECT_EQ(replies_[0].code, -1);
    EXPECT_EQ(replies_[0].error, "connect failed");
    // Zero handled requests shows that the client broke off before the request reached the
    // handler, not after reading the reply.
    EXPECT_EQ(server.served(), 0);
}

TEST_F(HttpClientTest, ConnectTimeOutInForceIsTheOneSetWhenTheRequestStarts) {
    EXPECT_EQ(client_->getTimeoutForConnect(), HttpClient::kDefaultConnectTimeout);
    EXPECT_EQ(client_->getTimeoutForRead(), HttpClient::kDefaultReadTimeout);

    // A listener that never accepts, its backlog filled: further handshakes go unanswered.
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    socklen_t len = sizeof addr;
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    std::vector<int> fillers;
    for (int i = 0; i < 3; ++i) {
        // Non-blocking, so that connect returns at once even when the backlog is already full. Its
        // result is not looked at, since a connect still in progress is reported as an error.
        int c = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ASSERT_GE(c, 0);
        ::connect(c, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        fillers.push_back(c);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // let the handshakes settle

    LoopbackServer server;
    // The time-out is changed while an earlier request runs: the later one must use the new one.
    send(server.url("/slow/300"));
    // Makes sure the first request is running, so that the second is still queued behind it when
    // the limit changes.
    ASSERT_TRUE(waitUntil([&] { return server.seenCount() == 1; }));
    send("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/never");
    client_->setTimeoutForConnect(1);
    EXPECT_EQ(client_->getTimeoutForConnect(), 1);

    ASSERT_TRUE(pumpReplies(1));
    // The clock starts at the first reply, about when the second request begins. With a limit of 1
    // s, more than 0.7 s tells a time-out from an instant refusal, and less than 3.5 s leaves room
    // for a slow machine.
    const auto start = Clock::now();
    ASSERT_TRUE(pumpReplies(2, 6000));
    const double took = secondsSince(start);
    EXPECT_TRUE(replies_[0].succeed);
    EXPECT_FALSE(replies_[1].succeed);
    EXPECT_EQ(replies_[1].code, -1);
    EXPECT_EQ(replies_[1].error, "connect failed");
    EXPECT_GT(took, 0.7);
    EXPECT_LT(took, 3.5);

    for (int c : fillers) ::close(c);
    ::close(listener);
}

TEST_F(HttpClientTest, ReadTimeOutEndsASilentServerAndACutOffBodyIsNoSuccess) {
    LoopbackServer server;
    client_->setTimeoutForRead(1);
    EXPECT_EQ(client_->getTimeoutForRead(), 1);
    const auto start = Clock::now();
    // The server would answer after 5 s, so an end between 0.7 and 3.5 s comes from the 1 s limit,
    // not from a reply.
    send(server.url("/slow/5000"));
    ASSERT_TRUE(pumpReplies(1, 6000));
    const double took = secondsSince(start);
    EXPECT_FALSE(replies_[0].succeed);
    EXPECT_EQ(replies_[0].code, -1);
    EXPECT_EQ(replies_[0].error, "connect failed");
    EXPECT_GT(took, 0.7);
    EXPECT_LT(took, 3.5);

    // status 200 came, the body never finished: a broken reply, never a success
    send(server.url("/stall-body"));
    ASSERT_TRUE(pumpReplies(2, 6000));
    EXPECT_FALSE(replies_[1].succeed);
    // The code stays 200 because the status line came before the stall, while the four bytes
    // already received are not handed over. Callers therefore have to ask isSucceed() and not
    // judge by the code.
    EXPECT_EQ(replies_[1].code, 200);
    EXPECT_FALSE(replies_[1].error.empty());
    EXPECT_TRUE(replies_[1].body.empty());
}

TEST_F(HttpClientTest, ARequestsOwnReadTimeOutHoldsForItAloneAndLeavesTheClientsSetting) {
    LoopbackServer server;
    auto* own = new HttpRequest();
    own->setTimeoutForRead(1);
    // The two limits are set separately: giving a read limit leaves the connect limit to the
    // client.
    EXPECT_TRUE(own->hasTimeoutForRead());
    EXPECT_FALSE(own->hasTimeoutForConnect());
    const auto start = Clock::now();
    send(server.url("/slow/5000"), HttpRequest::Type::Get, {}, {}, own);
    ASSERT_TRUE(pumpReplies(1, 6000));
    const double took = secondsSince(start);
    EXPECT_FALSE(replies_[0].succeed);
    EXPECT_GT(took, 0.7);
    EXPECT_LT(took, 3.5);
    EXPECT_EQ(client_->getTimeoutForRead(), HttpClient::kDefaultReadTimeout);

    // a request without its own waits out the same slow reply under the client's 60 s
    send(server.url("/slow/1500"));
    ASSERT_TRUE(pumpReplies(2, 6000));
    EXPECT_TRUE(replies_[1].succeed);
    // start was not reset, so taking off the first request's time leaves the second's, about 1.5
    // s. Had the 1 s limit carried over, it would have ended sooner and failed.
    EXPECT_GT(secondsSince(start) - took, 1.3);

    // an own limit of 0 means none, whatever the client says
    client_->setTimeoutForRead(1);
    // The reply takes 1.5 s against the client's 1 s, so success shows that 0 overrides the
    // client's limit and does not fall back to it.
    auto* none = new HttpRequest();
    none->setTimeoutForRead(0);
    send(server.url("/slow/1500"), HttpRequest::Type::Get, {}, {}, none);
    ASSERT_TRUE(pumpReplies(3, 6000));
    EXPECT_TRUE(replies_[2].succeed);
}

TEST_F(HttpClientTest, EmptiedCallbackIsPerformedAndDeliversNothing) {
    LoopbackServer server;
    TrackedRequest::Probe early, late, after;

    // cancelled before it ran
    auto* cancelled = new TrackedRequest(&early);
    cancelled->retain();  // the owner keeps it, as a caller that may cancel does
    send(server.url("/slow/50"), HttpRequest::Type::Get, {}, {}, cancelled);
    // Has to follow send(), which installs a callback of its own. The queue has not run since, so
    // no reply can have been delivered yet.
    cancelled->setResponseCallback(nullptr);
    cancelled->release();

    // cancelled after its reply was already waiting on the main-thread queue
    auto* waiting = new TrackedRequest(&late);
    waiting->retain();
    send(server.url("/status/404"), HttpRequest::Type::Get, {}, {}, waiting);
    // Two entries, not one: the request emptied earlier still puts its delivery on the queue.
    ASSERT_TRUE(waitUntil([&] { return MainThreadQueue::instance().pendingCount() == 2; }));
    waiting->setResponseCallback(nullptr);
    waiting->release();

    send(server.url("/status/200"), HttpRequest::Type::Get, {}, {}, new TrackedRequest(&after));
    // Deliveries come in send order, so once the third reply is in, the two emptied ones have been
    // dealt with. The server still saw all three requests, while replies_ holds one.
    ASSERT_TRUE(pumpReplies(1));
    EXPECT_EQ(server.seenCount(), 3u);
    ASSERT_EQ(replies_.size(), 1u);
    EXPECT_EQ(replies_[0].code, 200);
    // every reference the client took is given back, on the main thread
    for (const auto* p : {&early, &late, &after}) {
        EXPECT_EQ(p->destroyed, 1);
        EXPECT_EQ(p->thread, mainThread_);
    }
}

TEST_F(HttpClientTest, ResponseKeepsItsRequestAliveWhileTheCallbackHoldsIt) {
    LoopbackServer server;
    TrackedRequest::Probe probe;
    HttpResponse* kept = nullptr;
    auto* request = new TrackedRequest(&probe);
    request->setUrl(server.url("/status/200"));
    request->setTag("probe");
    request->setResponseCallback([&](HttpClient*, HttpResponse* response) {
        // Without this the response could be gone once the callback returns, and the request with
        // it.
        response->retain();
        kept = response;
    });
    client_->send(request);
    request->release();  // the client is the last holder now
    ASSERT_TRUE(pumpUntil([&] { return kept != nullptr; }));
    EXPECT_EQ(probe.destroyed, 0);
    EXPECT_EQ(kept->getHttpRequest()->getTag(), "probe");
    // The kept response is the last holder of the request, so releasing it destroys both: the
    // probe goes from 0 to 1.
    kept->release();
    EXPECT_EQ(probe.destroyed, 1);
}

TEST_F(HttpClientTest, AutoreleasedRequestSurvivesTheTickEndUntilItsReply) {
    LoopbackServer server;
    // The pool owns the creator's reference here, so unlike the requests made with new, this one
    // gets no release().
    HttpRequest* request = HttpRequest::create();
    ASSERT_NE(request, nullptr);
    request->setUrl(server.url("/status/200"));
    int calls = 0;
    request->setResponseCallback([&](HttpClient*, HttpResponse* response) {
        ++calls;
        EXPECT_EQ(response->getHttpRequest(), request);
    });
    // Comes before the drain, so that the client holds its own reference when the pool gives up
    // the creator's.
    client_->send(request);
    engine::AutoreleasePool::instance().drain();  // the creator's reference goes at the tick end
    ASSERT_TRUE(pumpUntil([&] { return calls > 0; }));
    EXPECT_EQ(calls, 1);
}

TEST_F(HttpClientTest, ShutdownEndsPendingRequestsJoinsAndDeliversNothing) {
    LoopbackServer server;
    // Sized up front because the requests keep addresses of its elements; growing the vector later
    // could move them.
    std::vector<TrackedRequest::Probe> probes(5);
    // one reply already waiting on the main-thread queue
    send(server.url("/status/200"), HttpRequest::Type::Get, {}, {}, new TrackedRequest(&probes[0]));
    ASSERT_TRUE(waitUntil([&] { return MainThreadQueue::instance().pendingCount() == 1; }));
    // one running (the server would hold it 5 s), three queued behind it
    send(server.url("/slow/5000"), HttpRequest::Type::Get, {}, {}, new TrackedRequest(&probes[1]));
    for (int i = 2; i < 5; ++i)
        send(server.url("/status/200"), HttpRequest::Type::Get, {}, {}, new TrackedRequest(&probes[i]));
    // The two seen are the finished request and the one being held. The other three are still in
    // the client's queue, so the three stages a request can be in at shutdown are all covered.
    ASSERT_TRUE(waitUntil([&] { return server.seenCount() == 2; }));

    const auto start = Clock::now();
    HttpClient::destroyInstance();
    EXPECT_LT(secondsSince(start), 1.0);
    // The condition never holds, so this pumps for the full 200 ms and gives a late delivery time
    // to show up.
    pumpUntil([] { return false; }, 200);
    EXPECT_TRUE(replies_.empty());
    // Still two: the queued requests were dropped without being sent.
    EXPECT_EQ(server.seenCount(), 2u);
    for (const auto& p : probes) {
        EXPECT_EQ(p.destroyed, 1);
        EXPECT_EQ(p.thread, mainThread_);
    }

    // a fresh client starts with the defaults and works
    client_ = HttpClient::getInstance();
    ASSERT_NE(client_, nullptr);
    EXPECT_EQ(client_->getTimeoutForConnect(), HttpClient::kDefaultConnectTimeout);
    EXPECT_EQ(client_->getTimeoutForRead(), HttpClient::kDefaultReadTimeout);
    send(server.url("/status/201"));
    ASSERT_TRUE(pumpReplies(1));
    EXPECT_EQ(replies_[0].code, 201);
    EXPECT_EQ(replies_[0].client, client_);
}

}  // namespace
