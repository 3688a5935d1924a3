// Saves state B of the save fixture into <dir>/gorble.db through the game manager and the
// counting file layer,
// ending the process right after write point N (exit status 77). Exit 0: the save finished
// before write point N; 2: the save reported a failure; 3: bad arguments or set-up.
//
//     save_kill_child <dir> <N>

#include <cstdlib>
#include <string>

#include "CountingVfs.h"
#include "DataModel/DAO/DatabaseFile.h"
#include "Manager/GameManager.h"
#include "SaveFixture.h"

int main(int argc, char** argv) {
    if (argc != 3) return 3;
    const long n = std::strtol(argv[2], nullptr, 10);
    if (n <= 0 || !countingvfs::install()) return 3;
    DatabaseFile::setDirectory(argv[1]);
    GameManager* manager = GameManager::getInstance();
    if (!manager) return 3;
    const PlayerState b = savefixture::stateB();  // no place is NaN: the window size is not used
    manager->setPlayerEntity(b.player);
    manager->setGivingFoodList(b.givingFoods);
    manager->setPlayerRankingList(b.rankings);
    manager->setMogList(b.mogs);
    manager->setEatFoodList(b.eatFoods);
    manager->setCostumeList(b.costumes);
    manager->setPlayerDataMigrationEntity(b.dataMigration);
    countingvfs::arm(countingvfs::Mode::Exit, n);
    const int rc = manager->savePlayerData();
    return rc == 0 ? 0 : 2;
}
