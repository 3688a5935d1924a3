#pragma once

#include <gtest/gtest.h>

#include <fstream>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/files/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"
#include "support/TempDir.h"

namespace rendertest {

// A fresh director with a 640 x 1136 view, the package root and writable path in a temp
// folder, and empty texture and frame caches.
class RenderSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        director = engine::Director::getInstance();
        director->reset();
        auto* view = engine::GLView::create("render");
        view->setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::ShowAll);
        director->setOpenGLView(view);
        files = engine::FileUtils::getInstance();
        files->reset();
        files->setDefaultResourceRootPath(dir.file("package"));
        files->setWritablePath(dir.file("writable"));
        std::filesystem::create_directories(dir.file("package"));
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    }
    void TearDown() override {
        director->reset();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::AutoreleasePool::instance().drain();
        files->reset();
    }

    // Writes a w x h picture of one colour as PNG below the package root; returns its name.
    std::string writePicture(const std::string& name, int w, int h, const std::vector<unsigned char>& rgba) {
        engine::Image img;
        std::vector<unsigned char> px;
        for (int i = 0; i < w * h; ++i) px.insert(px.end(), rgba.begin(), rgba.end());
        EXPECT_TRUE(img.initWithRawData(px.data(), w, h));
        EXPECT_TRUE(img.saveToFile(dir.file("package/" + name)));
        return name;
    }

    testsupport::TempDir dir;
    engine::Director* director = nullptr;
    engine::FileUtils* files = nullptr;
};

}  // namespace rendertest
