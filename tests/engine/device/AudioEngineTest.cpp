/*
 * Checks the audio engine's bookkeeping: which music and effects count as playing, paused or
 * loaded, and when effects end. Tests read it through getState; a stored result goes stale after
 * the next call that changes the engine. Time is moved by hand through advance or Director::step,
 * so results do not hang on real time. FileUtils resolves sound names against a temporary folder,
 * and an effect lasts as long as its file header says, or a nominal duration if the header tells
 * nothing. Engine and FileUtils are singletons, reset around each fixture case.
 */
#include "engine/device/AudioEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

#include "engine/device/SoundFile.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Director.h"
#include "support/TempDir.h"

using engine::AudioEngine;
using engine::FileUtils;

namespace {

class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileUtils::getInstance()->reset();
        FileUtils::getInstance()->setDefaultResourceRootPath(root_.path());
        // With these folders a bare name such as bgm_fever.mp3 and its path from the root lead to
        // the same file.
        FileUtils::getInstance()->setSearchPaths({"sound/bgm", "sound/se"});
        // These files hold plain text without a sound header, so effects made from them last the
        // nominal duration.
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
    // Nothing is put between the two parts, so root_.path() has to end in a slash and rel must not
    // start with one.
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
    // The rows run on one engine and each starts from the state the row before left, so their
    // order matters. Pausing keeps playing true and sets paused; isPlaying needs the first without
    // the second. Stop clears both but keeps the path, after which rewind starts the track again
    // and resume does not. The start count goes up with each play or rewind that takes effect, not
    // for a missing file.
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
    // NaN fails both comparisons of a range check, so clamping alone does not catch it; the old
    // volume must stay.
    audio_->setBackgroundMusicVolume(std::nanf(""));
    EXPECT_FLOAT_EQ(audio_->getBackgroundMusicVolume(), 0.3f);
}

TEST_F(AudioEngineTest, EffectsByIdAndAll) {
    // 0 means that nothing was started, so a real effect must not get it as its id.
    EXPECT_EQ(audio_->playEffect("missing.mp3"), 0u);
    EXPECT_EQ(audio_->playEffect(""), 0u);
    unsigned tap = audio_->playEffect("se_tap.mp3");
    // The arguments after the name are loop, pitch, pan and gain. A pan of 2 is held at 1.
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
    // Playing an effect also loads it, without a preload call.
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
    // 0.25 + 0.25 is exactly 0.5 in binary, so the first effect ends on the second step. The
    // paused one gains no time and still needs its full 0.5 after resuming, while the looping one
    // does not run out.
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

// Bytes of a sound file: `head` then zeros up to `size`.
std::string soundBytes(std::initializer_list<int> head, std::size_t size) {
    std::string out;
    for (int b : head) out.push_back(static_cast<char>(b));
    // Only grows the text, so a head longer than size is kept whole.
    if (out.size() < size) out.resize(size, '\0');
    return out;
}

std::string wav(uint32_t byteRate, uint32_t dataSize) {
    auto le = [](uint32_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 24)};
    };
    // The lengths are passed because the text holds zero bytes, at which a plain C string would
    // end.
    std::string fmt =
        std::string("\x01\x00\x02\x00", 4) + le(44100) + le(byteRate) + std::string("\x04\x00\x10\x00", 4);
    // The header takes 44 bytes and the RIFF size leaves out the first 8, hence 36 + dataSize. The
    // fmt part is 16 bytes long.
    return "RIFF" + le(36 + dataSize) + "WAVE" + "fmt " + le(16) + fmt + "data" + le(dataSize) +
           std::string(dataSize, '\0');
}

TEST(SoundFile, LengthsComeFromTheHeader) {
    // 8 frames of MPEG 1 layer III at 128 kbit/s, 44.1 kHz
    const std::string cbr = soundBytes({0xFF, 0xFB, 0x90, 0x64}, 3336);
    std::string tagged = soundBytes({'I', 'D', '3', 3, 0, 0, 0, 0, 0, 10}, 20) + cbr;
    // The count is 100 frames, so the length is 100 * 1152 / 44100 = 2.61 s. The file has only 417
    // bytes, which at 128 kbit/s would give 0.026 s, so the row shows that the count wins over the
    // size.
    std::string xing =
        soundBytes({0xFF, 0xFB, 0x90, 0x64}, 36) + "Xing" + std::string("\0\0\0\x01\0\0\0\x64", 8);
    xing.resize(417, '\0');
    const std::string mpeg2 = soundBytes({0xFF, 0xF3, 0x80, 0x64}, 8000);  // 64 kbit/s
    struct Case {
        const char* what;
        std::string bytes;
        float seconds;
    };
    // A constant bit rate gives bytes * 8 / rate: 3336 * 8 / 128000 = 0.2085 s, with the 20 tag
    // bytes left out. WAV divides data size by byte rate, 44100 / 88200 = 0.5 s. Cutting the WAV
    // at 36 bytes ends it after the fmt chunk, before data. Input that cannot be measured gives 0.
    const Case cases[] = {
        {"constant bit rate", cbr, 3336 * 8 / 128000.f},
        {"after an ID3 tag", tagged, 3336 * 8 / 128000.f},
        {"Xing frame count", xing, 100 * 1152 / 44100.f},
        {"MPEG 2", mpeg2, 8000 * 8 / 64000.f},
        {"WAV", wav(88200, 44100), 0.5f},
        {"placeholder text", "ID3plain-sound", 0.f},
        {"no frame", soundBytes({0xFF, 0x00, 0x12}, 100), 0.f},
        {"bad bit rate", soundBytes({0xFF, 0xFB, 0xF0, 0x64}, 100), 0.f},
        {"WAV without data", wav(88200, 0).substr(0, 36), 0.f},
        {"empty", "", 0.f},
    };
    for (const auto& c : cases) {
        const auto* d = reinterpret_cast<const uint8_t*>(c.bytes.data());
        EXPECT_NEAR(engine::soundDuration(d, c.bytes.size(), c.bytes.size()), c.seconds, 1e-4f) << c.what;
    }
    EXPECT_EQ(engine::soundFileDuration("/no/such/file.mp3"), 0.f);
}

