/*
 * Reads a grade row into a record: a 64-bit calorie figure, five food slots and an image name.
 * Each food slot is spread over two columns, an id and a percentage, that share a number.
 */
#include "DataModel/Entity/GradeEntity.h"

#include "DataModel/DAO/CellText.h"
#include "DataModel/DAO/SqliteDAOTmplImpl.h"

template <>
void SqliteDAOTmpl<GradeEntity>::setDBTableName() {
    dbTableName = "grade";
}

template <>
void SqliteDAOTmpl<GradeEntity>::convertToEntity(const RowMap& row, GradeEntity& record) {
    CellText::readInt(row, "id", record.id);
    // Unsigned 64-bit, so figures above 4,294,967,295 fit.
    CellText::readUInt64(row, "upgrade_calory", record.upgrade_calory);
    CellText::readInt(row, "generate_food_id_1", record.generate_food_id_1);
    CellText::readInt(row, "generate_food_id_2", record.generate_food_id_2);
    CellText::readInt(row, "generate_food_id_3", record.generate_food_id_3);
    CellText::readInt(row, "generate_food_id_4", record.generate_food_id_4);
    CellText::readInt(row, "generate_food_id_5", record.generate_food_id_5);
    // Slot numbers must stay aligned with the ids above: generate_food_percent_3 belongs to
    // generate_food_id_3, and a swapped suffix would compile without complaint.
    CellText::readFloat(row, "generate_food_percent_1", record.generate_food_percent_1);
    CellText::readFloat(row, "generate_food_percent_2", record.generate_food_percent_2);
    CellText::readFloat(row, "generate_food_percent_3", record.generate_food_percent_3);
    CellText::readFloat(row, "generate_food_percent_4", record.generate_food_percent_4);
    CellText::readFloat(row, "generate_food_percent_5", record.generate_food_percent_5);
    CellText::readText(row, "bg_image", record.bg_image);
}

template class SqliteDAOTmpl<GradeEntity>;
