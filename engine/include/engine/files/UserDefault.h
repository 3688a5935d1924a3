#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace engine {

// Small persistent key-value store (integers, doubles, strings, bools) kept in one JSON file.
// Sets change the store in memory; flush() writes the whole store to its file atomically
// (temporary file, then rename), so a crash mid-write leaves the previous file intact.
// A missing file reads as empty; a file that does not parse reads as empty too, and is moved
// aside to "<file>.broken" so the next flush does not silently destroy it.
// Reading a key stored with another type gives the default (integers and doubles convert).
// Safe from any thread; nothing throws.
class UserDefault {
public:
    // The shared store, file "UserDefault.json" in the writable path at the time of first use.
    static UserDefault* getInstance();
    // Drops the shared store (unflushed changes are lost); the next getInstance() reloads.
    static void destroyInstance();

    // A store backed by `filePath`, loaded at once.
    explicit UserDefault(std::string filePath);

    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0) const;
    std::string getStringForKey(const std::string& key,
                                const std::string& defaultValue = std::string()) const;
    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;

    void setIntegerForKey(const std::string& key, int value);
    // A NaN or infinite value is not stored (JSON has no form for it); logged.
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);
    void setBoolForKey(const std::string& key, bool value);

    bool hasKey(const std::string& key) const;
    void deleteValueForKey(const std::string& key);

    // True when the file was written (or nothing had changed since the last flush).
    bool flush();

    const std::string& getFilePath() const { return filePath_; }

private:
    struct Value;
    void load();

    std::string filePath_;
    mutable std::mutex mutex_;
    std::map<std::string, std::shared_ptr<Value>> values_;
    bool dirty_ = false;
};

}  // namespace engine
