/*
 * Stores log lines in a bounded in-memory history, optionally echoes them to stderr and hands each
 * one to an observer. The printf-style helpers all build their text with formatV and then go
 * through Log::write, where one mutex guards the history and the settings.
 */
#include "engine/base/Log.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

Log& Log::instance() {
    static Log* log = new Log();  // never destroyed: may be used from static destructors
    return *log;
}

Log::Log() {
    // Unset, empty or any value starting with '0' leaves the echo as it is; "1" turns it off.
    if (const char* quiet = std::getenv("ENGINE_LOG_QUIET"); quiet && *quiet && *quiet != '0') echo_ = false;
}

void Log::write(LogPriority priority, const std::string& tag, const std::string& text) {
    std::function<void(const LogLine&)> observer;
    LogLine line{priority, tag, text};
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (echo_)
            std::fprintf(stderr, "[%s/%d] %s\n", tag.c_str(), static_cast<int>(priority), text.c_str());
        // A full history loses its older half in one go, so the costly shift at the front is rare:
        // with capacity 4 and 4 lines stored, 2 are dropped and 3 remain after the push.
        if (lines_.size() >= capacity_ && !lines_.empty())
            lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(lines_.size() / 2));
        lines_.push_back(line);
        observer = observer_;
    }
    // Called on a copy after the lock is gone, so the observer may itself log or replace the
    // observer.
    if (observer) observer(line);
}

std::vector<LogLine> Log::lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
}

bool Log::contains(const std::string& needle) const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& l : lines_)
        if (l.text.find(needle) != std::string::npos) return true;
    return false;
}

void Log::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.clear();
}

void Log::setEchoToStderr(bool echo) {
    std::lock_guard<std::mutex> lock(mutex_);
    echo_ = echo;
}

void Log::setCapacity(std::size_t lines) {
    std::lock_guard<std::mutex> lock(mutex_);
    capacity_ = lines ? lines : 1;
}

void Log::setObserver(std::function<void(const LogLine&)> observer) {
    std::lock_guard<std::mutex> lock(mutex_);
    observer_ = std::move(observer);
}

std::string formatV(const char* format, va_list args) {
    va_list copy;
    // The measuring pass uses up the list it is given, so it works on a copy and args stays fresh
    // for the second pass.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n < 0) return std::string();
    // One extra byte for the terminator, trimmed below: "abc" gives n = 3, a buffer of 4 and a
    // string of 3.
    std::string out(static_cast<std::size_t>(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::string format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string s = formatV(format, args);
    va_end(args);
    return s;
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string s = formatV(format, args);
    va_end(args);
    Log::instance().write(LogPriority::Debug, "engine", s);
}

void androidLog(LogPriority priority, const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string s = formatV(format, args);
    va_end(args);
    Log::instance().write(priority, tag ? tag : "", s);
}

}  // namespace engine
