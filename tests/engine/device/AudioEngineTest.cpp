#include "engine/device/AudioEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/files/FileUtils.h"
#include "support/TempDir.h"

using engine::AudioEngine;
using engine::FileUtils;

namespace {

class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileUtils::getInstance()->reset();
        FileUtils::getInstance()->setDefaultResourceRootPath(root_.path());
        FileUtils::getInstance()->setSearchPaths({"sound/bgm", "sound/se"});
        root_.write("sound/bgm/bgm_main.mp3", "main");
        root_.write("sound/bgm/bgm_fever.mp3", "fever");
        root_.write("sound/se/se_tap.mp3", "tap");
        root_.write("sound/se/se_gacha_shake.mp3", "shake");
        audio_->reset();
    }
    void TearDown() override {
        audio_->reset();
        FileUtils::getInstance()->reset();
    }
    std::string full(const std::string& rel) const { return root_.path() + rel; }

    testsupport::TempDir root_;
    AudioEngine* audio_ = AudioEngine::getInstance();
};

TEST_F(AudioEngineTest, MusicStateTransitions) {
    struct Step {
        const char* what;
        std::function<void(AudioEngine*)> act;
        std::string track;  // relative to the root; "" = none
        bool playing, paused, isPlaying;
        unsigned starts;
    };
    const Step steps[] = {
        {"fresh", [](AudioEngine*) {}, "", false, false, false, 0},
        {"pause without music", [](AudioEngine* a) { a->pauseBackgroundMusic(); }, "", false, false, false,
         0},
        {"rewind without music", [](AudioEngine* a) { a->rewindBackgroundMusic(); }, "", false, false, false,
         0},
        {"play by path from root",
         [](AudioEngine* a) { a->playBackgroundMusic("sound/bgm/bgm_main.mp3", true); },
         "sound/bgm/bgm_main.mp3", true, false, true, 1},
        {"pause", [](AudioEngine* a) { a->pauseBackgroundMusic(); }, "sound/bgm/bgm_main.mp3", true, true,
         false, 1},
        {"resume", [](AudioEngine* a) { a->resumeBackgroundMusic(); }, "sound/bgm/bgm_main.mp3", true, false,
         true, 1},
        {"replace", [](AudioEngine* a) { a->playBackgroundMusic("bgm_fever.mp3", true); },
         "sound/bgm/bgm_fever.mp3", true, false, true, 2},
        {"missing track changes nothing", [](AudioEngine* a) { a->playBackgroundMusic("nope.mp3", true); },
         "sound/bgm/bgm_fever.mp3", true, false, true, 2},
        {"stop keeps the track", [](AudioEngine* a) { a->stopBackgroundMusic(); }, "sound/bgm/bgm_fever.mp3",
         false, false, false, 2},
        {"resume after stop does not start", [](AudioEngine* a) { a->resumeBackgroundMusic(); },
         "sound/bgm/bgm_fever.mp3", false, false, false, 2},
        {"rewind restarts", [](AudioEngine* a) { a->rewindBackgroundMusic(); }, "sound/bgm/bgm_fever.mp3",
         true, false, true, 3},
    };
    for (const auto& s : steps) {
        s.act(audio_);
        auto st = audio_->getState();
        EXPECT_EQ(st.musicPath, s.track.empty() ? "" : full(s.track)) << s.what;
        EXPECT_EQ(st.musicPlaying, s.playing) << s.what;
        EXPECT_EQ(st.musicPaused, s.paused) << s.what;
        EXPECT_EQ(audio_->isBackgroundMusicPlaying(), s.isPlaying) << s.what;
        EXPECT_EQ(st.musicStarts, s.starts) << s.what;
    }
    EXPECT_TRUE(audio_->getState().musicLoop);
}

TEST_F(AudioEngineTest, MusicPositionAdvancesOnlyWhilePlaying) {
    audio_->playBackgroundMusic("bgm_main.mp3", false);
    audio_->advance(2.5f);
    audio_->pauseBackgroundMusic();
    audio_->advance(10.0f);
    EXPECT_FLOAT_EQ(audio_->getState().musicPosition, 2.5f);
    audio_->resumeBackgroundMusic();
    audio_->advance(100.0f);  // music does not end on its own
    EXPECT_TRUE(audio_->isBackgroundMusicPlaying());
    audio_->rewindBackgroundMusic();
    EXPECT_FLOAT_EQ(audio_->getState().musicPosition, 0.0f);
}

