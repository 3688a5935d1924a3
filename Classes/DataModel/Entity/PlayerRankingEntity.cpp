/*
 * Maps a ranking record to and from its table row. On the way in, convertToEntity masks the stored
 * count; on the way out, updateValues and convertToMap unmask it. The five columns stand in the
 * same order in initParam, updateValues and convertToMap, so a new column has to be added to each
 * of them as well as to convertToEntity.
 */
#include "DataModel/Entity/PlayerRankingEntity.h"

#include "DataModel/DAO/CellText.h"
#include "DataModel/DAO/PlayerDAOImpl.h"
#include "DataModel/Entity/RankingEatCount.h"

template <>
void SqliteDAOTmpl<PlayerRankingEntity>::setDBTableName() {
    dbTableName = "player_ranking";
}

template <>
void SqliteDAOTmpl<PlayerRankingEntity>::convertToEntity(const RowMap& row, PlayerRankingEntity& record) {
    CellText::readInt(row, "id", record.id);
    // Read into a plain local first: if the read reports failure, the count already in record
    // stays as it is, still masked.
    std::int32_t stored = 0;
    if (CellText::readInt(row, "ranking_eat_count", stored))
        record.ranking_eat_count = RankingEatCount::masked(stored);
    CellText::readFlagOne(row, "has_seen", record.has_seen);
    CellText::readFlagOne(row, "has_awarded", record.has_awarded);
    CellText::readInt(row, "rank", record.rank);
}

template <>
void PlayerDAO<PlayerRankingEntity>::initParam() {
    setFieldInfo("id", kFieldPrimaryKey, "1");
    setFieldInfo("ranking_eat_count", kFieldInteger, "0");
    setFieldInfo("has_seen", kFieldInteger, "0");
    setFieldInfo("has_awarded", kFieldInteger, "0");
    setFieldInfo("rank", kFieldInteger, "0");
}

template <>
std::vector<std::pair<std::string, std::string>> PlayerDAO<PlayerRankingEntity>::updateValues(
    const PlayerRankingEntity& record) {
    return {
        {"id", std::to_string(record.id)},
        {"ranking_eat_count", std::to_string(RankingEatCount::plain(record.ranking_eat_count))},
        {"has_seen", std::string(record.has_seen ? "1" : "0")},
        {"has_awarded", std::string(record.has_awarded ? "1" : "0")},
        {"rank", std::to_string(record.rank)},
    };
}

template <>
const char* PlayerDAO<PlayerRankingEntity>::addRecordColumn() {
    return nullptr;
}

TypedRow PlayerRankingEntity::convertToMap() const {
    return {
        {kColumnInteger, std::to_string(id)},
        {kColumnInteger, std::to_string(RankingEatCount::plain(ranking_eat_count))},
        {kColumnReal, has_seen ? "1" : "0"},
        {kColumnReal, has_awarded ? "1" : "0"},
        {kColumnReal, std::to_string(rank)},
    };
}

// These two definitions pair with the extern template lines in the header; without them, other
// units would fail to link.
template class SqliteDAOTmpl<PlayerRankingEntity>;
template class PlayerDAO<PlayerRankingEntity>;
