/*
 * Maps rows of "food_name" to FoodNameEntity, a table of an id and a text held apart from the data
 * in "food".
 */
#include "DataModel/Entity/FoodNameEntity.h"

#include "DataModel/DAO/CellText.h"
#include "DataModel/DAO/SqliteDAOTmplImpl.h"

template <>
void SqliteDAOTmpl<FoodNameEntity>::setDBTableName() {
    dbTableName = "food_name";
}

template <>
void SqliteDAOTmpl<FoodNameEntity>::convertToEntity(const RowMap& row, FoodNameEntity& record) {
    CellText::readInt(row, "id", record.id);
    CellText::readText(row, "name", record.name);
}

template class SqliteDAOTmpl<FoodNameEntity>;
