/*
 * Turns a scene id into a screen and hands it to the director. moveTo builds the screen through
 * create, logs the outcome with the name from className, wraps the screen in a transition when one
 * is asked for, and replaces the running scene. When create gives null, the running scene stays as
 * it is.
 */
#include "Scene/SceneFactory.h"

#include "Base/TransitionQV.h"
#include "Scene/ClosetScene.h"
#include "Scene/DigestScene.h"
#include "Scene/GachaScene.h"
#include "Scene/GivingFoodScene.h"
#include "Scene/LogoScene.h"
#include "Scene/RankingScene.h"
#include "Scene/StoryScene.h"
#include "Scene/TermsScene.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace SceneFactory {

// Names more ids than create can build: kSceneDataMigration has a name but no case there, so a
// move to it logs "DataMigrationScene (not built)" and gives false.
const char* className(long sceneId) {
    switch (sceneId) {
        case kSceneLogo:
            return "LogoScene";
        case kSceneTerms:
            return "TermsScene";
        case kSceneGivingFood:
            return "GivingFoodScene";
        case kSceneDigest:
            return "DigestScene";
        case kSceneCloset:
            return "ClosetScene";
        case kSceneStory:
            return "StoryScene";
        case kSceneRanking:
            return "RankingScene";
        case kSceneGacha:
            return "GachaScene";
        case kSceneDataMigration:
            return "DataMigrationScene";
        default:
            return "";
    }
}

engine::Scene* create(long sceneId, long arg) {
    switch (sceneId) {
        case kSceneLogo:
            return LogoScene::createScene();
        case kSceneTerms:
            return TermsScene::createScene();
        case kSceneStory:
            return StoryScene::createScene();
        case kSceneGivingFood:
            return GivingFoodScene::createScene();
        case kSceneDigest:
            return DigestScene::createScene();
        case kSceneCloset:
            // The one case that reads arg; left at its default, it selects the tab whose enum
            // value is 0.
            return ClosetScene::createScene(static_cast<ClosetScene::kCostumeTabType>(arg));
        case kSceneRanking:
            return RankingScene::createScene();
        case kSceneGacha:
            return GachaScene::createScene();
        // each screen joins here as it is built
        default:
            return nullptr;
    }
}

bool moveTo(const char* who, long sceneId, int transitionType, long arg) {
    engine::Scene* scene = create(sceneId, arg);
    if (!scene) {
        engine::log("[%s] next screen: %s (not built)", who, className(sceneId));
        return false;
    }
    engine::log("[%s] next screen: %s", who, className(sceneId));
    engine::Scene* next = scene;
    if (transitionType != kNoTransition) {
        // If no transition object comes back, next stays the bare screen, so the move still
        // happens, only without the cut.
        if (TransitionQV* cut = TransitionQV::create(transitionType, scene, 0.f)) next = cut;
    }
    engine::Director::getInstance()->replaceScene(next);
    return true;
}

}  // namespace SceneFactory
