#pragma once

#include <functional>

namespace NativeExt {

// Sharing and saving pictures on the Java side. A finished share comes back through cbShare.
class ShareNativeBridge {
public:
    ShareNativeBridge() = delete;

    static void shareTwitterRun(const char* text, const char* imagePath);
    static void shareFacebookRun(const char* text, const char* imagePath);
    static void shareLineRun(const char* text, const char* imagePath);
    static void saveImageToPhotos(const char* path);

    // One-shot; an empty function clears the slot.
    static void setCallFunc(std::function<void()> done);
    static void cbShare();

    // Answer at once without the Java side; nothing calls them.
    static void shareTwitter(const char* text, const char* imagePath,
                             std::function<void(bool, const char*)> done);
    static void shareFacebook(const char* text, const char* imagePath,
                              std::function<void(bool, const char*)> done);
    static void shareLine(const char* text, const char* imagePath,
                          std::function<void(bool, const char*)> done);

    // Empties every callback slot of this bridge (host shutdown, test isolation).
    static void clearCallbacks();

private:
    static std::function<void()> _func;
};

}  // namespace NativeExt
