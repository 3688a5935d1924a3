/*
 * Keeps master rows in function-local statics: the first request after clear() reads the table,
 * and later ones return the stored row. Callers get references into this store, so one taken
 * before clear() must not be used after it.
 */
#include "Field/DigestMasterRows.h"

#include <memory>
#include <vector>

#include "DataModel/DAO/SqliteDAOTmpl.h"

namespace DigestMasterRows {
namespace {

struct MogRows {
    bool read = false;
    std::map<int, MogEntity> byId;
};

MogRows& mogs() {
    static MogRows rows;
    return rows;
}

std::unique_ptr<GivingFoodParameterEntity>& giving() {
    static std::unique_ptr<GivingFoodParameterEntity> row;
    return row;
}

}  // namespace

void clear() {
    mogs() = MogRows();
    giving().reset();
}

const MogEntity& mog(int mogId) {
    MogRows& rows = mogs();
    // The flag, not an empty map, tells that the table was read, so a table without rows is not
    // read again at the next look-up.
    if (!rows.read) {
        std::vector<MogEntity> list;
        SqliteDAOTmpl<MogEntity>::getInstance()->getAllEntityDataList(list);
        // the first row of an id wins, as a look-up by id finds it
        for (const MogEntity& row : list) rows.byId.emplace(row.id, row);
        rows.read = true;
    }
    auto it = rows.byId.find(mogId);
    if (it != rows.byId.end()) return it->second;
    static const MogEntity kMissing = [] {
        MogEntity row;
        row.id = 0;
        return row;
    }();
    return kMissing;
}

const GivingFoodParameterEntity& givingFoodParameter() {
    if (!giving()) {
        giving() = std::make_unique<GivingFoodParameterEntity>();
        SqliteDAOTmpl<GivingFoodParameterEntity>::getInstance()->getEntityDataById(1, *giving());
    }
    return *giving();
}

}  // namespace DigestMasterRows
