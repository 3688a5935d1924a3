#pragma once

#include <map>

#include "DataModel/Entity/GivingFoodParameterEntity.h"
#include "DataModel/Entity/MogEntity.h"

// The master rows the digestion pieces read, each read through its table-access object once
// per digestion field: a field's build clears them (master data changes only at start-up, so
// every read within a visit gives the row the table holds).
namespace DigestMasterRows {

void clear();
// The mog row of a kind; the default row when the table has none.
const MogEntity& mog(int mogId);
// Row 1 of the giving-food parameters.
const GivingFoodParameterEntity& givingFoodParameter();

}  // namespace DigestMasterRows
