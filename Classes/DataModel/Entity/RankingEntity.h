/*
 * Holds one ranking row in memory and declares the two DAO specialisations for it, so that units
 * using the DAO pick those and not the general template.
 */
#pragma once

#include <cstdint>
#include <string>

#include "DataModel/DAO/SqliteDAOTmpl.h"

// Row of the master table "ranking".
struct RankingEntity {
    std::int32_t id = 1;
    std::string lobiId;
    std::int32_t foodId = 0;
    std::string rankingName;
    std::string desc;
    std::string start;
    std::string end;
    std::string resultEnd;
    std::string titleImage;
    std::string guest;
    // Text here, while VersionInfoEntity keeps its versions as integers.
    std::string version;
};

template <>
void SqliteDAOTmpl<RankingEntity>::setDBTableName();
template <>
void SqliteDAOTmpl<RankingEntity>::convertToEntity(const RowMap& row, RankingEntity& record);

extern template class SqliteDAOTmpl<RankingEntity>;
