/*
 * Declares the texts that describe a costume, as a row type separate from CostumeEntity, and the
 * DAO specializations that load them.
 */
#pragma once

#include <cstdint>
#include <string>

#include "DataModel/DAO/SqliteDAOTmpl.h"

// Row of the master table "costume_name".
struct CostumeNameEntity {
    std::int32_t id = 1;
    std::string name;
    std::string description;
    std::string ability;
    std::string unlock_condition;
};

template <>
void SqliteDAOTmpl<CostumeNameEntity>::setDBTableName();
template <>
void SqliteDAOTmpl<CostumeNameEntity>::convertToEntity(const RowMap& row, CostumeNameEntity& record);

extern template class SqliteDAOTmpl<CostumeNameEntity>;
