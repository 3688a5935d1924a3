/*
 * Runs HTTP requests one after another on a worker thread and brings their replies back to the
 * main thread. send copies what a transfer needs into a Task and queues it; the worker takes it,
 * perform runs it through curl into an Outcome, and deliver, posted to the main-thread queue,
 * calls the request's callback. One mutex guards the queue and the set of open sockets, while the
 * time-outs and the stop and alive flags are atomic. Shutdown clears the alive flag first, then
 * aborts the running transfer and joins the worker, so replies still queued skip their callback.
 */
#include "engine/network/HttpClient.h"

#include <curl/curl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"

namespace engine {
namespace network {

namespace {

// The callback gets this text whenever no status code arrived, whatever curl's own reason was.
const char kConnectFailed[] = "connect failed";

// Read and written without a lock, so getInstance and destroyInstance must not run on two threads
// at once.
HttpClient* s_instance = nullptr;

// The client's own reference to a sent request; dropped on the main thread, where every other
// reference change of the request happens.
class RequestHold {
public:
    RequestHold() = default;
    explicit RequestHold(HttpRequest* request) : request_(request) {
        if (request_) request_->retain();
    }
    // The source is left null, so one retain is matched by one release however often the hold
    // moves.
    RequestHold(RequestHold&& other) noexcept : request_(std::exchange(other.request_, nullptr)) {}
    RequestHold& operator=(RequestHold&& other) noexcept {
        // Without this test a self-move would release the reference and leave the hold empty.
        if (this != &other) {
            drop();
            request_ = std::exchange(other.request_, nullptr);
        }
        return *this;
    }
    RequestHold(const RequestHold&) = delete;
    RequestHold& operator=(const RequestHold&) = delete;
    ~RequestHold() { drop(); }

    HttpRequest* get() const { return request_; }
    void drop() {
        // The pointer is cleared before release runs, so a second drop or the destructor finds
        // nothing to release.
        if (request_) std::exchange(request_, nullptr)->release();
    }

private:
    HttpRequest* request_ = nullptr;
};

// What the worker needs, copied at send time so it never touches the request object.
struct Task {
    // Travels with the task through queue and worker, keeping the request alive until deliver has
    // read its callback.
    RequestHold hold;
    std::string url;
    HttpRequest::Type type = HttpRequest::Type::Get;
    std::vector<std::string> headers;
    std::vector<char> body;
    // the request's own time-outs, when it set them
    std::optional<int> connectTimeout;
    std::optional<int> readTimeout;
};

// Starts out as a failure with code -1, so an early return from perform has only the error text to
// fill in.
struct Outcome {
    bool succeed = false;
    long code = -1;
    std::vector<char> data;
    std::string header;
    std::string error;
};

// The task stays with its outcome because deliver reaches the request through the task's hold.
struct Reply {
    Task task;
    Outcome outcome;
};

// Scheme only: hosts are build settings, and paths and queries carry codes and tokens.
std::string loggable(const std::string& url) {
    // An https URL gives "https request"; text without "://" gives "unknown request".
    std::size_t end = url.find("://");
    return (end == std::string::npos ? std::string("unknown") : url.substr(0, end)) + " request";
}

// True when some line of `headers` sets header `name` (case-insensitive).
bool hasHeader(const std::vector<std::string>& headers, const char* name) {
    const std::size_t n = std::char_traits<char>::length(name);
    for (const auto& line : headers) {
        // The length test comes first so that line[n] exists. With "Expect" (n = 6), "Expect:"
        // matches, while "Expected: x" has an 'e' at index 6 and is skipped. The ';' form is
        // curl's way to send a header with an empty value.
        if (line.size() < n + 1 || (line[n] != ':' && line[n] != ';')) continue;
        bool same = true;
        for (std::size_t i = 0; i < n && same; ++i)
            same = std::tolower(static_cast<unsigned char>(line[i])) ==
                   std::tolower(static_cast<unsigned char>(name[i]));
        if (same) return true;
    }
    return false;
}

using Clock = std::chrono::steady_clock;

// State of one transfer, shared with curl's callbacks on the worker.
struct Transfer {
    CURL* curl = nullptr;
    const std::atomic<bool>* stopping = nullptr;
    Outcome* out = nullptr;
    Clock::time_point start;
    Clock::time_point lastActivity;
    // The upload count seen last; progress treats only a change of it as activity.
    curl_off_t uploaded = 0;
    int readTimeout = 0;  // seconds; 0 or less: none
    // Lets perform tell a read time-out from a stop, since curl reports both as an abort by the
    // callback.
    bool timedOut = false;

