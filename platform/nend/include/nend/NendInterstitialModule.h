#pragma once

#include <string>

// Full-screen interstitials.
class NendInterstitialModule {
public:
    // Loads the placement's interstitial for a later show; it replaces the one loaded before.
    static void createNADInterstitial(const std::string& apiKey, const std::string& spotId);
    // Shows the interstitial loaded last; without one nothing is shown. No result.
    static void showNADInterstitialView();
};
