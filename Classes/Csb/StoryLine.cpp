/*
 * Fills a local record through the shared DAO and returns it.
 */
#include "Csb/StoryLine.h"

#include "DataModel/DAO/SqliteDAOTmpl.h"

StoryDetailEntity StoryLine::read(int storyId) {
    StoryDetailEntity line;
    SqliteDAOTmpl<StoryDetailEntity>::getInstance()->getEntityDataById(storyId, line);
    return line;
}
