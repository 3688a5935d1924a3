#pragma once

// A game world with the packed scene files and a running scene, for the tests of scene-file
// widgets and screens that read master rows: the service tests' world (database, player tables,
// fixed clock and seed) plus taps at design points and director steps.

#include <string>
#include <vector>

#include "Base/AppDelegate.h"
#include "Base/ButtonVane.h"
#include "Base/FileScramble.h"
#include "Native/ShareNativeBridge.h"
#include "Service/ServiceTestSupport.h"
#include "engine/base/Log.h"
#include "engine/device/Device.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace widgettest {

constexpr float kTick = 1.f / 30.f;

class WidgetWorld : public servicetest::World {
protected:
    void SetUp() override {
        World::SetUp();
        engine::FileUtils::getInstance()->setDefaultResourceRootPath(GORBLE_TEST_ASSETS_DIR);
        engine::FileUtils::getInstance()->setSearchPaths(AppDelegate::searchPaths());
        engine::Log::instance().clear();
        FileScramble::installReadFilter();
        engine::Device::clearOpenedURLs();
        scene_ = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene_);
        steps(1);
        ButtonVane::initBtn();
    }
    void TearDown() override {
        ButtonVane::initBtn();
        NativeExt::ShareNativeBridge::clearCallbacks();
        engine::Director::getInstance()->reset();
        engine::FileUtils::getInstance()->reset();
        engine::Device::clearOpenedURLs();
        World::TearDown();
    }

    // Drops every screen (and a move under way) while the game manager still exists, then the
    // game manager; a fresh running scene takes the screens' place.
    void restartScreens() {
        engine::Director* director = engine::Director::getInstance();
        director->reset();
        view_ = engine::GLView::create("widget-test");
        view_->setFrameSize(640, 1136);
        view_->setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::ShowAll);
        director->setOpenGLView(view_);
        scene_ = engine::Scene::create();
        director->runWithScene(scene_);
        steps(1);
        ButtonVane::initBtn();
        GameManager::destroy();
    }
    static void steps(int n) {
        for (int i = 0; i < n; ++i) engine::Director::getInstance()->step(kTick);
    }
    // A tap at a design point (y up); the view's frame equals the design size. The press
    // lock of the buttons is released first, as the 0.5 s interval would.
    void tap(float x, float y) {
        ButtonVane::initBtn();
        view_->handleTouchBegan(1, engine::Vec2(x, 1136.f - y));
        view_->handleTouchEnded(1, engine::Vec2(x, 1136.f - y));
    }
    // A tap on the centre of a node, wherever it sits in the running scene.
    void tapNode(engine::Node* node) {
        ASSERT_NE(node, nullptr);
        const engine::Size size = node->getContentSize();
        const engine::Vec2 world =
            node->convertToWorldSpace(engine::Vec2(size.width * 0.5f, size.height * 0.5f));
        tap(world.x, world.y);
    }
    // Story lines: id, grade, speaker, transition, scene_effect, bg_image, chara_anime, zoom, word.
    static void writeStoryLines(const std::vector<std::vector<std::string>>& rows) {
        servicetest::writeMaster<StoryDetailEntity>("story_detail",
                                                    {{"id", 'k'},
                                                     {"grade", 'i'},
                                                     {"speaker", 'i'},
                                                     {"transition", 't'},
                                                     {"scene_effect", 't'},
                                                     {"bg_image", 't'},
                                                     {"chara_anime", 't'},
                                                     {"zoom", 't'},
                                                     {"word", 't'}},
                                                    rows);
    }
    // Makes the screen the running scene (no transition) and lets it enter.
    template <typename Screen>
    Screen* enter(Screen* screen) {
        if (!screen) return nullptr;
        engine::Director::getInstance()->replaceScene(screen);
        steps(1);
        return screen;
    }
    static bool logged(const std::string& text) { return engine::Log::instance().contains(text); }
    // The first node of that name below `root` (depth first).
    static engine::Node* find(engine::Node* root, const std::string& name) {
        if (!root) return nullptr;
        for (engine::Node* child : root->getChildren()) {
            if (child->getName() == name) return child;
            if (engine::Node* below = find(child, name)) return below;
        }
        return nullptr;
    }
    template <typename T>
    static T* childOf(engine::Node* parent) {
        if (!parent) return nullptr;
        for (engine::Node* child : parent->getChildren())
            if (auto* typed = dynamic_cast<T*>(child)) return typed;
        return nullptr;
    }

    engine::Scene* scene_ = nullptr;
};

}  // namespace widgettest
