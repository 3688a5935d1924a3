/*
 * Declares the banner info row and the two DAO members written specially for it.
 */
#pragma once

#include <cstdint>
#include <string>

#include "DataModel/DAO/SqliteDAOTmpl.h"

// Row of the master table "banner_info".
struct BannerInfoEntity {
    std::int32_t id = 1;
    std::string url;
    // Stays 0 in a record that no row has filled.
    std::int32_t probability = 0;
};

template <>
void SqliteDAOTmpl<BannerInfoEntity>::setDBTableName();
template <>
void SqliteDAOTmpl<BannerInfoEntity>::convertToEntity(const RowMap& row, BannerInfoEntity& record);

extern template class SqliteDAOTmpl<BannerInfoEntity>;
