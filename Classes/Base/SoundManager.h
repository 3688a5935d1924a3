#pragma once

#include <functional>
#include <string>

// The game's single entry to the audio engine: one music track at a time and any number of
// short effects. Volumes are 0 to 100 here and 0 to 1 on the engine. Music names are taken
// below "sound/bgm/"; effects are found by the name given through the search paths.
// Main thread only.
class SoundManager {
public:
    static SoundManager* getInstance();
    virtual ~SoundManager() = default;

    // Pan 0, gain 1. Returns the engine's effect id (0 when the file is not found).
    virtual unsigned int playEffect(const char* file, bool loop, float pitch);
    void preloadEffect(const char* file);
    void setEffectVolume(float volume);
    void stopEffect(unsigned int id);
    void pauseEffect(unsigned int id);
    void resumeEffect(unsigned int id);
    void stopAllEffect();
    void pauseAllEffects();
    void resumeAllEffects();

    void setBackgroundMusicVolume(float volume);
    // Plays "sound/bgm/" + name, replacing the current track.
    void playBackgroundMusic(const char* name, bool loop);
    // Both do nothing for an empty name.
    void preloadBackgroundMusic(const char* name);
    void removeLoadedSound(const char* name);
    // Playing and not paused.
    bool isBackgroundMusic();
    // Only while the music plays.
    void pauseBackGroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    // Only while the music plays; the track stays loaded.
    void stopBackgroundMusic();

    // Fades on schedules of the running scene (they end with it): 1.5 s in steps of 0.1 s, each
    // step moving the music volume 5 (of 100) toward `target`. Volumes are on this class's
    // 0-100 scale. The fade-out puts the volume it started from back at its end and calls onDone.
    void fadeOutBackgroundMusic(std::function<void()> onDone, float target);
    // Starts `name` when `from` is 0; otherwise the current track goes on.
    void fadeInBackgroundMusic(const char* name, bool loop, float from, float target);

    static constexpr float kFadeSeconds = 1.5f;
    static constexpr float kFadeStepSeconds = 0.1f;
    static constexpr float kFadeStepVolume = 5.0f;  // of 100

protected:
    SoundManager() = default;

private:
    std::string musicPath(const char* name) const;

    std::string effectFolder_ = "sound/se/";  // effects are found through the search paths
    std::string musicFolder_ = "sound/bgm/";
};
