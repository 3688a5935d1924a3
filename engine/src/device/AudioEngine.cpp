/*
 * Tracks background music and sound effects as plain state that callers start, pause, stop and
 * query. Paths are resolved to full paths first, then state_ is changed under mutex_. Time enters
 * through the Director tick hook, set on the first use of getInstance(), which calls advance() to
 * move positions on and drop effects that have run out. An effect id is live only while its entry
 * is in state_.effects.
 */
#include "engine/device/AudioEngine.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/device/SoundFile.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Director.h"

namespace engine {
namespace {

// std::clamp passes NaN through because its comparisons are false, so NaN is replaced first: a NaN
// pan becomes 0 and a NaN gain becomes 1 in playEffect().
float clampTo(float v, float lo, float hi, float ifNan) {
    return std::isnan(v) ? ifNan : std::clamp(v, lo, hi);
}

}  // namespace

AudioEngine* AudioEngine::getInstance() {
    // The lambda runs once, on the first call, so the hook is set a single time.
    static AudioEngine* instance = [] {
        auto* engine = new AudioEngine();  // never destroyed: used from other statics
        // effects end as game time passes
        Director::getInstance()->setTickHook("audio", [engine](float dt) { engine->advance(dt); });
        return engine;
    }();
    return instance;
}

// Ids start again at 1, so an id kept from before the reset may match a new effect.
void AudioEngine::reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    state_ = AudioEngineState();
    nextEffectId_ = 1;
    lengths_.clear();
    nominalEffectDuration_ = 1.0f;
}

// Called before mutex_ is taken, so the disk lookup and logging do not hold up other audio calls.
std::string AudioEngine::resolve(const std::string& path, const char* what) const {
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (full.empty()) log("AudioEngine: %s not found: \"%s\"", what, path.c_str());
    return full;
}

void AudioEngine::preloadBackgroundMusic(const std::string& path) {
    std::string full = resolve(path, "music");
    if (full.empty()) return;
    std::lock_guard<std::mutex> lock(mutex_);
    state_.preloadedMusic.insert(full);
}

void AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    std::string full = resolve(path, "music");
    if (full.empty()) return;
    std::lock_guard<std::mutex> lock(mutex_);
    state_.musicPath = full;
    state_.musicLoop = loop;
    state_.musicPlaying = true;
    state_.musicPaused = false;
    state_.musicPosition = 0.0f;
    ++state_.musicStarts;
}

// musicPath is kept, so rewindBackgroundMusic() can start the same music again after a stop.
void AudioEngine::stopBackgroundMusic() {
    std::lock_guard<std::mutex> lock(mutex_);
    state_.musicPlaying = false;
    state_.musicPaused = false;
    state_.musicPosition = 0.0f;
}

void AudioEngine::pauseBackgroundMusic() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (state_.musicPlaying) state_.musicPaused = true;
}

void AudioEngine::resumeBackgroundMusic() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (state_.musicPlaying) state_.musicPaused = false;
}

void AudioEngine::rewindBackgroundMusic() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (state_.musicPath.empty()) return;
    state_.musicPlaying = true;
    state_.musicPaused = false;
    state_.musicPosition = 0.0f;
    ++state_.musicStarts;
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return state_.musicPlaying && !state_.musicPaused;
}

float AudioEngine::getBackgroundMusicVolume() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return state_.musicVolume;
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    if (std::isnan(volume)) return;
    std::lock_guard<std::mutex> lock(mutex_);
    state_.musicVolume = clampTo(volume, 0.0f, 1.0f, 0.0f);
}

unsigned int AudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    std::string full = resolve(path, "effect");
    if (full.empty()) return 0;
    std::lock_guard<std::mutex> lock(mutex_);
    auto known = lengths_.find(full);
    // The length is read from disk once per full path, with mutex_ held; later plays take it from
    // lengths_. A length of 0, meaning unknown, is remembered too.
    if (known == lengths_.end()) known = lengths_.emplace(full, soundFileDuration(full)).first;
    AudioEffectState e;
    // Higher pitch shortens the effect: 2 seconds at pitch 2 last 1 second, at pitch 0.5 they last
    // 4. A zero, negative or NaN pitch leaves the length unscaled.
    e.duration = known->second > 0.f && pitch > 0.f ? known->second / pitch : known->second;
    e.id = nextEffectId_++;
    if (nextEffectId_ == 0) nextEffectId_ = 1;  // 0 means "no effect"
    e.path = full;
    e.loop = loop;
    e.pitch = pitch;
    e.pan = clampTo(pan, -1.0f, 1.0f, 0.0f);
    e.gain = clampTo(gain, 0.0f, 1.0f, 1.0f);
    state_.loadedEffects.insert(full);
    state_.effects.push_back(e);
    // A bounded log of recent starts: the oldest entry goes first. It holds copies, so later
    // pauses do not show in it.
    if (state_.started.size() >= AudioEngineState::kStartedKept) state_.started.erase(state_.started.begin());
    state_.started.push_back(e);
    return e.id;
}

