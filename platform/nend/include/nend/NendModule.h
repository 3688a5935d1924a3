#pragma once

#include <string>

// The bottom banner.
class NendModule {
public:
    // Creates the banner of the placement once; later calls for the same spot do nothing.
    // Nothing is reported back.
    static void createNADViewBottom(const std::string& apiKey, const std::string& spotId, bool adjustSize);
};
