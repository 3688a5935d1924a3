#pragma once

#include <string>

#include "Base/BaseCsb.h"

// The guest character of a ranking event: the scene file named by the event's `guest` text,
// used as it stands when it is a safe relative ".csb" path (see isUsableGuestPath).
class CSRankingChara : public BaseCsb {
public:
    // Null when the event has no usable guest or its scene file cannot be loaded.
    static CSRankingChara* create(int rankingId);

    explicit CSRankingChara(int rankingId);
    // False for an empty or unsafe path and for a scene file that cannot be loaded.
    bool init() override;

    // A new timeline of the file on the root, "loop" looped.
    void startAnimation();

    // Relative, every part a bare name (AssetName), ending ".csb".
    static bool isUsableGuestPath(const std::string& path);
};
