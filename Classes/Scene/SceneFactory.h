#pragma once

namespace engine {
class Scene;
}

// Builds the screens by the scene ids the screens' moves use, so a screen moves to another
// without including it. Main thread only.
namespace SceneFactory {

enum SceneId : long {
    kSceneLogo = 0,
    kSceneTerms = 1,  // not a scene id of the game: only the start-up screen moves here, through the factory
    kSceneGivingFood = 2,
    kSceneDigest = 3,
    kSceneCloset = 4,
    kSceneStory = 5,
    kSceneRanking = 6,
    kSceneGacha = 7,
    kSceneDataMigration = 8,
};

// No transition: the screen replaces the running scene as it is.
constexpr int kNoTransition = -1;

// The screen's class name; "" for an unknown id.
const char* className(long sceneId);

// The screen of that id, inside its holder scene where it has one; null for an unknown id,
// a screen not built yet, or a set-up that failed. arg: the closet's tab; others ignore it.
engine::Scene* create(long sceneId, long arg = 0);

// Builds the screen and makes it the next running scene inside a TransitionQV of
// transitionType (out delay 0), or without one for kNoTransition. Logs "[who] next screen:
// <class>"; when the screen cannot be built, "(not built)" is added and false returned.
bool moveTo(const char* who, long sceneId, int transitionType, long arg = 0);

// moveTo for a screen built elsewhere (a test's factory): the same log lines and transition;
// a null scene logs "(not built)" and gives false.
bool present(const char* who, long sceneId, engine::Scene* scene, int transitionType);

}  // namespace SceneFactory
