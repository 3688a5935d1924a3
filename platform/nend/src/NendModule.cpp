/*
 * Creates a banner by adding its spot to a shared set. The checks run in order, so a spot already
 * present records "exists" even while banners are told to fail, and a malformed one "invalid".
 */
#include "nend/NendModule.h"

#include "nend/NendStandin.h"

void NendModule::createNADViewBottom(const std::string& apiKey, const std::string& spotId, bool adjustSize) {
    std::string outcome;
    if (!NendStandin::isValidApiKey(apiKey) || !NendStandin::isValidSpotId(spotId))
        outcome = "invalid";
    else if (NendStandin::hasBanner(spotId))
        outcome = "exists";
    else if (NendStandin::isFailing(NendStandin::Feature::Banner))
        outcome = "failed";
    else {
        NendStandin::addBanner(spotId);
        outcome = "shown";
    }
    NendStandin::record("createNADViewBottom|" + spotId + "|" + (adjustSize ? "true" : "false") + "|" +
                        outcome);
}
