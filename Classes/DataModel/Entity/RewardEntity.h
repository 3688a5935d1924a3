/*
 * Carries one reward row as plain values and declares the DAO functions specialised for it.
 */
#pragma once

#include <cstdint>
#include <string>

#include "DataModel/DAO/SqliteDAOTmpl.h"

// Row of the master table "reward".
struct RewardEntity {
    std::int32_t id = 1;
    std::int32_t rankingId = 0;
    // start and end are integers here, unlike the text fields of the same names in RankingEntity.
    std::int32_t start = 0;
    std::int32_t end = 0;
    std::string present;
    std::int32_t value = 0;
};

template <>
void SqliteDAOTmpl<RewardEntity>::setDBTableName();
template <>
void SqliteDAOTmpl<RewardEntity>::convertToEntity(const RowMap& row, RewardEntity& record);

extern template class SqliteDAOTmpl<RewardEntity>;
