#pragma once

#include <string>

// Every host URL the game talks to, in one place. Each starts as its build setting; tests point
// them at loopback servers. Other code reads hosts only through here. Main thread only.
// Hosts are full base URLs (scheme, host, port) without a trailing "/".
class AppSettings {
public:
    static AppSettings* getInstance();

    // Every host back to its build setting.
    void resetToDefaults();

    const std::string& getStorageHost() const { return storageHost_; }
    void setStorageHost(const std::string& url) { storageHost_ = url; }
    // Master data on Chinese devices.
    const std::string& getStorageHostCn() const { return storageHostCn_; }
    void setStorageHostCn(const std::string& url) { storageHostCn_ = url; }
    const std::string& getTimeHost() const { return timeHost_; }
    void setTimeHost(const std::string& url) { timeHost_ = url; }
    // The data-transfer service; also the time host on Chinese devices.
    const std::string& getDataMigrationHost() const { return dataMigrationHost_; }
    void setDataMigrationHost(const std::string& url) { dataMigrationHost_ = url; }
    // Ends in "/".
    const std::string& getS3Endpoint() const { return s3Endpoint_; }
    void setS3Endpoint(const std::string& url) { s3Endpoint_ = url; }
    const std::string& getSpanletHost() const { return spanletHost_; }
    void setSpanletHost(const std::string& url) { spanletHost_ = url; }
    const std::string& getInfeedAdHost() const { return infeedAdHost_; }
    void setInfeedAdHost(const std::string& url) { infeedAdHost_ = url; }
    const std::string& getHouseAdHost() const { return houseAdHost_; }
    void setHouseAdHost(const std::string& url) { houseAdHost_ = url; }

private:
    AppSettings();

    std::string storageHost_;
    std::string storageHostCn_;
    std::string timeHost_;
    std::string dataMigrationHost_;
    std::string s3Endpoint_;
    std::string spanletHost_;
    std::string infeedAdHost_;
    std::string houseAdHost_;
};