    void touch() { lastActivity = Clock::now(); }
};

std::size_t writeBody(char* data, std::size_t size, std::size_t count, void* transfer) {
    auto* t = static_cast<Transfer*>(transfer);
    t->touch();
    // An exception must not unwind through curl's C code, so running out of memory is turned into
    // a short count.
    try {
        t->out->data.insert(t->out->data.end(), data, data + size * count);
    } catch (const std::bad_alloc&) {
        return 0;  // curl ends the transfer with a write error
    }
    return size * count;
}

std::size_t writeHeader(char* data, std::size_t size, std::size_t count, void* transfer) {
    auto* t = static_cast<Transfer*>(transfer);
    t->touch();
    const std::size_t n = size * count;
    // a new status line (after "100 Continue") starts the block of the final reply
    if (n >= 5 && std::equal(data, data + 5, "HTTP/")) t->out->header.clear();
    try {
        t->out->header.append(data, n);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return n;
}

// Called by curl at least about once a second; nonzero aborts the transfer.
int progress(void* transfer, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded) {
    auto* t = static_cast<Transfer*>(transfer);
    // Covers the phases where there is no open socket for stopAndJoin to shut down, such as the
    // name lookup.
    if (t->stopping->load()) return 1;
    if (uploaded != t->uploaded) {
        t->uploaded = uploaded;
        t->touch();
    }
    if (t->readTimeout <= 0) return 0;
    curl_off_t connectUs = 0;
    if (curl_easy_getinfo(t->curl, CURLINFO_CONNECT_TIME_T, &connectUs) != CURLE_OK || connectUs <= 0)
        return 0;  // still connecting: the connect time-out governs
    const auto connectedAt = t->start + std::chrono::microseconds(connectUs);
    // Quiet time runs from the later of the connect and the last activity, so a slow connect does
    // not use up the read time-out. With a limit of 10 s, a connection made at 8 s that then stays
    // silent ends at about 18 s, not at 10 s.
    const auto quietSince = std::max(connectedAt, t->lastActivity);
    if (Clock::now() - quietSince >= std::chrono::seconds(t->readTimeout)) {
        t->timedOut = true;
        return 1;
    }
    return 0;
}

}  // namespace

// The worker runs on this object's members, so stopAndJoin has to finish before the object is
// destroyed. owner_ is only handed on to callbacks.
struct HttpClient::Impl {
    explicit Impl(HttpClient* owner);

    void workerLoop();
    Outcome perform(const Task& task);
    // Main thread: hands the reply to the request's callback unless the client has ended.
    static void deliver(Reply& reply, const std::atomic<bool>& alive, HttpClient* client);
    void stopAndJoin();

    static curl_socket_t openSocket(void* impl, curlsocktype purpose, curl_sockaddr* address);
    static int closeSocket(void* impl, curl_socket_t fd);

    HttpClient* owner_;
    // Atomic because the setters can run while the worker reads. perform reads each value once at
    // its start, so a change leaves the running transfer as it is.
    std::atomic<int> connectTimeout_{kDefaultConnectTimeout};
    std::atomic<int> readTimeout_{kDefaultReadTimeout};

