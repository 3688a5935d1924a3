/*
 * Keeps a count together with the start and end texts of its row, and declares the DAO functions
 * that load them.
 */
#pragma once

#include <cstdint>
#include <string>

#include "DataModel/DAO/SqliteDAOTmpl.h"

// Row of the master table "video_count_condition".
struct VideoCountConditionEntity {
    std::int32_t id = 1;
    std::int32_t count = 0;
    // Empty until a row is read, so parsing code must be ready for empty text.
    std::string start;
    std::string end;
};

template <>
void SqliteDAOTmpl<VideoCountConditionEntity>::setDBTableName();
template <>
void SqliteDAOTmpl<VideoCountConditionEntity>::convertToEntity(const RowMap& row,
                                                               VideoCountConditionEntity& record);

extern template class SqliteDAOTmpl<VideoCountConditionEntity>;
