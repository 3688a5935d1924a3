#pragma once

#include <string>
#include <vector>

// Scripting and inspection of the module stand-in, for tests and the headless host. Every
// call of the module is recorded as "name|arg|arg" (spot ids and flags; API keys are never
// written anywhere). Main thread only.
class NendStandin {
public:
    enum class Feature { Banner, Interstitial, NativeAd, Render };

    static constexpr int kResultSuccess = 200;
    static constexpr int kResultNoAd = 204;        // told to fail
    static constexpr int kResultBadRequest = 400;  // key or spot id malformed

    // No records, nothing failing, no banner, no interstitial, the default ad.
    static void reset();
    static void setFailing(Feature feature, bool failing);
    static bool isFailing(Feature feature);

    // What the next loaded native ad holds.
    static void setNextAdText(const std::string& longText);
    static const std::string& nextAdText();

    static std::vector<std::string> recordedCalls();
    static void clearRecorded();
    // Newest record that starts with "name" (exactly or followed by '|'); "" when none.
    static std::string lastCall(const std::string& name);
    static int countCalls(const std::string& name);

    static bool hasBanner(const std::string& spotId);
    // Spot of the interstitial loaded last; "" when none.
    static std::string loadedInterstitialSpot();
    static int interstitialShowCount();

    // 40 lower-case hexadecimal digits.
    static bool isValidApiKey(const std::string& apiKey);
    // 6 decimal digits.
    static bool isValidSpotId(const std::string& spotId);

    // Used by the module's classes.
    static void record(const std::string& entry);
    static void addBanner(const std::string& spotId);
    static void setLoadedInterstitial(const std::string& spotId);
    static void countInterstitialShow();
};
