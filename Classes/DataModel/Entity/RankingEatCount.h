#pragma once

#include <cstdint>

#include <gorble/BuildSettings.h>

// The ranking eat count is held in memory XOR kRankingEatCountMask; tables, screens and the
// ranking service's outside calls use the plain count.
namespace RankingEatCount {

inline std::int32_t masked(std::int32_t plainCount) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(plainCount) ^
                                     gorble::build::kRankingEatCountMask);
}

inline std::int32_t plain(std::int32_t maskedCount) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(maskedCount) ^
                                     gorble::build::kRankingEatCountMask);
}

}  // namespace RankingEatCount
