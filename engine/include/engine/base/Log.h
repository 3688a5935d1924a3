#pragma once

#include <cstdarg>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

// Android log priorities, same numbering as the platform's.
enum class LogPriority { Verbose = 2, Debug = 3, Info = 4, Warn = 5, Error = 6, Fatal = 7 };

struct LogLine {
    LogPriority priority;
    std::string tag;  // "engine" for the engine log
    std::string text;
};

// Process-wide log sink. Lines go to stderr (unless muted) and into a bounded in-memory
// history that tests read. Safe from any thread.
class Log {
public:
    static Log& instance();

    void write(LogPriority priority, const std::string& tag, const std::string& text);

    // Copy of the kept lines, oldest first.
    std::vector<LogLine> lines() const;
    // True when any kept line contains `needle`.
    bool contains(const std::string& needle) const;
    void clear();

    void setEchoToStderr(bool echo);
    // Lines kept in memory; older ones are dropped first.
    void setCapacity(std::size_t lines);
    // Extra observer of every line (the headless host prints with it); empty clears it.
    void setObserver(std::function<void(const LogLine&)> observer);

private:
    Log();
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
    std::size_t capacity_ = 20000;
    bool echo_ = true;
    std::function<void(const LogLine&)> observer_;
};

std::string formatV(const char* format, va_list args);
std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The engine's trace log (debug priority, tag "engine").
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The Android log stand-in.
void androidLog(LogPriority priority, const char* tag, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

}  // namespace engine

// Non-aborting check: on failure writes "<file> function:<func> line:<n>" at error priority
// and execution continues.
#define ENGINE_CHECK(cond)                                                                                   \
    do {                                                                                                     \
        if (!(cond))                                                                                         \
            ::engine::androidLog(::engine::LogPriority::Error, "engine", "%s function:%s line:%d", __FILE__, \
                                 __func__, __LINE__);                                                        \
    } while (0)
