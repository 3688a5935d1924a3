/*
 * Groups several version numbers that are loaded together from one row, and declares the loaders.
 */
#pragma once

#include <cstdint>
#include <string>

#include "DataModel/DAO/SqliteDAOTmpl.h"

// Row of the master table "version_info".
struct VersionInfoEntity {
    std::int32_t id = 1;
    // The versions start at 0, so a record that was not loaded can't be told from a row that holds
    // zeros.
    std::int32_t parameter_version = 0;
    std::int32_t word_version = 0;
    std::int32_t story_version = 0;
    std::int32_t banner_version = 0;
    std::int32_t install_app_version = 0;
    std::int32_t every_time_update = 0;
};

template <>
void SqliteDAOTmpl<VersionInfoEntity>::setDBTableName();
template <>
void SqliteDAOTmpl<VersionInfoEntity>::convertToEntity(const RowMap& row, VersionInfoEntity& record);

extern template class SqliteDAOTmpl<VersionInfoEntity>;
