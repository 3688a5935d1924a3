#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Widget.h"

namespace engine::ui {

// Stand-in of a platform web view. Nothing is fetched: loadURL asks the should-start callback,
// then reports finished (or failed) at the next tick, as decided by the page resolver (by
// default every http/https/file URL loads). A URL whose scheme is the JavaScript interface
// scheme is never loaded: it goes to the JavaScript callback at once. Scripts given to
// evaluateJS are recorded.
class WebView : public Widget {
public:
    using UrlCallback = std::function<void(WebView* sender, const std::string& url)>;
    using ShouldStartCallback = std::function<bool(WebView* sender, const std::string& url)>;
    // True when the page at the URL loads.
    using PageResolver = std::function<bool(const std::string& url)>;

    ENGINE_CREATE_FUNC(WebView)
    ~WebView() override;

    void loadURL(const std::string& url);
    void loadHTMLString(const std::string& html, const std::string& baseUrl = "");
    void stopLoading();
    void reload();
    const std::string& getURL() const { return url_; }
    bool isLoading() const { return loading_; }

    // Scheme without "://", e.g. "market"; empty: none.
    void setJavascriptInterfaceScheme(const std::string& scheme) { scheme_ = scheme; }
    const std::string& getJavascriptInterfaceScheme() const { return scheme_; }
    void evaluateJS(const std::string& script) { scripts_.push_back(script); }
    const std::vector<std::string>& getEvaluatedScripts() const { return scripts_; }

    void setOnShouldStartLoading(ShouldStartCallback cb) { shouldStart_ = std::move(cb); }
    void setOnDidFinishLoading(UrlCallback cb) { didFinish_ = std::move(cb); }
    void setOnDidFailLoading(UrlCallback cb) { didFail_ = std::move(cb); }
    void setOnJSCallback(UrlCallback cb) { jsCallback_ = std::move(cb); }
    void setPageResolver(PageResolver resolver) { resolver_ = std::move(resolver); }
    void setScalesPageToFit(bool on) { scalesPageToFit_ = on; }
    bool getScalesPageToFit() const { return scalesPageToFit_; }

    // What a tap on a link in the page would do: interception or a load.
    void simulateNavigation(const std::string& url) { loadURL(url); }

private:
    static std::string schemeOf(const std::string& url);
    void finishLater(const std::string& url, unsigned long long generation);
    void report(const std::string& url, unsigned long long generation);

    std::string url_;
    std::string scheme_;
    std::vector<std::string> scripts_;
    ShouldStartCallback shouldStart_;
    UrlCallback didFinish_, didFail_, jsCallback_;
    PageResolver resolver_;
    bool loading_ = false;
    bool scalesPageToFit_ = false;
    unsigned long long generation_ = 0;  // a newer load or a stop drops older results
};

}  // namespace engine::ui
