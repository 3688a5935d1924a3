/*
 * Records the URLs the program asked to open, holds the current language and converts between
 * languages, codes and locale names. openURL() logs the URL and adds it to a bounded history that
 * the other URL methods read or clear under its mutex. The language is a single atomic, so it
 * needs no lock.
 */
#include "engine/device/Device.h"

#include <atomic>
#include <cctype>
#include <deque>
#include <mutex>

#include "engine/base/Log.h"

namespace engine {
namespace {

struct UrlHistory {
    std::mutex mutex;
    std::deque<std::string> urls;
};

// The heap object is not deleted, so it stays usable while other statics are destroyed.
UrlHistory& urlHistory() {
    static UrlHistory* h = new UrlHistory();
    return *h;
}

std::atomic<int>& currentLanguage() {
    static std::atomic<int> language{static_cast<int>(LanguageType::English)};
    return language;
}

struct LanguageCode {
    LanguageType language;
    const char* code;
};
// Serves both directions: languageCode() and languageFromLocale() search it, and both fall back to
// English when nothing matches.
constexpr LanguageCode kCodes[] = {
    {LanguageType::English, "en"},    {LanguageType::Chinese, "zh"},    {LanguageType::Korean, "ko"},
    {LanguageType::French, "fr"},     {LanguageType::German, "de"},     {LanguageType::Spanish, "es"},
    {LanguageType::Italian, "it"},    {LanguageType::Russian, "ru"},    {LanguageType::Portuguese, "pt"},
    {LanguageType::Japanese, "ja"},   {LanguageType::Arabic, "ar"},     {LanguageType::Thai, "th"},
    {LanguageType::Indonesian, "id"}, {LanguageType::Vietnamese, "vi"},
};

}  // namespace

bool Device::openURL(const std::string& url) {
    log("Device: open URL \"%s\"", url.c_str());
    UrlHistory& h = urlHistory();
    std::lock_guard<std::mutex> lock(h.mutex);
    h.urls.push_back(url);
    while (h.urls.size() > kUrlHistorySize) h.urls.pop_front();
    return true;
}

std::vector<std::string> Device::getOpenedURLs() {
    UrlHistory& h = urlHistory();
    std::lock_guard<std::mutex> lock(h.mutex);
    return std::vector<std::string>(h.urls.begin(), h.urls.end());
}

std::string Device::getLastOpenedURL() {
    UrlHistory& h = urlHistory();
    std::lock_guard<std::mutex> lock(h.mutex);
    return h.urls.empty() ? std::string() : h.urls.back();
}

void Device::clearOpenedURLs() {
    UrlHistory& h = urlHistory();
    std::lock_guard<std::mutex> lock(h.mutex);
    h.urls.clear();
}

LanguageType Device::getCurrentLanguage() {
    return static_cast<LanguageType>(currentLanguage().load());
}

void Device::setCurrentLanguage(LanguageType language) {
    currentLanguage().store(static_cast<int>(language));
}

std::string Device::getCurrentLanguageCode() {
    return languageCode(getCurrentLanguage());
}

std::string Device::languageCode(LanguageType language) {
    for (const auto& c : kCodes)
        if (c.language == language) return c.code;
    return "en";
}

// Takes the leading letters in lower case and needs an exact match: "pt_BR" gives "pt" and
// Portuguese, while "eng" or an empty locale gives English.
LanguageType Device::languageFromLocale(const std::string& locale) {
    std::string code;
    for (char ch : locale) {
        // The cast is needed because isalpha() is undefined for negative char values other than
        // EOF.
        if (!std::isalpha(static_cast<unsigned char>(ch))) break;
        code.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
    }
    for (const auto& c : kCodes)
        if (code == c.code) return c.language;
    return LanguageType::English;
}

}  // namespace engine
