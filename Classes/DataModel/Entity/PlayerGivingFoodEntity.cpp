/*
 * Stores the foods on the field, each row holding a food id and a position. A row is read by
 * convertToEntity and written in two forms: updateValues gives named pairs without the key,
 * convertToMap gives the whole row including it. The two forms use different text formatters for
 * the position.
 */
#include "DataModel/Entity/PlayerGivingFoodEntity.h"

#include "DataModel/DAO/CellText.h"
#include "DataModel/DAO/PlayerDAOImpl.h"

template <>
void SqliteDAOTmpl<PlayerGivingFoodEntity>::setDBTableName() {
    dbTableName = "player_giving_food";
}

template <>
void SqliteDAOTmpl<PlayerGivingFoodEntity>::convertToEntity(const RowMap& row,
                                                            PlayerGivingFoodEntity& record) {
    CellText::readInt(row, "id", record.id);
    CellText::readInt(row, "food_id", record.food_id);
    CellText::readFloat(row, "position_x", record.position_x);
    CellText::readFloat(row, "position_y", record.position_y);
}

template <>
void PlayerDAO<PlayerGivingFoodEntity>::initParam() {
    setFieldInfo("id", kFieldPrimaryKey, "");
    setFieldInfo("food_id", kFieldInteger, "0");
    // Positions are real columns, matching the float fields and the kColumnReal cells in
    // convertToMap.
    setFieldInfo("position_x", kFieldReal, "0");
    setFieldInfo("position_y", kFieldReal, "0");
}

template <>
std::vector<std::pair<std::string, std::string>> PlayerDAO<PlayerGivingFoodEntity>::updateValues(
    const PlayerGivingFoodEntity& record) {
    return {
        {"food_id", std::to_string(record.food_id)},
        {"position_x", CellText::streamForm(record.position_x)},
        {"position_y", CellText::streamForm(record.position_y)},
    };
}

// Here id is only a row key, so several rows may hold the same food_id; the food is what a new row
// has to state.
template <>
const char* PlayerDAO<PlayerGivingFoodEntity>::addRecordColumn() {
    return "food_id";
}

// The cells have no names, so their order must stay that of initParam: id, food_id, position_x,
// position_y.
TypedRow PlayerGivingFoodEntity::convertToMap() const {
    return {
        {kColumnInteger, std::to_string(id)},
        {kColumnInteger, std::to_string(food_id)},
        {kColumnReal, CellText::fixed6(position_x)},
        {kColumnReal, CellText::fixed6(position_y)},
    };
}

template class SqliteDAOTmpl<PlayerGivingFoodEntity>;
template class PlayerDAO<PlayerGivingFoodEntity>;
