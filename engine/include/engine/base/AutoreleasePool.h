#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

namespace engine {

class Ref;

// Objects whose creator's reference is dropped at the end of the tick. The director drains
// the pool once per tick, after everything else of that tick.
class AutoreleasePool {
public:
    static AutoreleasePool& instance();

    void addObject(Ref* object);
    // Releases every object added so far, once per addition. Objects autoreleased while
    // draining (by destructors) are released in the same drain. Returns the releases made.
    std::size_t drain();
    bool contains(const Ref* object) const;
    std::size_t size() const;

private:
    AutoreleasePool() = default;
    mutable std::mutex mutex_;
    std::vector<Ref*> objects_;
};

}  // namespace engine
