/*
 * Links BannerImageEntity to the table "banner_image"; the last line instantiates the rest of the
 * DAO once, for the whole program to link against.
 */
#include "DataModel/Entity/BannerImageEntity.h"

#include "DataModel/DAO/CellText.h"
#include "DataModel/DAO/SqliteDAOTmplImpl.h"

template <>
void SqliteDAOTmpl<BannerImageEntity>::setDBTableName() {
    dbTableName = "banner_image";
}

template <>
void SqliteDAOTmpl<BannerImageEntity>::convertToEntity(const RowMap& row, BannerImageEntity& record) {
    CellText::readInt(row, "id", record.id);
    CellText::readText(row, "image", record.image);
}

template class SqliteDAOTmpl<BannerImageEntity>;
