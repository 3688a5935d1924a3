#pragma once

namespace engine {

// The app object: one instance, registered by the constructor. The host calls launch() once,
// then drives the director; enterBackground/enterForeground forward the platform's moments.
class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The registered instance, or null.
    static Application* getInstance();

    // Launch hook; false means the app could not start.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    // Before any view exists: the place to call GLView::setGLContextAttrs.
    virtual void initGLContextAttrs() {}

    // initGLContextAttrs, then applicationDidFinishLaunching; returns the launch result.
    bool launch();
    void enterBackground() { applicationDidEnterBackground(); }
    void enterForeground() { applicationWillEnterForeground(); }
    // launch(), then the director's real-time loop for `seconds` (< 0: until Director::end).
    // Returns 0, or 1 when launching failed.
    int run(double seconds = -1.0);
};

}  // namespace engine
