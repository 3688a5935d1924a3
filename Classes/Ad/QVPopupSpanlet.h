#pragma once

#include <vector>

#include "Ad/SpanletInfo.h"

namespace engine {
class Node;
}

// The cross-promotion popups: the campaigns the catalogue kept, one message popup after
// another, soonest-ending first. Used only through its static operations. Main thread only.
class QVPopupSpanlet {
public:
    // Replaces the queue with the catalogue's kept list; false (nothing shown) when it is empty,
    // otherwise shows the first popup on scene at z-order z.
    static bool showIfNeeded(engine::Node* scene, int z);
    // The campaign at the back of the queue; nothing when the queue is empty or scene is null.
    static void show(engine::Node* scene, int z);

    static const std::vector<SpanletInfo>& queue() { return queue_; }
    static void clearQueue() { queue_.clear(); }

private:
    static std::vector<SpanletInfo> queue_;
};
