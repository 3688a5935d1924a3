/*
 * Gives scene tests a clean director with a view, helpers that move time on in ticks, and a node
 * that records its life moments. A test puts a scene on stage with runScene and then advances it
 * with stepFor or single steps. A JournalNode appends "name:moment" to a vector owned by the test,
 * so the order of moments across several nodes can be compared in one place.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"
#include "engine/scene/Scene.h"

namespace scenetest {

constexpr float kTick = 1.f / 30.f;

// A fresh director with a 640 x 1136 show-all view.
class DirectorTest : public ::testing::Test {
protected:
    // The director is one shared instance, so it is reset before as well as after a test to keep
    // scenes and timers from leaking into the next one.
    void SetUp() override {
        director = engine::Director::getInstance();
        director->reset();
        view = engine::GLView::create("test");
        view->setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::ShowAll);
        director->setOpenGLView(view);
    }
    void TearDown() override { director->reset(); }

    // Runs `scene` and steps once so it is on stage.
    engine::Scene* runScene(engine::Scene* scene = nullptr) {
        if (!scene) scene = engine::Scene::create();
        director->runWithScene(scene);
        director->step(kTick);
        return scene;
    }
    void stepFor(float seconds, float dt = kTick) {
        // Half a tick of slack rounds to the nearest number of ticks, so small errors in the
        // summed t neither add nor drop one. With 1/30 s ticks, 0.1 s gives 3 steps and 0.07 s
        // gives 2.
        for (float t = 0.f; t + dt * 0.5f < seconds; t += dt) director->step(dt);
    }

    engine::Director* director = nullptr;
    engine::GLView* view = nullptr;
    std::vector<std::string> j;  // journal; outlives the scenes torn down in TearDown
};

// A node that writes its life moments into a shared journal.
class JournalNode : public engine::Scene {
public:
    template <typename T = JournalNode>
    static T* make(const std::string& name, std::vector<std::string>* journal) {
        // T must be JournalNode or derive from it. journal_ is set after init(), so a note written
        // during init() would go through a null pointer.
        auto* n = new T();
        n->init();
        n->setName(name);
        n->journal_ = journal;
        n->autorelease();
        return n;
    }
    static JournalNode* create(const std::string& name, std::vector<std::string>* journal) {
        return make<JournalNode>(name, journal);
    }
    void onEnter() override {
        // The base class runs first in these overrides, so a note means that its part of the step
        // is already done.
        engine::Scene::onEnter();
        note("enter");
    }
    void onEnterTransitionDidFinish() override {
        engine::Scene::onEnterTransitionDidFinish();
        note("enterDone");
    }
    void onExitTransitionDidStart() override {
        engine::Scene::onExitTransitionDidStart();
        note("exitStart");
    }
    void onExit() override {
        engine::Scene::onExit();
        note("exit");
    }
    void cleanup() override {
        engine::Scene::cleanup();
        note("cleanup");
    }
    void note(const std::string& what) { journal_->push_back(getName() + ":" + what); }

private:
    std::vector<std::string>* journal_ = nullptr;
};

}  // namespace scenetest
