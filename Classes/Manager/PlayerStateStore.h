#pragma once

#include <vector>

#include "DataModel/DAO/ColumnType.h"
#include "DataModel/Entity/AllEntities.h"

// Everything a save writes: the player row, the five player lists and the data-transfer row.
struct PlayerState {
    PlayerEntity player;
    std::vector<PlayerGivingFoodEntity> givingFoods;
    std::vector<PlayerRankingEntity> rankings;  // counts masked, as in memory
    std::vector<PlayerMogEntity> mogs;
    std::vector<PlayerEatFoodEntity> eatFoods;
    std::vector<PlayerCostumeEntity> costumes;
    PlayerDataMigrationEntity dataMigration;
};

// Reads and writes the player tables as one state. Main thread only.
class PlayerStateStore {
public:
    // Writes `state` in one transaction on one connection: the player row and the
    // data-transfer row are updated, each list table is emptied and refilled. Either the whole
    // state is stored or nothing of it (the previous save stays whole). Rows that could not be
    // stored as they are are repaired first, in the written rows only (see the helpers below).
    // (width, height): the window in design points. Returns 0, or the SQLite code / 1 of the
    // first failure.
    static int save(const PlayerState& state, float windowWidth, float windowHeight);

    // Appends every row of each list table to the lists of `state` (in table order) and reads
    // the data-transfer row id 1 into it (left as it is when there is none). The player row
    // is not read.
    static void loadLists(PlayerState& state);

    // The records and rows as save writes them.
    // Foods and mogs whose place is not a finite number are written at (width x 0.5,
    // height x 1.5), above the top of the window; a mog id already written is replaced by the
    // next id above the largest of the list (dropped, and logged, when there is none).
    static std::vector<PlayerGivingFoodEntity> givingFoodsToWrite(
        const std::vector<PlayerGivingFoodEntity>& list, float windowWidth, float windowHeight);
    static std::vector<PlayerMogEntity> mogsToWrite(const std::vector<PlayerMogEntity>& list,
                                                    float windowWidth, float windowHeight);
    // Lists keyed by an outside id (event, food, costume): a later entry with an id already
    // written is left out, and its table and id logged.
    static std::vector<TypedRow> rankingRows(const std::vector<PlayerRankingEntity>& list);
    static std::vector<TypedRow> eatFoodRows(const std::vector<PlayerEatFoodEntity>& list);
    static std::vector<TypedRow> costumeRows(const std::vector<PlayerCostumeEntity>& list);
};
