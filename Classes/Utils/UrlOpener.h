#pragma once

#include <string>

// The one way the game opens a link in the browser or the store. Links come from downloaded
// data (master rows, catalogues, ad replies) and may have been changed on the way, so only
// http, https and market URLs with something after the scheme are opened. Main thread only.
class UrlOpener {
public:
    // Opens the URL through the platform; false (nothing opened, the refusal logged without
    // the URL's query) for any other URL.
    static bool openURL(const std::string& url);
    // "http://" or "https://" with a host, or "market://" with more after it; the scheme in
    // any case; no blanks or control characters anywhere.
    static bool isOpenable(const std::string& url);
    // The URL cut before its query or fragment, for logs.
    static std::string withoutQuery(const std::string& url);
};
