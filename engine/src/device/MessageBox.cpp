/*
 * Logs each message box and keeps the latest ones in a bounded, mutex-guarded history, which the
 * free functions at the end reach through the MessageBox methods.
 */
#include "engine/device/MessageBox.h"

#include <deque>
#include <mutex>

#include "engine/base/Log.h"

namespace engine {
namespace {

struct History {
    std::mutex mutex;
    std::deque<MessageBoxRecord> boxes;
};

History& history() {
    static History* h = new History();  // never destroyed: boxes may come from static destructors
    return *h;
}

}  // namespace

void MessageBox::show(const std::string& text, const std::string& title) {
    androidLog(LogPriority::Info, "engine", "MessageBox [%s] %s", title.c_str(), text.c_str());
    // Logging comes first, outside the lock, so the mutex covers only the history.
    History& h = history();
    std::lock_guard<std::mutex> lock(h.mutex);
    // The record is filled as text, then title, the reverse of the log line; the oldest boxes are
    // dropped beyond kHistorySize.
    h.boxes.push_back({text, title});
    while (h.boxes.size() > kHistorySize) h.boxes.pop_front();
}

std::vector<MessageBoxRecord> MessageBox::recent() {
    History& h = history();
    std::lock_guard<std::mutex> lock(h.mutex);
    return std::vector<MessageBoxRecord>(h.boxes.begin(), h.boxes.end());
}

void MessageBox::clearRecent() {
    History& h = history();
    std::lock_guard<std::mutex> lock(h.mutex);
    h.boxes.clear();
}

void messageBox(const std::string& text, const std::string& title) {
    MessageBox::show(text, title);
}
std::vector<MessageBoxRecord> recentMessageBoxes() {
    return MessageBox::recent();
}
void clearRecentMessageBoxes() {
    MessageBox::clearRecent();
}

}  // namespace engine
