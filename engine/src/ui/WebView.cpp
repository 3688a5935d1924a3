/*
 * Tracks page loads as a small state machine: a load stores url_, sets loading_ and queues a
 * main-thread call that later reports success or failure. generation_ ties each queued call to its
 * load, so a stopped or replaced load reports nothing. URLs whose scheme equals scheme_ go to
 * jsCallback_ instead and start no load.
 */
#include "engine/ui/WebView.h"

#include <memory>

#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"

namespace engine::ui {

WebView::~WebView() = default;

std::string WebView::schemeOf(const std::string& url) {
    auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return "";
    std::string s = url.substr(0, colon);
    for (auto& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (!ok) return "";
    }
    return s;
}

void WebView::loadURL(const std::string& url) {
    // The callbacks below may drop the last outside reference while members are still needed, so
    // each return path has its own release.
    retain();
    std::string scheme = schemeOf(url);
    if (!scheme_.empty() && scheme == scheme_) {
        auto cb = jsCallback_;
        if (cb) cb(this, url);
        release();
        return;
    }
    auto should = shouldStart_;
    // A refusal comes before any state changes, so a load already under way carries on.
    if (should && !should(this, url)) {
        release();
        return;
    }
    url_ = url;
    loading_ = true;
    finishLater(url, ++generation_);
    release();
}

void WebView::loadHTMLString(const std::string&, const std::string& baseUrl) {
    url_ = baseUrl;
    loading_ = true;
    finishLater(baseUrl.empty() ? "about:blank" : baseUrl, ++generation_);
}

void WebView::reload() {
    // Goes through loadURL, so shouldStart_ is asked again.
    if (!url_.empty()) loadURL(url_);
}

void WebView::stopLoading() {
    loading_ = false;
    // Makes the queued report stale even if a new load sets loading_ again before it runs.
    ++generation_;
}

void WebView::finishLater(const std::string& url, unsigned long long generation) {
    // Alive until the result is reported, or until the queued call is dropped unrun.
    retain();
    // Copies of the queued function share this one reference, and release runs once, when the last
    // copy is destroyed.
    std::shared_ptr<WebView> hold(this, [](WebView* w) { w->release(); });
    Director::getInstance()->getScheduler()->performFunctionInMainThread([hold, url, generation] {
        WebView* self = hold.get();
        self->report(url, generation);
    });
}

void WebView::report(const std::string& url, unsigned long long generation) {
    if (generation != generation_ || !loading_) return;  // stopped or replaced by a newer load
    loading_ = false;
    std::string scheme = schemeOf(url);
    // Without a resolver_ the scheme alone decides the outcome.
    bool ok = resolver_ ? resolver_(url)
                        : (scheme == "http" || scheme == "https" || scheme == "file" || scheme == "about");
    auto cb = ok ? didFinish_ : didFail_;
    if (cb) cb(this, url);
}

}  // namespace engine::ui
