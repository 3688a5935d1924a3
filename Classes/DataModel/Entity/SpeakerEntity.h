/*
 * Pairs an id with a speaker name; the DAO specialisations must be declared before any use that
 * would instantiate the general versions.
 */
#pragma once

#include <cstdint>
#include <string>

#include "DataModel/DAO/SqliteDAOTmpl.h"

// Row of the master table "speaker".
struct SpeakerEntity {
    std::int32_t id = 1;
    std::string speaker_name;
};

template <>
void SqliteDAOTmpl<SpeakerEntity>::setDBTableName();
template <>
void SqliteDAOTmpl<SpeakerEntity>::convertToEntity(const RowMap& row, SpeakerEntity& record);

extern template class SqliteDAOTmpl<SpeakerEntity>;
