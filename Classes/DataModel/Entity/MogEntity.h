/*
 * Declares the mog record and the DAO specializations through which its table is read.
 */
#pragma once

#include <cstdint>
#include <string>

#include "DataModel/DAO/SqliteDAOTmpl.h"

// Row of the master table "mog".
struct MogEntity {
    std::int32_t id = 1;
    // Same unsigned 64-bit width as GradeEntity::upgrade_calory.
    std::uint64_t base_calory = 0;
    float grade_rate = 0.0f;
    std::string mog_image;
};

template <>
void SqliteDAOTmpl<MogEntity>::setDBTableName();
template <>
void SqliteDAOTmpl<MogEntity>::convertToEntity(const RowMap& row, MogEntity& record);

extern template class SqliteDAOTmpl<MogEntity>;