    // Guards queue_ and sockets_. stopping_ is also set under it, so neither the wait in
    // workerLoop nor openSocket can miss a stop.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Task> queue_;
    std::set<curl_socket_t> sockets_;  // the worker's open sockets, shut down to abort on stop
    std::atomic<bool> stopping_{false};

    // Set false when the client ends; replies already on the main-thread queue check it.
    std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
    std::thread worker_;
};

HttpClient::Impl::Impl(HttpClient* owner) : owner_(owner) {
    // curl's global setup must come before the first handle and is done once per process, even
    // when the client is destroyed and created again.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    // Started last, because the loop uses the mutex, queue and flags right away.
    worker_ = std::thread([this] { workerLoop(); });
}

void HttpClient::Impl::workerLoop() {
    for (;;) {
        Task task;
        {
            // The lock ends with this block, before perform runs: curl's socket callbacks take the
            // same mutex on this thread and would deadlock.
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // A stop wins over waiting tasks; they stay in the queue for stopAndJoin to release.
            if (stopping_) return;
            task = std::move(queue_.front());
            queue_.pop_front();
        }
        try {
            Outcome outcome = perform(task);
            auto reply = std::make_shared<Reply>(Reply{std::move(task), std::move(outcome)});
            // Runs on the main thread. The lambda is the reply's only owner, so the client's
            // reference to the request is dropped there, also when nothing is delivered.
            MainThreadQueue::instance().post([reply = std::move(reply), alive = alive_, client = owner_] {
                deliver(*reply, *alive, client);
            });
        } catch (const std::exception& e) {
            engine::log("HttpClient: reply to %s lost: %s", loggable(task.url).c_str(), e.what());
        }
    }
}

void HttpClient::Impl::deliver(Reply& reply, const std::atomic<bool>& alive, HttpClient* client) {
    HttpRequest* request = reply.task.hold.get();
    // The client may be gone by now, so its pointer is used only after the flag, which the posted
    // lambda keeps alive.
    if (alive.load() && request) {
        // a copy: the callback may replace itself
        HttpResponseCallback callback = request->getResponseCallback();
        if (callback) {
            // The response is released when this block ends, so a callback must not keep the bare
            // pointer for later.
            std::unique_ptr<HttpResponse, void (*)(HttpResponse*)> response(
                new HttpResponse(request), [](HttpResponse* r) { r->release(); });
            response->setSucceed(reply.outcome.succeed);
            response->setResponseCode(reply.outcome.code);
            response->setResponseData(std::move(reply.outcome.data));
            response->setResponseHeader(std::move(reply.outcome.header));
            response->setErrorBuffer(std::move(reply.outcome.error));
            callback(client, response.get());
        }
    }
    // Dropped here and not left to the lambda's destruction, whose moment is up to the queue.
    reply.task.hold.drop();
}

// Blocks the worker until the transfer ends. Each call has a fresh handle, so no option or
// connection carries over from the request before. succeed means that a complete reply came, not
// that its status was good: a 404 still succeeds with code 404.
Outcome HttpClient::Impl::perform(const Task& task) {
    Outcome out;
    CURL* curl = curl_easy_init();
    if (!curl) {
        out.error = kConnectFailed;
        engine::log("HttpClient: curl_easy_init failed for %s", loggable(task.url).c_str());
        return out;
    }
    // curl writes into this buffer while the handle lives, so it must stay in scope until
    // curl_easy_cleanup.
    char errorText[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_URL, task.url.c_str());
    // Keeps curl from using signals for its time-outs, which does not work in a program with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
#if CURL_AT_LEAST_VERSION(7, 85, 0)
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
#else
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    // A redirect is not followed; a 302 reaches the callback as code 302 with its headers.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);

    const int connectTimeout = task.connectTimeout.value_or(connectTimeout_.load());
    // Zero or less leaves curl's default connect time-out in force.
    if (connectTimeout > 0) curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(connectTimeout));
    Transfer transfer;
    transfer.curl = curl;
    transfer.stopping = &stopping_;
    transfer.out = &out;
    transfer.start = transfer.lastActivity = Clock::now();
    transfer.readTimeout = task.readTimeout.value_or(readTimeout_.load());

    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, writeHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, &Impl::openSocket);
    curl_easy_setopt(curl, CURLOPT_OPENSOCKETDATA, this);
    curl_easy_setopt(curl, CURLOPT_CLOSESOCKETFUNCTION, &Impl::closeSocket);
    curl_easy_setopt(curl, CURLOPT_CLOSESOCKETDATA, this);
    // curl leaves the progress callback off by default, and both the stop check and the read
    // time-out depend on it.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);

