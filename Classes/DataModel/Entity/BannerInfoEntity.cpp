/*
 * Maps rows of "banner_info" to BannerInfoEntity; a new column needs both a field in the struct
 * and a read in convertToEntity.
 */
#include "DataModel/Entity/BannerInfoEntity.h"

#include "DataModel/DAO/CellText.h"
#include "DataModel/DAO/SqliteDAOTmplImpl.h"

template <>
void SqliteDAOTmpl<BannerInfoEntity>::setDBTableName() {
    dbTableName = "banner_info";
}

template <>
void SqliteDAOTmpl<BannerInfoEntity>::convertToEntity(const RowMap& row, BannerInfoEntity& record) {
    CellText::readInt(row, "id", record.id);
    CellText::readText(row, "url", record.url);
    CellText::readInt(row, "probability", record.probability);
}

template class SqliteDAOTmpl<BannerInfoEntity>;
