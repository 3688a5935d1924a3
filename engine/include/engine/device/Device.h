#pragma once

#include <string>
#include <vector>

namespace engine {

// Device language. The integer codes are fixed: code that stores or compares them relies on
// Chinese = 1 and Japanese = 9.
enum class LanguageType : int {
    English = 0,
    Chinese = 1,
    Korean = 2,
    French = 3,
    German = 4,
    Spanish = 5,
    Italian = 6,
    Russian = 7,
    Portuguese = 8,
    Japanese = 9,
    Arabic = 10,
    Thai = 11,
    Indonesian = 12,
    Vietnamese = 13,
};

// Device services the game asks of the platform. Headless: opened URLs are recorded, and the
// language is whatever the host or a test set (English until then). Safe from any thread.
class Device {
public:
    // Records the URL (an empty one too); returns true, as a device with a browser would.
    static bool openURL(const std::string& url);
    // Oldest first; at most kUrlHistorySize kept.
    static std::vector<std::string> getOpenedURLs();
    // "" when none was opened.
    static std::string getLastOpenedURL();
    static void clearOpenedURLs();
    static constexpr std::size_t kUrlHistorySize = 64;

    static LanguageType getCurrentLanguage();
    static void setCurrentLanguage(LanguageType language);
    // ISO 639-1 code of the current language: "en", "zh", "ja", ...
    static std::string getCurrentLanguageCode();
    // Language of a locale or language code ("ja", "ja_JP.UTF-8", "zh-Hans-CN", "C");
    // English when unknown.
    static LanguageType languageFromLocale(const std::string& locale);
    static std::string languageCode(LanguageType language);
};

}  // namespace engine
