/*
 * Keeps sprite frames by name in one shared map and owns one reference for each entry. Adding
 * takes that reference, and replacing or removing an entry gives it back.
 */
#include "engine/render/SpriteFrameCache.h"

namespace engine {

SpriteFrameCache* SpriteFrameCache::getInstance() {
    // never destroyed, as the texture cache: what it holds at exit stays reachable
    static SpriteFrameCache* cache = new SpriteFrameCache();
    return cache;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    // Retained before the old entry is released: when the same frame is added again under its
    // name, releasing first could destroy it.
    frame->retain();
    auto it = frames_.find(name);
    if (it != frames_.end()) {
        SpriteFrame* old = it->second;
        it->second = frame;
        old->release();
    } else {
        frames_[name] = frame;
    }
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    // Returns the cache's own pointer without an extra reference, so a caller that keeps it past a
    // removal must retain it.
    return it == frames_.end() ? nullptr : it->second;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto it = frames_.find(name);
    if (it == frames_.end()) return;
    SpriteFrame* frame = it->second;
    frames_.erase(it);
    frame->release();
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = frames_.begin(); it != frames_.end();) {
        // A count of 1 means the cache is the sole holder. A frame stored under two names counts
        // at least 2 and stays.
        if (it->second->getReferenceCount() == 1) {
            SpriteFrame* frame = it->second;
            // The entry is erased before the release, so the map does not hold a pointer to a
            // destroyed frame.
            it = frames_.erase(it);
            frame->release();
        } else {
            ++it;
        }
    }
}

void SpriteFrameCache::removeSpriteFrames() {
    // The map is emptied before any release, so code run by a destructor finds no dying frames in
    // it. The clear makes the state certain, as a moved-from map is merely valid.
    auto all = std::move(frames_);
    frames_.clear();
    for (auto& kv : all) kv.second->release();
}

}  // namespace engine
