/*
 * Declares a record with four numbered costume slots and the DAO specializations that fill it.
 */
#pragma once

#include <cstdint>
#include <string>

#include "DataModel/DAO/SqliteDAOTmpl.h"

// Row of the master table "gacha".
struct GachaEntity {
    std::int32_t id = 1;
    std::int32_t costume_id_1 = 0;
    std::int32_t costume_id_2 = 0;
    std::int32_t costume_id_3 = 0;
    std::int32_t costume_id_4 = 0;
};

template <>
void SqliteDAOTmpl<GachaEntity>::setDBTableName();
template <>
void SqliteDAOTmpl<GachaEntity>::convertToEntity(const RowMap& row, GachaEntity& record);

// Keeps including files from instantiating the DAO themselves; they link to the copy emitted by
// GachaEntity.cpp.
extern template class SqliteDAOTmpl<GachaEntity>;
