/*
 * Sets up storage for a table whose single column is its key, so a costume is owned when its row
 * exists and nothing else is recorded.
 */
#include "DataModel/Entity/PlayerCostumeEntity.h"

#include "DataModel/DAO/CellText.h"
#include "DataModel/DAO/PlayerDAOImpl.h"

template <>
void SqliteDAOTmpl<PlayerCostumeEntity>::setDBTableName() {
    dbTableName = "player_costume_entity";
}

template <>
void SqliteDAOTmpl<PlayerCostumeEntity>::convertToEntity(const RowMap& row, PlayerCostumeEntity& record) {
    CellText::readInt(row, "id", record.id);
}

template <>
void PlayerDAO<PlayerCostumeEntity>::initParam() {
    setFieldInfo("id", kFieldPrimaryKey, "");
}

// Returns an empty list because there is no column besides the key to change.
template <>
std::vector<std::pair<std::string, std::string>> PlayerDAO<PlayerCostumeEntity>::updateValues(
    const PlayerCostumeEntity& record) {
    (void)record;
    return {};
}

// With no other column to name, the key itself is returned.
template <>
const char* PlayerDAO<PlayerCostumeEntity>::addRecordColumn() {
    return "id";
}

template class SqliteDAOTmpl<PlayerCostumeEntity>;
template class PlayerDAO<PlayerCostumeEntity>;