// The caller must hold mutex_ and may use the pointer only until state_.effects changes, since
// adding or erasing can move entries. Null means the id is not live.
AudioEffectState* AudioEngine::findEffect(unsigned int id) {
    for (auto& e : state_.effects)
        if (e.id == id) return &e;
    return nullptr;
}

void AudioEngine::stopEffect(unsigned int id) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto& fx = state_.effects;
    fx.erase(std::remove_if(fx.begin(), fx.end(), [id](const AudioEffectState& e) { return e.id == id; }),
             fx.end());
}

void AudioEngine::pauseEffect(unsigned int id) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (auto* e = findEffect(id)) e->paused = true;
}

void AudioEngine::resumeEffect(unsigned int id) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (auto* e = findEffect(id)) e->paused = false;
}

void AudioEngine::stopAllEffects() {
    std::lock_guard<std::mutex> lock(mutex_);
    state_.effects.clear();
}

// A paused effect still counts as playing, unlike paused music in isBackgroundMusicPlaying().
bool AudioEngine::isEffectPlaying(unsigned int id) const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& e : state_.effects)
        if (e.id == id) return true;
    return false;
}

void AudioEngine::pauseAllEffects() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& e : state_.effects) e.paused = true;
}

void AudioEngine::resumeAllEffects() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& e : state_.effects) e.paused = false;
}

void AudioEngine::preloadEffect(const std::string& path) {
    std::string full = resolve(path, "effect");
    if (full.empty()) return;
    std::lock_guard<std::mutex> lock(mutex_);
    state_.loadedEffects.insert(full);
}

// Also stops running effects that use the file.
void AudioEngine::unloadEffect(const std::string& path) {
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (full.empty()) return;
    std::lock_guard<std::mutex> lock(mutex_);
    state_.loadedEffects.erase(full);
    auto& fx = state_.effects;
    fx.erase(std::remove_if(fx.begin(), fx.end(), [&](const AudioEffectState& e) { return e.path == full; }),
             fx.end());
}

float AudioEngine::getEffectsVolume() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return state_.effectsVolume;
}

void AudioEngine::setEffectsVolume(float volume) {
    if (std::isnan(volume)) return;
    std::lock_guard<std::mutex> lock(mutex_);
    state_.effectsVolume = clampTo(volume, 0.0f, 1.0f, 0.0f);
}

void AudioEngine::advance(float seconds) {
    // Written this way round so that NaN is turned away along with zero and negative steps.
    if (!(seconds > 0.0f)) return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (state_.musicPlaying && !state_.musicPaused) state_.musicPosition += seconds;
    const float limit = nominalEffectDuration_;
    auto& fx = state_.effects;
    for (auto& e : fx)
        if (!e.paused) e.elapsed += seconds;
    fx.erase(std::remove_if(fx.begin(), fx.end(),
                            [limit](const AudioEffectState& e) {
                                // Unknown lengths fall back to the nominal one; if that is zero or
                                // less too, the effect stays until it is stopped. The small margin
                                // absorbs rounding in the summed steps: with length 1, an elapsed
                                // time of 0.999995 already ends it.
                                const float length = e.duration > 0.0f ? e.duration : limit;
                                return !e.loop && length > 0.0f && e.elapsed >= length - 1e-5f;
                            }),
             fx.end());
}

void AudioEngine::setNominalEffectDuration(float seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    // NaN becomes 0, which turns off the time limit for effects of unknown length.
    nominalEffectDuration_ = std::isnan(seconds) ? 0.0f : seconds;
}

float AudioEngine::getNominalEffectDuration() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return nominalEffectDuration_;
}

AudioEngineState AudioEngine::getState() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return state_;
}

}  // namespace engine
