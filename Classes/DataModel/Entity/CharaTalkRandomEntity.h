/*
 * Declares a row shaped like CharaTalkEatEntity; the separate type is what selects the other table
 * through its own DAO specializations.
 */
#pragma once

#include <cstdint>
#include <string>

#include "DataModel/DAO/SqliteDAOTmpl.h"

// Row of the master table "chara_talk_random".
struct CharaTalkRandomEntity {
    std::int32_t id = 1;
    std::int32_t grade = 0;
    std::string word;
};

template <>
void SqliteDAOTmpl<CharaTalkRandomEntity>::setDBTableName();
template <>
void SqliteDAOTmpl<CharaTalkRandomEntity>::convertToEntity(const RowMap& row, CharaTalkRandomEntity& record);

extern template class SqliteDAOTmpl<CharaTalkRandomEntity>;
