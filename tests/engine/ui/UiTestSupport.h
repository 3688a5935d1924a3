/*
 * Gives each test a running 640 x 1136 scene and helpers that send touches at design points and
 * advance time in fixed steps. The director, the file utils and the two caches are singletons, so
 * SetUp and TearDown both reset them to keep one test's state out of the next. A fixture that
 * overrides SetUp has to call this one first, because view_ and scene_ are set here.
 */
#pragma once

#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"
#include "engine/scene/Scene.h"

// A running 640 x 1136 scene, the packed test scenes as the package root, and the test
// scramble byte undone by the read filter (as the game's hook does with its own byte).
class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* d = engine::Director::getInstance();
        d->reset();
        view_ = engine::GLView::create("ui-test");
        view_->setFrameSize(640, 1136);
        view_->setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::ShowAll);
        d->setOpenGLView(view_);
        scene_ = engine::Scene::create();
        d->runWithScene(scene_);
        // A step of zero length runs one frame before the test body without moving any clock
        // forward.
        d->step(0.f);
        auto* f = engine::FileUtils::getInstance();
        f->reset();
        f->setDefaultResourceRootPath(UI_TEST_ASSETS);
        installFilter();
        clearCaches();
    }
    static void clearCaches() {
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::TextureCache::getInstance()->removeAllTextures();
    }
    void TearDown() override {
        engine::Director::getInstance()->reset();
        clearCaches();
        engine::FileUtils::getInstance()->reset();
    }
    static void installFilter() {
        engine::FileUtils::getInstance()->setReadFilter(
            [](const std::string&, const std::string&, engine::FileUtils::Bytes& bytes) {
                // XOR with the same byte is its own inverse, so this restores what was scrambled
                // that way.
                for (auto& b : bytes) b ^= UI_TEST_BYTE;
            });
    }
    // Ticks of 1/60 s.
    static void ticks(int n) {
        // Fixed steps make times exact enough to count: 15 ticks are a quarter of a second.
        for (int i = 0; i < n; ++i) engine::Director::getInstance()->step(1.f / 60.f);
    }
    engine::Vec2 screen(const engine::Vec2& design) const { return view_->convertToScreen(design); }
    void touchBegan(const engine::Vec2& p, int id = 1) { view_->handleTouchBegan(id, screen(p)); }
    void touchMoved(const engine::Vec2& p, int id = 1) { view_->handleTouchMoved(id, screen(p)); }
    void touchEnded(const engine::Vec2& p, int id = 1) { view_->handleTouchEnded(id, screen(p)); }
    void tap(const engine::Vec2& p, int id = 1) {
        touchBegan(p, id);
        touchEnded(p, id);
    }

    engine::GLView* view_ = nullptr;
    engine::Scene* scene_ = nullptr;
};