    // Post and Put send a body even when it is empty, Delete only when it has bytes, and data set
    // on a Get is ignored.
    const bool sendsBody = task.type == HttpRequest::Type::Post || task.type == HttpRequest::Type::Put ||
                           (task.type == HttpRequest::Type::Delete && !task.body.empty());
    switch (task.type) {
        case HttpRequest::Type::Get:
            curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
            break;
        case HttpRequest::Type::Post:
            break;
        case HttpRequest::Type::Put:
            // Replaces only the method word; the body itself goes out through the POST options
            // below.
            curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "PUT");
            break;
        case HttpRequest::Type::Delete:
            curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "DELETE");
            break;
    }
    if (sendsBody) {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // The explicit size lets the body contain zero bytes. curl does not copy the data, so task
        // must outlive the transfer.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(task.body.size()));
        // An empty vector may give a null pointer, which would make curl ask a read callback for
        // the body.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, task.body.empty() ? "" : task.body.data());
    }

    curl_slist* headerList = nullptr;
    bool headersOk = true;
    auto addHeader = [&](const char* line) {
        // On failure curl returns null and the old list stays valid, so it is kept for freeing and
        // the flag stops a send with headers missing.
        curl_slist* next = curl_slist_append(headerList, line);
        if (next)
            headerList = next;
        else
            headersOk = false;
    };
    for (const auto& line : task.headers) addHeader(line.c_str());
    // Send only the headers the caller gave: no form content type, no 100-continue round trip.
    if (sendsBody && !hasHeader(task.headers, "Content-Type")) addHeader("Content-Type:");
    // A name with nothing after the colon tells curl to leave out its own header of that name.
    if (sendsBody && !hasHeader(task.headers, "Expect")) addHeader("Expect:");
    if (headerList) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headerList);

    CURLcode rc = headersOk ? curl_easy_perform(curl) : CURLE_OUT_OF_MEMORY;
    long code = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    // Both are needed: a status can arrive before the transfer breaks off, and then rc holds the
    // error.
    if (rc == CURLE_OK && code > 0) {
        out.succeed = true;
        out.code = code;
    } else {
        // The read time-out comes first because curl would only report an aborted callback; next
        // comes curl's detailed text, then its general one.
        const std::string detail = transfer.timedOut
                                       ? "read timed out after " + std::to_string(transfer.readTimeout) + " s"
                                   : errorText[0] ? errorText
                                                  : curl_easy_strerror(rc);
        out.succeed = false;
        // A cut-off body is not passed on, while headers that already arrived stay in the outcome.
        out.data.clear();
        if (code > 0) {
            // a status came but the reply broke off: not a usable reply
            out.code = code;
            out.error = detail;
        } else {
            out.code = -1;
            out.error = kConnectFailed;
        }
        // curl's own text names the host; the log gets the generic one
        engine::log("HttpClient: %s failed: %s", loggable(task.url).c_str(),
                    transfer.timedOut ? detail.c_str() : curl_easy_strerror(rc));
    }
    // Cleanup may close the connection through closeSocket, so it runs while this object exists
    // and without the mutex held. The header list is freed only once the handle no longer refers
    // to it.
    curl_easy_cleanup(curl);
    curl_slist_free_all(headerList);
    return out;
}

