/*
 * Stands in for the full-screen ad: a load only remembers the spot, and a show counts one display
 * if a spot is remembered, each call leaving one record.
 */
#include "nend/NendInterstitialModule.h"

#include "nend/NendStandin.h"

void NendInterstitialModule::createNADInterstitial(const std::string& apiKey, const std::string& spotId) {
    std::string outcome = "loaded";
    if (!NendStandin::isValidApiKey(apiKey) || !NendStandin::isValidSpotId(spotId))
        outcome = "invalid";
    else if (NendStandin::isFailing(NendStandin::Feature::Interstitial))
        outcome = "failed";
    else
        NendStandin::setLoadedInterstitial(spotId);
    // The spot remembered earlier stays when the outcome is invalid or failed, so the next show
    // still uses it.
    NendStandin::record("createNADInterstitial|" + spotId + "|" + outcome);
}

void NendInterstitialModule::showNADInterstitialView() {
    const std::string spot = NendStandin::loadedInterstitialSpot();
    if (!spot.empty()) NendStandin::countInterstitialShow();
    NendStandin::record("showNADInterstitialView|" + (spot.empty() ? std::string("none") : spot));
}
