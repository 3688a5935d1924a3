/*
 * Drives the sound manager and reads the result back from the audio engine's state, so no sound
 * has to be heard. Calls go through the manager, and the checks look at paths, volumes and
 * counters on the engine side. Fades are schedules on the running scene: they move only when the
 * director steps, and the tests step it by hand in ticks of 0.05 s. The director, audio engine and
 * file layer are singletons, which the fixture resets before and after each test.
 */
#include "Base/SoundManager.h"

#include <gtest/gtest.h>

#include "engine/device/AudioEngine.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "support/TempDir.h"

namespace {

// Full paths begin with the temporary folder, so only the tail can be compared. The size check
// comes first because the subtraction would wrap around for a shorter string.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root_.ok());
        for (const char* f : {"sound/bgm/bgm_main.mp3", "sound/bgm/bgm_fever.mp3", "sound/se/se_tap.mp3",
                              "sound/se/se_gacha_shake.mp3"})
            root_.write(f, "ID3");
        engine::FileUtils::getInstance()->reset();
        engine::FileUtils::getInstance()->setDefaultResourceRootPath(root_.path());
        // Effects are asked for by bare name and need these folders to be found.
        engine::FileUtils::getInstance()->setSearchPaths({"sound/se", "sound/bgm"});
        audio()->reset();
        engine::Director::getInstance()->reset();
    }
    void TearDown() override {
        // The director goes first, so no scheduled fade is left to touch the audio engine after
        // its reset.
        engine::Director::getInstance()->reset();
        audio()->reset();
        engine::FileUtils::getInstance()->reset();
    }
    static engine::AudioEngine* audio() { return engine::AudioEngine::getInstance(); }
    static SoundManager* sound() { return SoundManager::getInstance(); }
    static engine::AudioEngineState state() { return audio()->getState(); }
    engine::Scene* runScene() {
        engine::Scene* scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        // A step of no length lets the scene enter without moving any fade on.
        engine::Director::getInstance()->step(0.0f);
        return scene;
    }
    static void stepSeconds(float seconds) {
        // The added 0.5 rounds to the nearest tick. 0.55 s gives 11 ticks, where a plain cast
        // could give 10 if the division came out just under 11.
        const int ticks = static_cast<int>(seconds / 0.05f + 0.5f);
        for (int i = 0; i < ticks; ++i) engine::Director::getInstance()->step(0.05f);
    }

    testsupport::TempDir root_{"soundmanager"};
};

}  // namespace

TEST_F(SoundManagerTest, VolumesAreHundredthsOnTheEngine) {
    struct Case {
        float volume;
        float engine;
    };
    const Case cases[] = {{50, 0.5f}, {0, 0.0f}, {100, 1.0f}, {25, 0.25f}};
    for (const auto& c : cases) {
        sound()->setBackgroundMusicVolume(c.volume);
        sound()->setEffectVolume(c.volume);
        EXPECT_FLOAT_EQ(state().musicVolume, c.engine) << c.volume;
        EXPECT_FLOAT_EQ(state().effectsVolume, c.engine) << c.volume;
    }
}

TEST_F(SoundManagerTest, MusicIsTakenFromTheMusicFolderAndReplaced) {
    sound()->playBackgroundMusic("bgm_main.mp3", true);
    auto s = state();
    EXPECT_TRUE(endsWith(s.musicPath, "sound/bgm/bgm_main.mp3")) << s.musicPath;
    EXPECT_TRUE(s.musicLoop);
    EXPECT_TRUE(sound()->isBackgroundMusic());
    sound()->playBackgroundMusic("bgm_fever.mp3", true);
    // state() returns a copy, so it has to be read again after each change.
    s = state();
    EXPECT_TRUE(endsWith(s.musicPath, "sound/bgm/bgm_fever.mp3")) << s.musicPath;
    EXPECT_EQ(s.musicStarts, 2u);
}

