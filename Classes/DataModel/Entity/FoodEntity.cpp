/*
 * Maps rows of "food" to FoodEntity; the image and both version columns are taken over as text,
 * and the food's name comes from "food_name" instead.
 */
#include "DataModel/Entity/FoodEntity.h"

#include "DataModel/DAO/CellText.h"
#include "DataModel/DAO/SqliteDAOTmplImpl.h"

template <>
void SqliteDAOTmpl<FoodEntity>::setDBTableName() {
    dbTableName = "food";
}

template <>
void SqliteDAOTmpl<FoodEntity>::convertToEntity(const RowMap& row, FoodEntity& record) {
    CellText::readInt(row, "id", record.id);
    CellText::readText(row, "food_image", record.food_image);
    CellText::readText(row, "ios_version", record.ios_version);
    CellText::readText(row, "android_version", record.android_version);
}

template class SqliteDAOTmpl<FoodEntity>;
