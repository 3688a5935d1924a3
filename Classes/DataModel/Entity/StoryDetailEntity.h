/*
 * Keeps one story row as loaded, with numbers at 0 and texts empty until convertToEntity fills
 * them.
 */
#pragma once

#include <cstdint>
#include <string>

#include "DataModel/DAO/SqliteDAOTmpl.h"

// Row of the master table "story_detail".
struct StoryDetailEntity {
    std::int32_t id = 1;
    std::int32_t grade = 0;
    // An integer, not a name, so the text to show has to come from elsewhere.
    std::int32_t speaker = 0;
    std::string transition;
    std::string scene_effect;
    std::string bg_image;
    std::string chara_anime;
    std::string zoom;
    std::string word;
};

template <>
void SqliteDAOTmpl<StoryDetailEntity>::setDBTableName();
template <>
void SqliteDAOTmpl<StoryDetailEntity>::convertToEntity(const RowMap& row, StoryDetailEntity& record);

extern template class SqliteDAOTmpl<StoryDetailEntity>;
