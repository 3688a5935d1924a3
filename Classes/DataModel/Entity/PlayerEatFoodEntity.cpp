/*
 * Keeps one eat counter per food, with the food id as the key. Rows come in through
 * convertToEntity and go out either as named pairs from updateValues or as a full row of typed
 * cells from convertToMap.
 */
#include "DataModel/Entity/PlayerEatFoodEntity.h"

#include "DataModel/DAO/CellText.h"
#include "DataModel/DAO/PlayerDAOImpl.h"

template <>
void SqliteDAOTmpl<PlayerEatFoodEntity>::setDBTableName() {
    dbTableName = "player_eat_food_entity";
}

template <>
void SqliteDAOTmpl<PlayerEatFoodEntity>::convertToEntity(const RowMap& row, PlayerEatFoodEntity& record) {
    CellText::readInt(row, "id", record.id);
    CellText::readUInt64(row, "eat_count", record.eat_count);
}

template <>
void PlayerDAO<PlayerEatFoodEntity>::initParam() {
    setFieldInfo("id", kFieldPrimaryKey, "");
    setFieldInfo("eat_count", kFieldInteger, "0");
}

template <>
std::vector<std::pair<std::string, std::string>> PlayerDAO<PlayerEatFoodEntity>::updateValues(
    const PlayerEatFoodEntity& record) {
    return {
        {"eat_count", std::to_string(record.eat_count)},
    };
}

// The key is the food id, so the caller's id is itself the data that identifies a new row.
template <>
const char* PlayerDAO<PlayerEatFoodEntity>::addRecordColumn() {
    return "id";
}

// Cells carry a type but no name, so they must follow the order in initParam: id, then eat_count.
TypedRow PlayerEatFoodEntity::convertToMap() const {
    return {
        {kColumnInteger, std::to_string(id)},
        {kColumnInteger, std::to_string(eat_count)},
    };
}

template class SqliteDAOTmpl<PlayerEatFoodEntity>;
template class PlayerDAO<PlayerEatFoodEntity>;
