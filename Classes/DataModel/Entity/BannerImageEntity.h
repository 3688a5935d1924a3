/*
 * Declares the banner image row and its DAO, whose extern template line keeps including files from
 * instantiating it themselves.
 */
#pragma once

#include <cstdint>
#include <string>

#include "DataModel/DAO/SqliteDAOTmpl.h"

// Row of the master table "banner_image".
struct BannerImageEntity {
    std::int32_t id = 1;
    std::string image;
};

template <>
void SqliteDAOTmpl<BannerImageEntity>::setDBTableName();
template <>
void SqliteDAOTmpl<BannerImageEntity>::convertToEntity(const RowMap& row, BannerImageEntity& record);

extern template class SqliteDAOTmpl<BannerImageEntity>;
