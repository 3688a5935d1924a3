/*
 * Declares a talk row of a word and its grade, together with the DAO specializations that load it
 * from "chara_talk_eat".
 */
#pragma once

#include <cstdint>
#include <string>

#include "DataModel/DAO/SqliteDAOTmpl.h"

// Row of the master table "chara_talk_eat".
struct CharaTalkEatEntity {
    std::int32_t id = 1;
    std::int32_t grade = 0;
    std::string word;
};

template <>
void SqliteDAOTmpl<CharaTalkEatEntity>::setDBTableName();
template <>
void SqliteDAOTmpl<CharaTalkEatEntity>::convertToEntity(const RowMap& row, CharaTalkEatEntity& record);

extern template class SqliteDAOTmpl<CharaTalkEatEntity>;
