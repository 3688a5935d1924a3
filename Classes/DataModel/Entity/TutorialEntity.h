/*
 * Keeps one tutorial row in memory and declares its DAO loaders.
 */
#pragma once

#include <cstdint>
#include <string>

#include "DataModel/DAO/SqliteDAOTmpl.h"

// Row of the master table "tutorial".
struct TutorialEntity {
    std::int32_t id = 1;
    std::string word;
    std::string image;
    // An integer, not a bool; code that tests it has to decide what values above 1 mean.
    std::int32_t close_flag = 0;
};

template <>
void SqliteDAOTmpl<TutorialEntity>::setDBTableName();
template <>
void SqliteDAOTmpl<TutorialEntity>::convertToEntity(const RowMap& row, TutorialEntity& record);

extern template class SqliteDAOTmpl<TutorialEntity>;
