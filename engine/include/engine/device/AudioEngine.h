#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace engine {

// One live sound effect of the headless backend.
struct AudioEffectState {
    unsigned int id = 0;
    std::string path;  // full path the name resolved to
    bool loop = false;
    float pitch = 1.0f;  // as requested
    float pan = 0.0f;    // -1 (left) .. 1 (right), clamped
    float gain = 1.0f;   // 0 .. 1, clamped
    bool paused = false;
    float elapsed = 0.0f;  // seconds played (advance() while not paused)
    // Seconds it plays for: the file's length (see soundFileDuration) over the pitch; the
    // nominal duration when the header tells none.
    float duration = 0.0f;
};

// What the backend holds, for tests and the host.
struct AudioEngineState {
    std::string musicPath;  // full path of the loaded track; "" when none
    bool musicLoop = false;
    bool musicPlaying = false;  // started and not stopped (may be paused)
    bool musicPaused = false;
    float musicPosition = 0.0f;    // seconds into the track
    unsigned int musicStarts = 0;  // times a track was started or rewound
    float musicVolume = 1.0f;
    float effectsVolume = 1.0f;
    std::vector<AudioEffectState> effects;  // live effects, in start order
    // Every effect started since the reset, as it started, in start order (the last
    // kStartedKept): what was played, also after it ended.
    static constexpr std::size_t kStartedKept = 256;
    std::vector<AudioEffectState> started;
    std::set<std::string> loadedEffects;   // effect cache (full paths)
    std::set<std::string> preloadedMusic;  // full paths
};

// The simple audio engine: one background-music track and any number of effects. Sounds are
// found by path through FileUtils' lookup (search paths, then the package root) and are never
// read through the whole-file read. This backend plays nothing: it keeps the state a device
// would have. Time passes through advance(), which every director tick calls with its dt (at
// the tick's start, so an effect started during a tick counts from the next): a non-looping
// effect leaves the live set once it has played its length, read from the file's header
// (MP3, WAV), or getNominalEffectDuration() seconds for files whose header tells none (the
// placeholders); played at pitch p it lasts length / p. Music never ends by itself.
// Meant for the main thread; every call is nevertheless serialised.
class AudioEngine {
public:
    static AudioEngine* getInstance();
    // Drops all state back to a fresh engine. For tests.
    void reset();

    // Music. A path that does not resolve to a file changes nothing and is logged.
    void preloadBackgroundMusic(const std::string& path);
    // Replaces the current track and starts it from the beginning.
    void playBackgroundMusic(const std::string& path, bool loop = false);
    // Stops playing, keeping the track loaded (rewind or play starts it again).
    void stopBackgroundMusic();
    void pauseBackgroundMusic();   // only while playing
    void resumeBackgroundMusic();  // only while paused
    // Back to the start of the loaded track, playing.
    void rewindBackgroundMusic();
    // Playing and not paused.
    bool isBackgroundMusicPlaying() const;
    float getBackgroundMusicVolume() const;
    void setBackgroundMusicVolume(float volume);  // clamped to 0..1; NaN ignored

    // Effects. Returns the new effect's id (never 0), or 0 when the file is not found.
    unsigned int playEffect(const std::string& path, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                            float gain = 1.0f);
    // Unknown ids are ignored.
    void stopEffect(unsigned int id);
    void pauseEffect(unsigned int id);
    void resumeEffect(unsigned int id);
    void stopAllEffects();
    // Live: started, not stopped and not ended (paused effects are live).
    bool isEffectPlaying(unsigned int id) const;
    void pauseAllEffects();
    void resumeAllEffects();
    void preloadEffect(const std::string& path);
    // Drops the sound from the effect cache and stops its live effects.
    void unloadEffect(const std::string& path);
    float getEffectsVolume() const;
    void setEffectsVolume(float volume);  // clamped to 0..1; NaN ignored

    // Moves time on by `seconds` (negative counts as 0).
    void advance(float seconds);
    // Length of effects whose file tells none; default 1 s; <= 0 keeps those live until stopped.
    void setNominalEffectDuration(float seconds);
    float getNominalEffectDuration() const;

    AudioEngineState getState() const;

private:
    AudioEngine() = default;
    std::string resolve(const std::string& path, const char* what) const;
    AudioEffectState* findEffect(unsigned int id);

    mutable std::mutex mutex_;
    AudioEngineState state_;
    unsigned int nextEffectId_ = 1;
    std::map<std::string, float> lengths_;  // full path -> the header's length (0: none)
    float nominalEffectDuration_ = 1.0f;
};

}  // namespace engine
