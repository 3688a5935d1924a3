/*
 * Renders the running scene off screen, encodes it as PNG or JPEG by file name, writes it and
 * reports the outcome. Each failure is logged and leaves ok false, and the callback is posted to
 * the main thread queue in every case, not called from within captureScreen.
 */
#include "engine/render/ScreenCapture.h"

#include <atomic>
#include <cctype>

#include "engine/base/Data.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/files/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/SoftwareRenderer.h"

namespace engine {

namespace {
std::atomic<bool> gForcedFailure{false};

bool endsWithPng(const std::string& name) {
    if (name.size() < 4) return false;
    std::string ext = name.substr(name.size() - 4);
    // The cast to unsigned char is needed because tolower is undefined for negative char values.
    // ".PNG" therefore counts as PNG, and any other ending gives JPEG.
    for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".png";
}
}  // namespace

void captureScreen(std::function<void(bool, const std::string&)> afterCaptured, const std::string& filename) {
    FileUtils* files = FileUtils::getInstance();
    std::string path;
    // Relative names are placed under the writable path; an empty name leaves path empty and is
    // reported as a failure.
    if (!filename.empty())
        path = files->isAbsolutePath(filename) ? filename : files->getWritablePath() + filename;
    bool ok = false;
    Image image;
    if (path.empty()) {
        log("captureScreen: no file name");
    } else if (gForcedFailure.load()) {
        log("captureScreen: failure forced");
    } else if (!SoftwareRenderer::renderRunningScene(image)) {
        log("captureScreen: no running scene");
    } else {
        std::vector<unsigned char> bytes = endsWithPng(path) ? image.encodePng() : image.encodeJpeg(90);
        ok = !bytes.empty() && files->writeDataToFile(Data(std::move(bytes)), path);
        if (!ok) log("captureScreen: could not write %s", path.c_str());
    }
    if (!afterCaptured) return;
    // The path is copied into the task because the local is gone by the time the task may run.
    MainThreadQueue::instance().post([cb = std::move(afterCaptured), ok, path] { cb(ok, path); });
}

void setScreenCaptureForcedFailure(bool fail) {
    gForcedFailure.store(fail);
}

}  // namespace engine
