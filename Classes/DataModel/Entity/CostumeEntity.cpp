/*
 * Binds CostumeEntity to the table "costume" and converts its text rows into numbers and strings.
 * The DAO supplies the table name and row conversion from here, and the closing instantiation
 * combines them with the shared template code.
 */
#include "DataModel/Entity/CostumeEntity.h"

#include "DataModel/DAO/CellText.h"
#include "DataModel/DAO/SqliteDAOTmplImpl.h"

template <>
void SqliteDAOTmpl<CostumeEntity>::setDBTableName() {
    dbTableName = "costume";
}

template <>
void SqliteDAOTmpl<CostumeEntity>::convertToEntity(const RowMap& row, CostumeEntity& record) {
    // Each column name is a plain string that the compiler cannot check against the table, so a
    // renamed column must be changed here by hand.
    CellText::readInt(row, "id", record.id);
    // The reader has to fit the field's type: the "up_" columns are floats and keep fractions, the
    // "prize_" columns below are whole numbers.
    CellText::readFloat(row, "up_giving_fever_time", record.up_giving_fever_time);
    CellText::readFloat(row, "up_digest_fever_time", record.up_digest_fever_time);
    CellText::readFloat(row, "up_food_gen_sec", record.up_food_gen_sec);
    CellText::readFloat(row, "up_gold_mog_per", record.up_gold_mog_per);
    CellText::readFloat(row, "up_silver_mog_per", record.up_silver_mog_per);
    CellText::readFloat(row, "up_digest_calory_per", record.up_digest_calory_per);
    CellText::readText(row, "costume_image", record.costume_image);
    CellText::readText(row, "costume_image_hat", record.costume_image_hat);
    CellText::readText(row, "costume_image_glass", record.costume_image_glass);
    CellText::readText(row, "costume_image_front_hair", record.costume_image_front_hair);
    CellText::readText(row, "costume_image_back_hair", record.costume_image_back_hair);
    CellText::readText(row, "costume_image_body", record.costume_image_body);
    CellText::readText(row, "costume_image_eye", record.costume_image_eye);
    CellText::readInt(row, "prize_tutorial", record.prize_tutorial);
    CellText::readInt(row, "prize_init", record.prize_init);
    CellText::readInt(row, "prize_stage", record.prize_stage);
    CellText::readInt(row, "prize_gacha", record.prize_gacha);
    CellText::readInt(row, "prize_event", record.prize_event);
    CellText::readText(row, "ios_version", record.ios_version);
    CellText::readText(row, "android_version", record.android_version);
}

// Must stay below both specializations, which it picks up instead of the general members.
template class SqliteDAOTmpl<CostumeEntity>;
