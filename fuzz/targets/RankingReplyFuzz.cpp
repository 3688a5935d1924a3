// Ranking replies from the Java side (the player's standing, the top of a board) handed to the
// ranking service of a started game. First input byte: bit 0 picks the reply kind, the rest
// the event id (1..3); the rest of the input is the reply text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "GameWorld.h"
#include "Service/RankingService.h"

namespace {
RankingService* g_ranking = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::quietLog();
    GameManager* manager = fuzzsupport::startGameWorld("ranking");
    if (!manager || !(g_ranking = manager->getRankingSvc())) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int id = 1 + (data[0] >> 1) % 3;
    const std::string json(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] & 1) {
        g_ranking->onBoardReply(id, json, [](std::map<int, RankingService::RankingList>) {});
    } else {
        g_ranking->onRankReply(id, json, [](int, std::string, int) {});
    }
    return 0;
}
