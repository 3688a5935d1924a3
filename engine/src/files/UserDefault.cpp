/*
 * Stores settings by key in a JSON file. The constructor loads the file into values_, getters and
 * setters work on that map under mutex_, and flush() writes it back when dirty_ is set. Setters
 * change memory only, so a value reaches the disk through flush(). A getter returns the caller's
 * default when the key is missing or its value has an unsuitable type.
 */
#include "engine/files/UserDefault.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include <picojson.h>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

namespace engine {

struct UserDefault::Value {
    picojson::value json;
};

namespace {

std::mutex& instanceMutex() {
    static std::mutex m;
    return m;
}
std::unique_ptr<UserDefault>& instanceSlot() {
    // The slot itself is not destroyed at exit, so the store is deleted only by destroyInstance().
    static std::unique_ptr<UserDefault>* slot = new std::unique_ptr<UserDefault>();
    return *slot;
}

bool writeAll(int fd, const std::string& text) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        // write() may take only part of the text: if 6 of 10 bytes go out, p moves on by 6 and 4
        // are left. EINTR means a signal interrupted the call, so it is repeated.
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

UserDefault* UserDefault::getInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex());
    auto& slot = instanceSlot();
    // The path is fixed here; a later setWritablePath() has no effect on a store that already
    // exists.
    if (!slot) slot.reset(new UserDefault(FileUtils::getInstance()->getWritablePath() + "UserDefault.json"));
    return slot.get();
}

// Pointers from getInstance() are invalid afterwards; the next call creates a store and loads the
// file again.
void UserDefault::destroyInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex());
    instanceSlot().reset();
}

UserDefault::UserDefault(std::string filePath) : filePath_(std::move(filePath)) {
    load();
}

void UserDefault::load() {
    std::FILE* f = std::fopen(filePath_.c_str(), "rb");
    if (!f) return;  // no store yet
    std::string text;
    char buf[8192];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    std::fclose(f);

    picojson::value root;
    std::string err;
    err = parseJson(root, text);
    if (!err.empty() || !root.is<picojson::object>()) {
        std::string aside = filePath_ + ".broken";
        // Moving the bad file aside keeps the next flush() from overwriting it.
        std::rename(filePath_.c_str(), aside.c_str());
        log("UserDefault: unreadable store \"%s\" moved to \"%s\"; starting empty", filePath_.c_str(),
            aside.c_str());
        return;
    }
    for (const auto& [key, v] : root.get<picojson::object>())
        values_[key] = std::make_shared<Value>(Value{v});
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const picojson::value& v = it->second->json;
    // Integers are tested first because picojson also accepts them as double. A number outside the
    // int range gives the default, not a cut-off value.
    if (v.is<int64_t>()) {
        int64_t i = v.get<int64_t>();
        if (i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max())
            return static_cast<int>(i);
        return defaultValue;
    }
    if (v.is<double>()) {
        double d = v.get<double>();
        // Fractions are cut off: 3.9 gives 3. The range check comes first because casting an
        // out-of-range double to int is undefined.
        if (d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max())
            return static_cast<int>(d);
    }
    return defaultValue;
}

double UserDefault::getDoubleForKey(const std::string& key, double defaultValue) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const picojson::value& v = it->second->json;
    if (v.is<int64_t>()) return static_cast<double>(v.get<int64_t>());
    if (v.is<double>()) return v.get<double>();
    return defaultValue;
}

// Does not convert: a number stored under the key gives the default.
std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end() || !it->second->json.is<std::string>()) return defaultValue;
    return it->second->json.get<std::string>();
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end() || !it->second->json.is<bool>()) return defaultValue;
    return it->second->json.get<bool>();
}

void UserDefault::setIntegerForKey(const std::string& key, int value) {
    std::lock_guard<std::mutex> lock(mutex_);
    values_[key] = std::make_shared<Value>(Value{picojson::value(static_cast<int64_t>(value))});
    dirty_ = true;
}

void UserDefault::setDoubleForKey(const std::string& key, double value) {
    // JSON has no form for NaN or infinity; turning them away here keeps flush() able to encode
    // the store. The old value stays.
    if (!std::isfinite(value)) {
        log("UserDefault: value for \"%s\" is not finite; not stored", key.c_str());
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    values_[key] = std::make_shared<Value>(Value{picojson::value(value)});
    dirty_ = true;
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    std::lock_guard<std::mutex> lock(mutex_);
    values_[key] = std::make_shared<Value>(Value{picojson::value(value)});
    dirty_ = true;
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    std::lock_guard<std::mutex> lock(mutex_);
    values_[key] = std::make_shared<Value>(Value{picojson::value(value)});
    dirty_ = true;
}

bool UserDefault::hasKey(const std::string& key) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return values_.count(key) != 0;
}

void UserDefault::deleteValueForKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Deleting a missing key causes no write.
    if (values_.erase(key)) dirty_ = true;
}

// Holds mutex_ through the disk work, so other calls wait. On failure dirty_ stays set and the
// next call tries again.
bool UserDefault::flush() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!dirty_) return true;
    picojson::object obj;
    for (const auto& [key, v] : values_) obj[key] = v->json;
    std::string text;
    try {
        text = picojson::value(obj).serialize();
    } catch (...) {  // only non-finite numbers throw, and those are never stored
        log("UserDefault: cannot encode the store");
        return false;
    }

    // The text goes to a temporary file in the same folder and is renamed over the store, so a
    // failed write leaves the old store whole.
    std::string tmp = filePath_ + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // fsync() comes before the rename so that the store's name does not point to data still
    // unwritten after a crash.
    bool ok = fd >= 0 && writeAll(fd, text) && ::fsync(fd) == 0;
    if (fd >= 0 && ::close(fd) != 0) ok = false;
    if (ok) ok = std::rename(tmp.c_str(), filePath_.c_str()) == 0;
    if (!ok) {
        log("UserDefault: cannot write \"%s\": %s", filePath_.c_str(), std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    dirty_ = false;
    return true;
}

}  // namespace engine
