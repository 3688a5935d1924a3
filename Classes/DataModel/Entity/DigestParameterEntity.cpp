/*
 * Binds DigestParameterEntity to the table "digest_parameter" and turns each text row into typed
 * tuning values. Cells are looked up by name, so columns may be reordered in the table without a
 * change here.
 */
#include "DataModel/Entity/DigestParameterEntity.h"

#include "DataModel/DAO/CellText.h"
#include "DataModel/DAO/SqliteDAOTmplImpl.h"

template <>
void SqliteDAOTmpl<DigestParameterEntity>::setDBTableName() {
    dbTableName = "digest_parameter";
}

template <>
void SqliteDAOTmpl<DigestParameterEntity>::convertToEntity(const RowMap& row, DigestParameterEntity& record) {
    CellText::readInt(row, "id", record.id);
    CellText::readFloat(row, "gravity", record.gravity);
    CellText::readFloat(row, "physics_speed", record.physics_speed);
    CellText::readFloat(row, "mog_distance_rate", record.mog_distance_rate);
    // Read as a whole number, unlike the rates around it; field type and reader must be changed
    // together.
    CellText::readInt(row, "limit_break_chain_count", record.limit_break_chain_count);
    CellText::readFloat(row, "chain_rate", record.chain_rate);
    CellText::readFloat(row, "device_accel", record.device_accel);
    CellText::readFloat(row, "fever_interval", record.fever_interval);
    CellText::readFloat(row, "fever_mog_generate_interval", record.fever_mog_generate_interval);
    CellText::readInt(row, "mog_fever_video_mog_count", record.mog_fever_video_mog_count);
    CellText::readFloat(row, "mog_fever_video_popup_percent", record.mog_fever_video_popup_percent);
    // Goes through readFloat despite "count" in its name, because the field is a float.
    CellText::readFloat(row, "mog_digest_at_once_count", record.mog_digest_at_once_count);
    CellText::readFloat(row, "mog_digest_time_under_limit", record.mog_digest_time_under_limit);
    CellText::readInt(row, "digest_chara_animation_chain", record.digest_chara_animation_chain);
    CellText::readFloat(row, "digest_fever_special_mog_percent", record.digest_fever_special_mog_percent);
    // Differs from the column above only by "silver"; a mix-up would compile, as both fields are
    // floats.
    CellText::readFloat(row, "digest_fever_special_silver_mog_percent",
                        record.digest_fever_special_silver_mog_percent);
    CellText::readFloat(row, "digest_mog_limit_turbulent_x", record.digest_mog_limit_turbulent_x);
    CellText::readFloat(row, "digest_mog_limit_turbulent_y", record.digest_mog_limit_turbulent_y);
}

// Emits the remaining DAO members for this record type; the header's extern declaration relies on
// it at link time.
template class SqliteDAOTmpl<DigestParameterEntity>;
