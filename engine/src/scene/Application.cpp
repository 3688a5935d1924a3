/*
 * Keeps one current application object and starts the program: GL attributes are set first, then
 * the launch hook runs, and the director's loop is entered only if that hook returns true.
 */
#include "engine/scene/Application.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {
Application* gApp = nullptr;
}

Application::Application() {
    ENGINE_CHECK(gApp == nullptr);  // one app object; the newest one wins
    gApp = this;
}

Application::~Application() {
    if (gApp == this) gApp = nullptr;
}

Application* Application::getInstance() {
    return gApp;
}

bool Application::launch() {
    initGLContextAttrs();
    return applicationDidFinishLaunching();
}

int Application::run(double seconds) {
    if (!launch()) return 1;
    Director::getInstance()->mainLoop(seconds);
    return 0;
}

}  // namespace engine
