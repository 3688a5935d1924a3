/*
 * Loads an event's guest character from a path that comes with the event's data, so the path is
 * checked before the scene file is opened. The constructor only records the path, init checks and
 * loads it, and startAnimation is a separate step for afterwards.
 */
#include "Csb/CSRankingChara.h"

#include "Base/create_func.h"
#include "Manager/GameManager.h"
#include "Service/RankingService.h"
#include "Utils/AssetName.h"
#include "Utils/QVUtils.h"
#include "engine/base/Log.h"
#include "engine/ui/ActionTimeline.h"
#include "engine/ui/SceneReader.h"

CSRankingChara* CSRankingChara::create(int rankingId) {
    return create_func<CSRankingChara>::create(rankingId);
}

CSRankingChara::CSRankingChara(int rankingId) {
    RankingService* ranking = gameManager_ ? gameManager_->getRankingSvc() : nullptr;
    // Without a ranking service csbName_ is not set here, and init turns an empty path down.
    if (ranking) csbName_ = ranking->getRanking(rankingId).guest;
}

bool CSRankingChara::init() {
    if (csbName_.empty()) return false;
    if (!isUsableGuestPath(csbName_)) {
        engine::log("CSRankingChara: guest path refused");
        return false;
    }
    return BaseCsb::init() && root_ != nullptr;
}

void CSRankingChara::startAnimation() {
    if (!root_) return;
    engine::ui::ActionTimeline* timeline = engine::ui::SceneReader::createTimeline(csbName_);
    if (!timeline) return;
    root_->stopActionByTag(timelineTag_);
    timeline->setTag(timelineTag_);
    root_->runAction(timeline);
    timeline->play("loop", true);
}

bool CSRankingChara::isUsableGuestPath(const std::string& path) {
    const std::string extension = ".csb";
    // The length test comes first: it refuses a bare ".csb" and keeps the unsigned subtraction
    // from wrapping on shorter paths.
    if (path.size() <= extension.size() ||
        path.compare(path.size() - extension.size(), extension.size(), extension) != 0)
        return false;
    // Each folder and the file name must pass on its own: "guest/a.csb" is tested as "guest" and
    // "a.csb".
    for (const std::string& part : QVUtils::StringUtil::split(path, "/"))
        if (!AssetName::isBareName(part)) return false;
    return true;
}
