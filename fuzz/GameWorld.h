#pragma once

#include <string>

#include <gorble/BuildSettings.h>

#include "Base/AppDelegate.h"
#include "DataModel/DAO/DatabaseFile.h"
#include "DataModel/Entity/AllEntities.h"
#include "FuzzSupport.h"
#include "Manager/GameManager.h"
#include "MasterData.h"
#include "Scene/LogoScene.h"
#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"

namespace fuzzsupport {

// A started game in a database of this process's own: the sample master data imported through
// the real import, the player tables, the game manager initialised. Null when that fails.
inline GameManager* startGameWorld(const char* tag) {
    DatabaseFile::setDirectory(makeTempDir(tag));
    standin::MasterData master(GORBLE_FUZZ_SAMPLE_DATA, 1767225600);
    if (!master.load()) return nullptr;
    for (int g = 0; standin::MasterData::kGroups[g]; ++g) {
        const std::string zip =
            master.zipped(standin::MasterData::kGroups[g], gorble::build::kFileScrambleByte);
        if (MasterDataImport::importBody(zip.data(), zip.size(), static_cast<kMasterType>(g)) !=
            MasterImportResult::Imported)
            return nullptr;
    }
    AppDelegate::initSqlite();  // the player tables, as launch makes them
    engine::GLView* view = engine::GLView::create("fuzz");
    view->setFrameSize(640, 1136);
    view->setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::ShowAll);
    engine::Director::getInstance()->setOpenGLView(view);
    GameManager* manager = GameManager::getInstance();
    manager->init();
    return manager;
}

}  // namespace fuzzsupport
