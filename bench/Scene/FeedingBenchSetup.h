#pragma once

// The set-up the feeding screen's benchmarks share: the sample master data imported into a
// fresh database, the packed assets found, a 640 x 1136 view.

#include <cstdio>
#include <ctime>
#include <string>

#include <gorble/BuildSettings.h>

#include "Base/AppDelegate.h"
#include "Base/FileScramble.h"
#include "DataModel/DAO/DatabaseFile.h"
#include "MasterData.h"
#include "Scene/LogoScene.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"

namespace benchsupport {

inline bool importSampleMasters() {
    standin::MasterData data(GORBLE_SAMPLE_DATA_DIR, std::time(nullptr));
    if (!data.load()) return false;
    for (int g = 0; g < kMasterTypeCount; ++g) {
        const std::string zip =
            data.zipped(masterFileName(static_cast<kMasterType>(g)), gorble::build::kFileScrambleByte);
        if (MasterDataImport::importBody(zip.data(), zip.size(), static_cast<kMasterType>(g)) !=
            MasterImportResult::Imported)
            return false;
    }
    return true;
}

// The database in `dir`, the masters imported, the assets and the view; false (said) on failure.
inline bool setUpFeedingWorld(const std::string& dir, const char* viewName) {
    engine::Log::instance().setEchoToStderr(false);
    engine::Log::instance().setCapacity(64);
    DatabaseFile::setDirectory(dir);
    AppDelegate::initSqlite();
    if (!importSampleMasters()) {
        std::fprintf(stderr, "the sample master data cannot be imported\n");
        return false;
    }
    auto* files = engine::FileUtils::getInstance();
    files->setDefaultResourceRootPath(GORBLE_TEST_ASSETS_DIR);
    files->setSearchPaths({"csb", "csb/main_ui", "csb/sd_chara", "csb/cut", "sound/bgm", "sound/se"});
    FileScramble::installReadFilter();
    engine::GLView* view = engine::GLView::create(viewName);
    view->setFrameSize(640, 1136);
    view->setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::ShowAll);
    engine::Director::getInstance()->setOpenGLView(view);
    return true;
}

}  // namespace benchsupport
