#pragma once

#include <string>
#include <vector>

namespace engine {

struct MessageBoxRecord {
    std::string text;
    std::string title;  // may be empty
};

// The native message box (one "OK" button, nothing returned). Headless, a box is written to
// the log ("MessageBox [title] text") and kept in a short history that tests read.
class MessageBox {
public:
    static constexpr std::size_t kHistorySize = 32;  // oldest boxes are dropped first

    static void show(const std::string& text, const std::string& title);
    // Oldest first.
    static std::vector<MessageBoxRecord> recent();
    static void clearRecent();
};

// Shorthands for MessageBox.
void messageBox(const std::string& text, const std::string& title);
std::vector<MessageBoxRecord> recentMessageBoxes();
void clearRecentMessageBoxes();

}  // namespace engine
