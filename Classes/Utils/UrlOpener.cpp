/*
 * Opens a link only when it passes a short list of accepted forms. openURL runs isOpenable first,
 * which looks for each scheme through schemePrefix. A link that passes goes to the device whole
 * and unchanged, while a refused one is cut by withoutQuery, logged and answered with false.
 */
#include "Utils/UrlOpener.h"

#include <cctype>

#include "engine/base/Log.h"
#include "engine/device/Device.h"

namespace {

// The scheme's length when the URL starts with scheme + "://" (ASCII case ignored), else 0.
std::size_t schemePrefix(const std::string& url, const char* scheme) {
    std::size_t i = 0;
    for (; scheme[i] != '\0'; ++i) {
        if (i >= url.size() || std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return 0;
    }
    return url.compare(i, 3, "://") == 0 ? i + 3 : 0;
}

}  // namespace

bool UrlOpener::isOpenable(const std::string& url) {
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7f) return false;
    }
    std::size_t rest = schemePrefix(url, "https");
    if (rest == 0) rest = schemePrefix(url, "http");
    if (rest != 0) {
        // a host must follow: not an empty authority, path, query or fragment
        return rest < url.size() && url[rest] != '/' && url[rest] != '?' && url[rest] != '#';
    }
    rest = schemePrefix(url, "market");
    return rest != 0 && rest < url.size();
}

std::string UrlOpener::withoutQuery(const std::string& url) {
    return url.substr(0, url.find_first_of("?#"));
}

bool UrlOpener::openURL(const std::string& url) {
    if (!isOpenable(url)) {
        engine::androidLog(engine::LogPriority::Warn, "gorble", "[UrlOpener::openURL] refused \"%s\"",
                           withoutQuery(url).c_str());
        return false;
    }
    return engine::Device::openURL(url);
}
