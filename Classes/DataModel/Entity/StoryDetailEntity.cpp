/*
 * Reads one "story_detail" row into a record: three integers first, then six texts, each from the
 * column named like its field.
 */
#include "DataModel/Entity/StoryDetailEntity.h"

#include "DataModel/DAO/CellText.h"
#include "DataModel/DAO/SqliteDAOTmplImpl.h"

template <>
void SqliteDAOTmpl<StoryDetailEntity>::setDBTableName() {
    dbTableName = "story_detail";
}

template <>
void SqliteDAOTmpl<StoryDetailEntity>::convertToEntity(const RowMap& row, StoryDetailEntity& record) {
    CellText::readInt(row, "id", record.id);
    CellText::readInt(row, "grade", record.grade);
    CellText::readInt(row, "speaker", record.speaker);
    // From here down the cells are text and are not interpreted, zoom included, so any parsing is
    // left to the code that uses the record.
    CellText::readText(row, "transition", record.transition);
    CellText::readText(row, "scene_effect", record.scene_effect);
    CellText::readText(row, "bg_image", record.bg_image);
    CellText::readText(row, "chara_anime", record.chara_anime);
    CellText::readText(row, "zoom", record.zoom);
    CellText::readText(row, "word", record.word);
}

template class SqliteDAOTmpl<StoryDetailEntity>;
