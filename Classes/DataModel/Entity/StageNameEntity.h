/*
 * Plain id and name record, with the DAO specialisations that load it.
 */
#pragma once

#include <cstdint>
#include <string>

#include "DataModel/DAO/SqliteDAOTmpl.h"

// Row of the master table "stage_name".
struct StageNameEntity {
    // Starts at 1, so a record that was not filled has the same id as row 1.
    std::int32_t id = 1;
    std::string name;
};

template <>
void SqliteDAOTmpl<StageNameEntity>::setDBTableName();
template <>
void SqliteDAOTmpl<StageNameEntity>::convertToEntity(const RowMap& row, StageNameEntity& record);

extern template class SqliteDAOTmpl<StageNameEntity>;
