#pragma once

#include <cstdint>
#include <string>

#include <gorble/BuildSettings.h>

#include "DataModel/DAO/PlayerDAO.h"

// The player's standing in one ranking event (table "player_ranking", id = event id).
// ranking_eat_count is held XOR kRankingEatCountMask in memory; the table holds the plain
// count (reading a row masks it, writing a row unmasks it). name lives in memory only.
struct PlayerRankingEntity {
    std::int32_t id = 1;
    std::int32_t ranking_eat_count = static_cast<std::int32_t>(gorble::build::kRankingEatCountMask);
    bool has_seen = false;
    bool has_awarded = false;
    std::int32_t rank = 0;
    std::string name = "ぺるの";  // display name, never stored

    // The record as one row of its table, one cell per column in column order.
    TypedRow convertToMap() const;
};

template <>
struct IsPlayerRecord<PlayerRankingEntity> : std::true_type {};

template <>
void SqliteDAOTmpl<PlayerRankingEntity>::setDBTableName();
template <>
void SqliteDAOTmpl<PlayerRankingEntity>::convertToEntity(const RowMap& row, PlayerRankingEntity& record);
template <>
void PlayerDAO<PlayerRankingEntity>::initParam();
template <>
std::vector<std::pair<std::string, std::string>> PlayerDAO<PlayerRankingEntity>::updateValues(
    const PlayerRankingEntity& record);
template <>
const char* PlayerDAO<PlayerRankingEntity>::addRecordColumn();

extern template class SqliteDAOTmpl<PlayerRankingEntity>;
extern template class PlayerDAO<PlayerRankingEntity>;
