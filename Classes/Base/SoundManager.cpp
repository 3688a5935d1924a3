/*
 * Turns the game's 0-100 volumes and bare track names into calls on the engine's audio singleton.
 * Effect names pass through unchanged, while music names get the folder prefix. A fade is a pair
 * of schedules on the running scene: a repeating step and a one-shot that ends it. The step reads
 * the current volume back from the engine each time, so a volume set from elsewhere during a fade
 * becomes the point the fade goes on from.
 */
#include "Base/SoundManager.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/device/AudioEngine.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace {

engine::AudioEngine* audio() {
    return engine::AudioEngine::getInstance();
}

bool isEmpty(const char* text) {
    return text == nullptr || text[0] == '\0';
}

// The engine's music volume on the 0-100 scale.
float musicVolume() {
    return audio()->getBackgroundMusicVolume() * 100.0f;
}

// Volumes are divided by 100 on the way in and multiplied by 100 on the way back, so rounding can
// leave a reached target slightly off. A difference within this margin counts as arrived.
constexpr float kEpsilon = 0.001f;

}  // namespace

SoundManager* SoundManager::getInstance() {
    static SoundManager* instance = new SoundManager();  // lives for the whole run
    return instance;
}

std::string SoundManager::musicPath(const char* name) const {
    // A null name counts as empty and gives the folder alone; a null passed to %s would be
    // undefined.
    return engine::format("%s%s", musicFolder_.c_str(), name ? name : "");
}

unsigned int SoundManager::playEffect(const char* file, bool loop, float pitch) {
    if (isEmpty(file)) return 0;
    return audio()->playEffect(file, loop, pitch, 0.0f, 1.0f);
}

void SoundManager::preloadEffect(const char* file) {
    if (!isEmpty(file)) audio()->preloadEffect(file);
}

void SoundManager::setEffectVolume(float volume) {
    audio()->setEffectsVolume(volume / 100.0f);
}
void SoundManager::stopEffect(unsigned int id) {
    audio()->stopEffect(id);
}
void SoundManager::pauseEffect(unsigned int id) {
    audio()->pauseEffect(id);
}
void SoundManager::resumeEffect(unsigned int id) {
    audio()->resumeEffect(id);
}
void SoundManager::stopAllEffect() {
    audio()->stopAllEffects();
}
void SoundManager::pauseAllEffects() {
    audio()->pauseAllEffects();
}
void SoundManager::resumeAllEffects() {
    audio()->resumeAllEffects();
}

void SoundManager::setBackgroundMusicVolume(float volume) {
    audio()->setBackgroundMusicVolume(volume / 100.0f);
}

void SoundManager::playBackgroundMusic(const char* name, bool loop) {
    audio()->playBackgroundMusic(musicPath(name), loop);
}

void SoundManager::preloadBackgroundMusic(const char* name) {
    if (!isEmpty(name)) audio()->preloadBackgroundMusic(musicPath(name));
}

void SoundManager::removeLoadedSound(const char* name) {
    if (!isEmpty(name)) audio()->unloadEffect(musicPath(name));
}

bool SoundManager::isBackgroundMusic() {
    return audio()->isBackgroundMusicPlaying();
}

void SoundManager::pauseBackGroundMusic() {
    if (isBackgroundMusic()) audio()->pauseBackgroundMusic();
}

void SoundManager::resumeBackgroundMusic() {
    audio()->resumeBackgroundMusic();
}
void SoundManager::rewindBackgroundMusic() {
    audio()->rewindBackgroundMusic();
}

void SoundManager::stopBackgroundMusic() {
    if (isBackgroundMusic()) audio()->stopBackgroundMusic();
}

void SoundManager::fadeOutBackgroundMusic(std::function<void()> onDone, float target) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // With no running scene nothing is scheduled: the volume stays as it is and onDone is not
    // called.
    if (scene == nullptr) return;
    // Read before the first step lowers it, since this is the value put back at the end.
    const float remembered = musicVolume();
    scene->schedule(
        [this, target](float) {
            const float now = musicVolume();
            // max stops the last step at the target: from 3 toward 0 it sets 0, not -2. A fade
            // from 60 to 0 takes 12 steps, about 1.2 s; the roughly 15 steps that fit cover 75 at
            // most, so one from 100 to 0 is near 25 when the end comes.
            if (now > target + kEpsilon) setBackgroundMusicVolume(std::max(target, now - kFadeStepVolume));
        },
        kFadeStepSeconds, "fade_out_scheduler");
    scene->scheduleOnce(
        [this, scene, remembered, onDone = std::move(onDone)](float) {
            // The order matters: stepping stops first so it cannot pull the restored volume down
            // again. onDone then runs at the faded volume, where it can stop or change the track
            // without a jump in loudness. Any music volume onDone sets is overwritten by the
            // restore.
            scene->unschedule("fade_out_scheduler");
            if (onDone) onDone();
            setBackgroundMusicVolume(remembered);
        },
        kFadeSeconds, "offFadeOutScheduler");
}

void SoundManager::fadeInBackgroundMusic(const char* name, bool loop, float from, float target) {
    // Set before playback starts, so the new track is not heard at the old volume first.
    setBackgroundMusicVolume(from);
    // Comes before the scene check, so the track starts even when there is no scene to fade on; it
    // then stays at volume 0.
    if (from == 0.0f) playBackgroundMusic(name, loop);
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene == nullptr) return;
    scene->schedule(
        [this, target](float) {
            const float now = musicVolume();
            // The mirror of the fade-out step: from 0 to 70 takes 14 steps, and min turns 68 + 5
            // into 70.
            if (now < target - kEpsilon) setBackgroundMusicVolume(std::min(target, now + kFadeStepVolume));
        },
        kFadeStepSeconds, "fade_in_scheduler");
    // its own end key: sharing the fade-out's would cancel that end and leave it running
    scene->scheduleOnce([scene](float) { scene->unschedule("fade_in_scheduler"); }, kFadeSeconds,
                        "offFadeInScheduler");
}
