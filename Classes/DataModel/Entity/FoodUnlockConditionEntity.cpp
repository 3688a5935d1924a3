/*
 * Binds the generic DAO to one table through the two members that depend on the record type, then
 * instantiates the rest of the DAO here.
 */
#include "DataModel/Entity/FoodUnlockConditionEntity.h"

#include "DataModel/DAO/CellText.h"
#include "DataModel/DAO/SqliteDAOTmplImpl.h"

template <>
void SqliteDAOTmpl<FoodUnlockConditionEntity>::setDBTableName() {
    dbTableName = "food_unlock_condition";
}

template <>
void SqliteDAOTmpl<FoodUnlockConditionEntity>::convertToEntity(const RowMap& row,
                                                               FoodUnlockConditionEntity& record) {
    CellText::readInt(row, "id", record.id);
    CellText::readInt(row, "food_id", record.food_id);
    CellText::readInt(row, "target_food_id", record.target_food_id);
    // Needs the unsigned 64-bit reader because the field is std::uint64_t; the ids above are
    // 32-bit.
    CellText::readUInt64(row, "eat_count", record.eat_count);
}

template class SqliteDAOTmpl<FoodUnlockConditionEntity>;
