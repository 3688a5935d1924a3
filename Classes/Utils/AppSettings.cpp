/*
 * Fills one process-wide set of hosts from the build settings. The constructor and later resets
 * share resetToDefaults, so a host left out there would start empty and keep its override through
 * a reset.
 */
#include "Utils/AppSettings.h"

#include <gorble/BuildSettings.h>

AppSettings* AppSettings::getInstance() {
    static AppSettings* instance = new AppSettings();  // lives for the whole run
    return instance;
}

AppSettings::AppSettings() {
    resetToDefaults();
}

void AppSettings::resetToDefaults() {
    storageHost_ = gorble::build::kStorageHost;
    storageHostCn_ = gorble::build::kStorageHostCn;
    timeHost_ = gorble::build::kTimeHost;
    dataMigrationHost_ = gorble::build::kDataMigrationHost;
    s3Endpoint_ = gorble::build::kS3Endpoint;
    spanletHost_ = gorble::build::kSpanletHost;
    infeedAdHost_ = gorble::build::kInfeedAdHost;
    houseAdHost_ = gorble::build::kHouseAdHost;
}
