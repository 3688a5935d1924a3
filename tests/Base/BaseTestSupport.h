/*
 * Gives scene tests a known starting state and lets them drive time and input by hand. SetUp
 * resets the shared file, audio and director singletons, then builds a view and a scene on them;
 * TearDown resets the same three. Test bodies move time on with ticks() and send touches in design
 * coordinates, which pass through the view as real ones would. A derived fixture calls the base
 * SetUp before it uses root_, view_ or scene_.
 */
#pragma once

// A running 640 x 1136 scene over a fresh package folder: the game's unscramble hook is in
// force, "sound/se" is searched for tap sounds, and the folder goes at the end of the test.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Base/FileScramble.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/device/AudioEngine.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/GLView.h"
#include "engine/scene/Scene.h"
#include "support/TempDir.h"

// Sound effects the audio engine holds whose path ends in `suffix`.
inline std::size_t effectsEndingWith(const std::string& suffix) {
    std::size_t n = 0;
    // The size check keeps the start position from wrapping below zero. For "sound/se/se_tap.mp3"
    // (19 characters) and "se_tap.mp3" (10) the comparison starts at 9. An effect played twice
    // counts twice.
    for (const auto& e : engine::AudioEngine::getInstance()->getState().effects)
        if (e.path.size() >= suffix.size() &&
            e.path.compare(e.path.size() - suffix.size(), suffix.size(), suffix) == 0)
            ++n;
    return n;
}

class BaseSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tempDir_.ok());
        root_ = tempDir_.path();
        auto* files = engine::FileUtils::getInstance();
        // The reset comes before the paths are set, so nothing from an earlier test is searched.
        files->reset();
        files->setDefaultResourceRootPath(packageRoot());
        std::filesystem::create_directories(root_ + "writable");
        files->setWritablePath(root_ + "writable/");
        files->setSearchPaths({"csb", "csb/cut", "sound/se"});
        FileScramble::installReadFilter();
        writeFile("sound/se/se_tap.mp3", "tap");
        writeFile("sound/se/common_camera.mp3", "camera");
        engine::AudioEngine::getInstance()->reset();

        auto* d = engine::Director::getInstance();
        d->reset();
        view_ = engine::GLView::create("base-test");
        // Frame and design size are equal, so the view scales by 1.
        view_->setFrameSize(640, 1136);
        view_->setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::ShowAll);
        d->setOpenGLView(view_);
        scene_ = engine::Scene::create();
        d->runWithScene(scene_);
        // A step of no length lets the director take up the scene without moving any animation on.
        d->step(0.f);
    }
    // The director goes first, while files and audio are still set up. Don't use scene_ or view_
    // after this call.
    void TearDown() override {
        engine::Director::getInstance()->reset();
        engine::FileUtils::getInstance()->reset();
        engine::AudioEngine::getInstance()->reset();
    }

    // Where packaged files are read from; tests that use the packed scene files override it.
    virtual std::string packageRoot() const { return root_; }

    // The path must be relative: joining an absolute one would drop the package root.
    void writeFile(const std::string& relative, const std::string& bytes) const {
        const auto full = std::filesystem::path(packageRoot()) / relative;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    // Copies a folder of packed files into the package folder.
    void copyPackage(const std::string& packedDir) const {
        // Files already in the package folder stay unless the copied folder has one at the same
        // path. A missing source folder throws.
        std::filesystem::copy(
            packedDir, packageRoot(),
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    }

    static engine::Director* director() { return engine::Director::getInstance(); }
    static engine::EventDispatcher* dispatcher() { return director()->getEventDispatcher(); }
    // Ticks of 1/60 s.
    static void ticks(int n) {
        // Many small steps, not one long one, so work due on the next frame gets its own frame:
        // ticks(30) is 0.5 s.
        for (int i = 0; i < n; ++i) director()->step(1.f / 60.f);
    }

    engine::Vec2 screen(const engine::Vec2& design) const { return view_->convertToScreen(design); }
    void touchBegan(const engine::Vec2& p, int id = 1) { view_->handleTouchBegan(id, screen(p)); }
    void touchMoved(const engine::Vec2& p, int id = 1) { view_->handleTouchMoved(id, screen(p)); }
    void touchEnded(const engine::Vec2& p, int id = 1) { view_->handleTouchEnded(id, screen(p)); }
    void touchCancelled(const engine::Vec2& p, int id = 1) { view_->handleTouchCancelled(id, screen(p)); }
    // No tick passes between press and release, so taps in a row happen at the same moment of game
    // time.
    void tap(const engine::Vec2& p, int id = 1) {
        touchBegan(p, id);
        touchEnded(p, id);
    }

    testsupport::TempDir tempDir_{"gorble-base"};
    // Must end in a path separator, because SetUp appends "writable" without one.
    std::string root_;
    engine::GLView* view_ = nullptr;
    engine::Scene* scene_ = nullptr;
};