curl_socket_t HttpClient::Impl::openSocket(void* impl, curlsocktype, curl_sockaddr* address) {
    auto* self = static_cast<Impl*>(impl);
    // Test and insert share one lock, so a socket is either in the set when a stop walks it or is
    // never opened.
    std::lock_guard<std::mutex> lock(self->mutex_);
    if (self->stopping_) return CURL_SOCKET_BAD;
    curl_socket_t fd = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    if (fd != CURL_SOCKET_BAD) self->sockets_.insert(fd);
    return fd;
}

int HttpClient::Impl::closeSocket(void* impl, curl_socket_t fd) {
    auto* self = static_cast<Impl*>(impl);
    std::lock_guard<std::mutex> lock(self->mutex_);
    // Forgotten before it is closed, under the lock: the system may reuse the number at once, and
    // a stop must not shut down someone else's descriptor.
    self->sockets_.erase(fd);
    return ::close(fd);
}

void HttpClient::Impl::stopAndJoin() {
    alive_->store(false);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the mutex so that the worker cannot test the flag, miss the notification and
        // then sleep for good.
        stopping_ = true;
        // wakes a transfer blocked on the network at once; curl still closes the descriptors
        for (curl_socket_t fd : sockets_) ::shutdown(fd, SHUT_RDWR);
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    // Outlives the lock below, so the requests are released without the mutex held.
    std::deque<Task> dropped;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        dropped.swap(queue_);
    }
    // releases the client's references to the requests that never ran
}

HttpClient::HttpClient() : impl_(new Impl(this)) {}

HttpClient::~HttpClient() {
    // Waits for the worker to end, since it still uses impl_ until then.
    impl_->stopAndJoin();
}

// Returns null when the client cannot be set up, for instance when no thread can be started; the
// next call tries again.
HttpClient* HttpClient::getInstance() {
    if (!s_instance) {
        try {
            s_instance = new HttpClient();
        } catch (const std::exception& e) {
            engine::log("HttpClient: cannot start: %s", e.what());
            s_instance = nullptr;
        }
    }
    return s_instance;
}

void HttpClient::destroyInstance() {
    // The pointer is cleared before the destructor runs, so getInstance cannot return a client
    // that is being torn down.
    delete std::exchange(s_instance, nullptr);
}

void HttpClient::send(HttpRequest* request) {
    if (!request) return;
    try {
        // Later changes to the URL, headers or body do not reach this transfer. The callback is
        // not copied; deliver reads it from the request when the reply arrives.
        Task task{RequestHold(request), request->getUrl(), request->getRequestType(), request->getHeaders(),
                  std::vector<char>(request->getRequestData(),
                                    request->getRequestData() + request->getRequestDataSize()),
                  std::nullopt, std::nullopt};
        // An empty optional makes perform fall back on the client's own time-out.
        if (request->hasTimeoutForConnect()) task.connectTimeout = request->getTimeoutForConnect();
        if (request->hasTimeoutForRead()) task.readTimeout = request->getTimeoutForRead();
        {
            std::lock_guard<std::mutex> lock(impl_->mutex_);
            // Leaving here destroys the task, whose hold gives the reference back.
            if (impl_->stopping_) return;
            impl_->queue_.push_back(std::move(task));
        }
        impl_->wake_.notify_one();
    } catch (const std::exception& e) {
        engine::log("HttpClient: cannot queue %s: %s", loggable(request->getUrl()).c_str(), e.what());
    }
}

void HttpClient::setTimeoutForConnect(int seconds) {
    impl_->connectTimeout_ = seconds;
}
int HttpClient::getTimeoutForConnect() const {
    return impl_->connectTimeout_;
}
// Zero or less lets a connected transfer stay quiet without limit.
void HttpClient::setTimeoutForRead(int seconds) {
    impl_->readTimeout_ = seconds;
}
int HttpClient::getTimeoutForRead() const {
    return impl_->readTimeout_;
}

}  // namespace network
}  // namespace engine
