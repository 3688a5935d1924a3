#pragma once

#include "DataModel/Entity/StoryDetailEntity.h"

// One story line of the master table by id, as the story widgets and screen read it.
class StoryLine {
public:
    // The default record (empty texts, speaker 0) when no row has the id.
    static StoryDetailEntity read(int storyId);
};
