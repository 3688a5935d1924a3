/*
 * Declares the row type and its two DAO specializations; these must be visible before any use of
 * the DAO could instantiate the general versions.
 */
#pragma once

#include <cstdint>
#include <string>

#include "DataModel/DAO/SqliteDAOTmpl.h"

// Row of the master table "application".
struct ApplicationEntity {
    std::int32_t id = 1;
    std::string app_name;
    std::string scheme;
};

template <>
void SqliteDAOTmpl<ApplicationEntity>::setDBTableName();
template <>
void SqliteDAOTmpl<ApplicationEntity>::convertToEntity(const RowMap& row, ApplicationEntity& record);

extern template class SqliteDAOTmpl<ApplicationEntity>;