TEST_F(SoundManagerTest, PauseAndStopOnlyActOnPlayingMusic) {
    // With no music loaded, both calls must leave the engine as it was.
    sound()->pauseBackGroundMusic();
    sound()->stopBackgroundMusic();
    EXPECT_EQ(state().musicPath, "");
    EXPECT_FALSE(state().musicPaused);

    sound()->playBackgroundMusic("bgm_main.mp3", true);
    sound()->pauseBackGroundMusic();
    EXPECT_TRUE(state().musicPaused);
    EXPECT_FALSE(sound()->isBackgroundMusic());
    sound()->stopBackgroundMusic();  // paused is not playing: nothing
    EXPECT_TRUE(state().musicPaused);
    sound()->resumeBackgroundMusic();
    EXPECT_TRUE(sound()->isBackgroundMusic());
    sound()->stopBackgroundMusic();
    EXPECT_FALSE(sound()->isBackgroundMusic());
    EXPECT_TRUE(endsWith(state().musicPath, "sound/bgm/bgm_main.mp3"));  // still loaded
    // Works on stopped music because stopping kept the track loaded.
    sound()->rewindBackgroundMusic();
    EXPECT_TRUE(sound()->isBackgroundMusic());
}

TEST_F(SoundManagerTest, EmptyNamesDoNothing) {
    sound()->preloadBackgroundMusic("");
    sound()->preloadBackgroundMusic(nullptr);
    sound()->removeLoadedSound("");
    sound()->removeLoadedSound(nullptr);
    // 0 is the id for an effect that did not start, as for the missing file in the next test.
    EXPECT_EQ(sound()->playEffect(nullptr, false, 1.0f), 0u);
    EXPECT_EQ(sound()->playEffect("", false, 1.0f), 0u);
    const auto s = state();
    EXPECT_TRUE(s.preloadedMusic.empty());
    EXPECT_TRUE(s.loadedEffects.empty());
    EXPECT_TRUE(s.effects.empty());

    // A real name does load, so the empty lists above come from the names and not from a preload
    // that does nothing.
    sound()->preloadBackgroundMusic("bgm_main.mp3");
    ASSERT_EQ(state().preloadedMusic.size(), 1u);
    EXPECT_TRUE(endsWith(*state().preloadedMusic.begin(), "sound/bgm/bgm_main.mp3"));
}

TEST_F(SoundManagerTest, EffectsPlayByNameThroughTheSearchPaths) {
    const unsigned tap = sound()->playEffect("se_tap.mp3", false, 1.0f);
    ASSERT_NE(tap, 0u);
    sound()->playEffect("se_gacha_shake.mp3", true, 1.0f);
    // A pitch made the way a caller may step it up: 1 + 0.1 * 2 = 1.2.
    sound()->playEffect("se_tap.mp3", false, 1.0f + 0.1f * 2);
    auto s = state();
    ASSERT_EQ(s.effects.size(), 3u);
    EXPECT_TRUE(endsWith(s.effects[0].path, "sound/se/se_tap.mp3"));
    EXPECT_FALSE(s.effects[0].loop);
    EXPECT_FLOAT_EQ(s.effects[0].pitch, 1.0f);
    EXPECT_FLOAT_EQ(s.effects[0].pan, 0.0f);
    EXPECT_FLOAT_EQ(s.effects[0].gain, 1.0f);
    EXPECT_TRUE(s.effects[1].loop);
    EXPECT_FLOAT_EQ(s.effects[2].pitch, 1.2f);

    sound()->pauseAllEffects();
    // The loop keeps the copied state alive while it walks the list, and the list shows the
    // effects as they were when it began.
    for (const auto& e : state().effects) EXPECT_TRUE(e.paused);
    sound()->resumeAllEffects();
    for (const auto& e : state().effects) EXPECT_FALSE(e.paused);
    sound()->stopEffect(tap);
    EXPECT_EQ(state().effects.size(), 2u);
    sound()->stopAllEffect();
    EXPECT_TRUE(state().effects.empty());
    EXPECT_EQ(sound()->playEffect("missing.mp3", false, 1.0f), 0u);
}