TEST_F(AudioEngineTest, EffectsEndAfterTheirFilesLengthAsTheDirectorTicks) {
    root_.write("sound/se/se_real.mp3", soundBytes({0xFF, 0xFB, 0x90, 0x64}, 3336));  // 0.2085 s
    auto* director = engine::Director::getInstance();
    const float tick = 1.f / 30.f;
    unsigned real = audio_->playEffect("se_real.mp3");
    unsigned fast = audio_->playEffect("se_real.mp3", false, 2.f);  // twice the speed: 0.104 s
    unsigned placeholder = audio_->playEffect("se_tap.mp3");        // no header: the nominal 1 s
    unsigned looped = audio_->playEffect("se_real.mp3", true);
    EXPECT_NEAR(audio_->getState().effects[0].duration, 0.2085f, 1e-4f);
    // Three ticks stay just short of 0.104 s; the fourth reaches 0.133 and ends the fast effect.
    for (int i = 0; i < 3; ++i) director->step(tick);  // 0.1 s
    EXPECT_TRUE(audio_->isEffectPlaying(fast));
    director->step(tick);
    EXPECT_FALSE(audio_->isEffectPlaying(fast));
    EXPECT_TRUE(audio_->isEffectPlaying(real));
    // Six ticks make 0.2 s, under 0.2085; the seventh reaches 0.233.
    for (int i = 0; i < 2; ++i) director->step(tick);  // 0.2 s
    EXPECT_TRUE(audio_->isEffectPlaying(real));
    director->step(tick);
    EXPECT_FALSE(audio_->isEffectPlaying(real));
    EXPECT_TRUE(audio_->isEffectPlaying(placeholder));
    for (int i = 0; i < 24; ++i) director->step(tick);  // past 1 s
    EXPECT_FALSE(audio_->isEffectPlaying(placeholder));
    EXPECT_TRUE(audio_->isEffectPlaying(looped));
    audio_->stopAllEffects();
    EXPECT_FALSE(audio_->isEffectPlaying(looped));
    EXPECT_TRUE(audio_->getState().effects.empty());
    // what was played stays on record after it ended
    const auto started = audio_->getState().started;
    ASSERT_EQ(started.size(), 4u);
    EXPECT_EQ(started[1].id, fast);
    EXPECT_FLOAT_EQ(started[1].pitch, 2.f);
    // The fixture does not reset the director, so the case does it itself.
    director->reset();
}

TEST_F(AudioEngineTest, PreloadAndUnload) {
    audio_->preloadEffect("se_tap.mp3");
    audio_->preloadEffect("missing.mp3");
    audio_->preloadBackgroundMusic("bgm_main.mp3");
    auto st = audio_->getState();
    // The missing file leaves no entry, and the sets hold resolved full paths rather than the
    // names passed in.
    EXPECT_EQ(st.loadedEffects, (std::set<std::string>{full("sound/se/se_tap.mp3")}));
    EXPECT_EQ(st.preloadedMusic, (std::set<std::string>{full("sound/bgm/bgm_main.mp3")}));
    EXPECT_FALSE(st.musicPlaying);  // preloading does not play

    unsigned tap = audio_->playEffect("se_tap.mp3", true);
    unsigned shake = audio_->playEffect("se_gacha_shake.mp3", true);
    // Unloading goes by the resolved path, so it finds the effect loaded as se_tap.mp3. It also
    // ends the looping playback of that file, while the other effect goes on.
    audio_->unloadEffect("sound/se/se_tap.mp3");  // same file by its root path
    st = audio_->getState();
    EXPECT_EQ(st.loadedEffects.count(full("sound/se/se_tap.mp3")), 0u);
    ASSERT_EQ(st.effects.size(), 1u);
    EXPECT_EQ(st.effects[0].id, shake);
    EXPECT_NE(tap, 0u);
}

TEST_F(AudioEngineTest, SoundsNeverPassTheReadFilter) {
    int filtered = 0;
    // Counts reads that pass through the filter; preloading, effects and music must reach their
    // files without it.
    FileUtils::getInstance()->setReadFilter(
        [&](const std::string&, const std::string&, FileUtils::Bytes&) { ++filtered; });
    audio_->preloadEffect("se_tap.mp3");
    audio_->playEffect("se_tap.mp3");
    audio_->playBackgroundMusic("bgm_main.mp3", true);
    EXPECT_EQ(filtered, 0);
}

}  // namespace