TEST_F(AudioEngineTest, VolumesAreClamped) {
    struct Case {
        float in, expected;
    };
    const Case cases[] = {{0.5f, 0.5f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {1.5f, 1.0f}, {-0.2f, 0.0f}};
    for (const auto& c : cases) {
        audio_->setBackgroundMusicVolume(c.in);
        audio_->setEffectsVolume(c.in);
        EXPECT_FLOAT_EQ(audio_->getBackgroundMusicVolume(), c.expected) << c.in;
        EXPECT_FLOAT_EQ(audio_->getEffectsVolume(), c.expected) << c.in;
    }
    audio_->setBackgroundMusicVolume(0.3f);
    audio_->setBackgroundMusicVolume(std::nanf(""));
    EXPECT_FLOAT_EQ(audio_->getBackgroundMusicVolume(), 0.3f);
}

TEST_F(AudioEngineTest, EffectsByIdAndAll) {
    EXPECT_EQ(audio_->playEffect("missing.mp3"), 0u);
    EXPECT_EQ(audio_->playEffect(""), 0u);
    unsigned tap = audio_->playEffect("se_tap.mp3");
    unsigned shake = audio_->playEffect("se_gacha_shake.mp3", true, 1.3f, 2.0f, 0.5f);
    ASSERT_NE(tap, 0u);
    ASSERT_NE(shake, 0u);
    EXPECT_NE(tap, shake);

    auto st = audio_->getState();
    ASSERT_EQ(st.effects.size(), 2u);
    EXPECT_EQ(st.effects[0].path, full("sound/se/se_tap.mp3"));
    EXPECT_FALSE(st.effects[0].loop);
    EXPECT_FLOAT_EQ(st.effects[0].pitch, 1.0f);
    EXPECT_FLOAT_EQ(st.effects[0].pan, 0.0f);
    EXPECT_FLOAT_EQ(st.effects[0].gain, 1.0f);
    EXPECT_TRUE(st.effects[1].loop);
    EXPECT_FLOAT_EQ(st.effects[1].pitch, 1.3f);
    EXPECT_FLOAT_EQ(st.effects[1].pan, 1.0f);  // clamped
    EXPECT_FLOAT_EQ(st.effects[1].gain, 0.5f);
    EXPECT_EQ(st.loadedEffects.count(full("sound/se/se_tap.mp3")), 1u);

    audio_->pauseEffect(tap);
    EXPECT_TRUE(audio_->getState().effects[0].paused);
    EXPECT_FALSE(audio_->getState().effects[1].paused);
    audio_->resumeEffect(tap);
    EXPECT_FALSE(audio_->getState().effects[0].paused);
    audio_->pauseAllEffects();
    for (const auto& e : audio_->getState().effects) EXPECT_TRUE(e.paused);
    audio_->resumeAllEffects();
    for (const auto& e : audio_->getState().effects) EXPECT_FALSE(e.paused);

    audio_->stopEffect(12345);  // unknown id: ignored
    audio_->stopEffect(tap);
    st = audio_->getState();
    ASSERT_EQ(st.effects.size(), 1u);
    EXPECT_EQ(st.effects[0].id, shake);
    audio_->stopAllEffects();
    EXPECT_TRUE(audio_->getState().effects.empty());
}

TEST_F(AudioEngineTest, NonLoopingEffectsEndAfterTheirNominalDuration) {
    audio_->setNominalEffectDuration(0.5f);
    unsigned once = audio_->playEffect("se_tap.mp3");
    unsigned paused = audio_->playEffect("se_tap.mp3");
    unsigned looping = audio_->playEffect("se_gacha_shake.mp3", true);
    audio_->pauseEffect(paused);
    audio_->advance(0.25f);
    EXPECT_EQ(audio_->getState().effects.size(), 3u);
    audio_->advance(0.25f);
    auto st = audio_->getState();
    ASSERT_EQ(st.effects.size(), 2u);
    EXPECT_EQ(st.effects[0].id, paused);
    EXPECT_EQ(st.effects[1].id, looping);
    audio_->resumeEffect(paused);
    audio_->advance(0.5f);
    ASSERT_EQ(audio_->getState().effects.size(), 1u);
    EXPECT_EQ(audio_->getState().effects[0].id, looping);
    (void)once;
}

TEST_F(AudioEngineTest, PreloadAndUnload) {
    audio_->preloadEffect("se_tap.mp3");
    audio_->preloadEffect("missing.mp3");
    audio_->preloadBackgroundMusic("bgm_main.mp3");
    auto st = audio_->getState();
    EXPECT_EQ(st.loadedEffects, (std::set<std::string>{full("sound/se/se_tap.mp3")}));
    EXPECT_EQ(st.preloadedMusic, (std::set<std::string>{full("sound/bgm/bgm_main.mp3")}));
    EXPECT_FALSE(st.musicPlaying);  // preloading does not play

    unsigned tap = audio_->playEffect("se_tap.mp3", true);
    unsigned shake = audio_->playEffect("se_gacha_shake.mp3", true);
    audio_->unloadEffect("sound/se/se_tap.mp3");  // same file by its root path
    st = audio_->getState();
    EXPECT_EQ(st.loadedEffects.count(full("sound/se/se_tap.mp3")), 0u);
    ASSERT_EQ(st.effects.size(), 1u);
    EXPECT_EQ(st.effects[0].id, shake);
    EXPECT_NE(tap, 0u);
}

TEST_F(AudioEngineTest, SoundsNeverPassTheReadFilter) {
    int filtered = 0;
    FileUtils::getInstance()->setReadFilter(
        [&](const std::string&, const std::string&, FileUtils::Bytes&) { ++filtered; });
    audio_->preloadEffect("se_tap.mp3");
    audio_->playEffect("se_tap.mp3");
    audio_->playBackgroundMusic("bgm_main.mp3", true);
    EXPECT_EQ(filtered, 0);
}

}  // namespace