TEST_F(SoundManagerTest, FadeOutLowersThenRestoresAndCallsBack) {
    engine::Scene* scene = runScene();
    sound()->playBackgroundMusic("bgm_main.mp3", true);
    sound()->setBackgroundMusicVolume(100);
    int done = 0;
    // The callback writes to a local of the test, so the fade must end or be dropped before the
    // test returns.
    sound()->fadeOutBackgroundMusic([&] { ++done; }, 20);
    stepSeconds(0.55f);
    const float mid = state().musicVolume;
    EXPECT_LT(mid, 0.85f);
    EXPECT_GT(mid, 0.6f);
    stepSeconds(0.8f);
    // 27 ticks, or 1.35 s, have passed and the fade is still on. It ends by 1.65 s, after the 6
    // ticks that follow.
    EXPECT_EQ(done, 0);
    EXPECT_GE(state().musicVolume, 0.2f - 1e-4f);  // never below the target
    stepSeconds(0.3f);
    EXPECT_EQ(done, 1);
    // The target of 20 is only the low point: when the fade ends, the volume goes back to 100, so
    // the next track is not left quiet.
    EXPECT_FLOAT_EQ(state().musicVolume, 1.0f);  // the volume it started from
    EXPECT_FALSE(scene->isScheduled("fade_out_scheduler"));
    // A further second shows that the callback runs once and not on each later step.
    stepSeconds(1.0f);
    EXPECT_EQ(done, 1);
}

TEST_F(SoundManagerTest, FadeInStartsFromSilenceAndStopsAtTheTarget) {
    engine::Scene* scene = runScene();
    sound()->fadeInBackgroundMusic("bgm_fever.mp3", true, 0, 30);
    EXPECT_TRUE(endsWith(state().musicPath, "sound/bgm/bgm_fever.mp3"));
    // The start volume applies at once, before any step, so the track is not heard at the old
    // volume.
    EXPECT_FLOAT_EQ(state().musicVolume, 0.0f);
    stepSeconds(1.0f);
    // From 0 to 30 takes 6 steps of 5. The schedule may run on after that, but it must not push
    // the volume past 30.
    EXPECT_NEAR(state().musicVolume, 0.3f, 1e-4f);  // 5 per step, held at the target
    stepSeconds(0.6f);
    EXPECT_FALSE(scene->isScheduled("fade_in_scheduler"));

    // from a volume above 0 the current track goes on
    sound()->fadeInBackgroundMusic("bgm_main.mp3", true, 10, 20);
    EXPECT_TRUE(endsWith(state().musicPath, "sound/bgm/bgm_fever.mp3"));
    // Still 1: with a start volume of 10 the name passed in is not used to start a track.
    EXPECT_EQ(state().musicStarts, 1u);
}

TEST_F(SoundManagerTest, AFadeInDoesNotCancelTheEndOfAFadeOut) {
    engine::Scene* scene = runScene();
    sound()->playBackgroundMusic("bgm_main.mp3", true);
    sound()->setBackgroundMusicVolume(80);
    int done = 0;
    sound()->fadeOutBackgroundMusic([&] { ++done; }, 0);
    stepSeconds(0.5f);
    // The two fades have schedules of their own, so both run on from here. The volume is not
    // checked, since both write to it; what counts is that both end and the callback still comes.
    sound()->fadeInBackgroundMusic("bgm_main.mp3", true, 50, 60);
    stepSeconds(1.6f);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(scene->isScheduled("fade_out_scheduler"));
    EXPECT_FALSE(scene->isScheduled("fade_in_scheduler"));
}

TEST_F(SoundManagerTest, FadesEndWithTheirScene) {
    runScene();
    sound()->playBackgroundMusic("bgm_main.mp3", true);
    sound()->setBackgroundMusicVolume(100);
    int done = 0;
    sound()->fadeOutBackgroundMusic([&] { ++done; }, 0);
    stepSeconds(0.3f);
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    engine::Director::getInstance()->step(0.0f);
    const float atSwitch = state().musicVolume;
    stepSeconds(2.0f);
    // The fade went with its scene, so the volume stays where the switch caught it. It is not
    // restored and the callback does not come, so a caller can't wait for the callback across a
    // scene change.
    EXPECT_FLOAT_EQ(state().musicVolume, atSwitch);
    EXPECT_EQ(done, 0);

    // without a running scene nothing is scheduled and nothing breaks
    engine::Director::getInstance()->reset();
    sound()->fadeOutBackgroundMusic([&] { ++done; }, 0);
    sound()->fadeInBackgroundMusic("bgm_main.mp3", true, 0, 50);
    EXPECT_EQ(done, 0);
    // Even with no scene to schedule on, the fade-in sets its start volume of 0, and nothing
    // raises it afterwards.
    EXPECT_FLOAT_EQ(state().musicVolume, 0.0f);
}
