#pragma once

#include <string>
#include <vector>

#include "engine/scene/Application.h"

// The application object: launch (view, frame interval, design resolution, search paths,
// player tables, video-ad relay, start-up screen) and the background / foreground steps.
// Created once by gorble_app_init and never destroyed. Main thread only.
class AppDelegate : public engine::Application {
public:
    static constexpr const char* kViewName = "gorble";
    static constexpr double kAnimationInterval = 1.0 / 30.0;  // seconds
    static constexpr float kDesignWidth = 640.f;              // points
    static constexpr float kDesignHeight = 1136.f;
    static constexpr int kServerTimeConnectTimeout = 5;  // seconds

    AppDelegate() = default;
    ~AppDelegate() override = default;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void initGLContextAttrs() override;

    // Makes every player table exist (created, migrated, seeded), in table order.
    static void initSqlite();

    // The 14 folders searched for packaged files, in order.
    static const std::vector<std::string>& searchPaths();
    // The master-data version file probed for connectivity on return; by device language.
    static std::string connectivityProbeUrl();

private:
    static void sendConnectivityProbe();
    static void onServerTime(bool ok, long difference);
};

// The engine's start hook: writes a debug line and creates the one application object
// (again: returns the existing one).
extern "C" engine::Application* gorble_app_init();
