#pragma once

#include <map>
#include <string>

#include "engine/render/SpriteFrame.h"

namespace engine {

// Sprite frames by name. Main thread only.
class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    // Stores `frame` under `name`, replacing (and releasing) an earlier frame of that name.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    bool isSpriteFrameCached(const std::string& name) const { return frames_.count(name) != 0; }
    void removeSpriteFrameByName(const std::string& name);
    // Drops every frame nothing but the cache holds.
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();
    std::size_t getSpriteFrameCount() const { return frames_.size(); }

private:
    SpriteFrameCache() = default;
    std::map<std::string, SpriteFrame*> frames_;  // each retained
};

}  // namespace engine
