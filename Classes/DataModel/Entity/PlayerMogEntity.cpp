/*
 * Stores the waiting mogs, one row each with a mog id and a position, and converts between the
 * table's cells and the record. Reading and updating go by column name, whereas convertToMap
 * depends on cell order.
 */
#include "DataModel/Entity/PlayerMogEntity.h"

#include "DataModel/DAO/CellText.h"
#include "DataModel/DAO/PlayerDAOImpl.h"

template <>
void SqliteDAOTmpl<PlayerMogEntity>::setDBTableName() {
    dbTableName = "player_mog";
}

template <>
void SqliteDAOTmpl<PlayerMogEntity>::convertToEntity(const RowMap& row, PlayerMogEntity& record) {
    CellText::readInt(row, "id", record.id);
    CellText::readInt(row, "mog_id", record.mog_id);
    CellText::readFloat(row, "position_x", record.position_x);
    CellText::readFloat(row, "position_y", record.position_y);
}

template <>
void PlayerDAO<PlayerMogEntity>::initParam() {
    setFieldInfo("id", kFieldPrimaryKey, "");
    setFieldInfo("mog_id", kFieldInteger, "0");
    setFieldInfo("position_x", kFieldReal, "0");
    setFieldInfo("position_y", kFieldReal, "0");
}

// The key is absent because it selects the row. Positions go through CellText::streamForm here and
// CellText::fixed6 in convertToMap, so the text of one should not be compared with the other.
template <>
std::vector<std::pair<std::string, std::string>> PlayerDAO<PlayerMogEntity>::updateValues(
    const PlayerMogEntity& record) {
    return {
        {"mog_id", std::to_string(record.mog_id)},
        {"position_x", CellText::streamForm(record.position_x)},
        {"position_y", CellText::streamForm(record.position_y)},
    };
}

// Gives mog_id, not id, because the key says nothing about which mog the row holds.
template <>
const char* PlayerDAO<PlayerMogEntity>::addRecordColumn() {
    return "mog_id";
}

// A column added to initParam needs a cell at the same place here, with the matching type tag.
TypedRow PlayerMogEntity::convertToMap() const {
    return {
        {kColumnInteger, std::to_string(id)},
        {kColumnInteger, std::to_string(mog_id)},
        {kColumnReal, CellText::fixed6(position_x)},
        {kColumnReal, CellText::fixed6(position_y)},
    };
}

template class SqliteDAOTmpl<PlayerMogEntity>;
template class PlayerDAO<PlayerMogEntity>;
