#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "DataModel/Entity/RankingEntity.h"
#include "DataModel/Entity/RewardEntity.h"
#include "DataModel/Entity/SystemWordEntity.h"

namespace engine {
class Node;
}
class CSCommonChara;

// The parts that the ranking start and result popups and the ranking screen's body show in the
// same way: the event block (texts, period, food pictures, costume character, guest) and the
// own-result block (name, place, count, costume word). Main thread only.
namespace RankingBlock {

// Costume characters and guests sit at their placeholder's position minus this offset.
constexpr float kCharaOffsetX = 10.f;   // points
constexpr float kCharaOffsetY = 220.f;  // points
constexpr float kCostumeCharaScale = 1.1f;
constexpr int kFoodPictures = 27;

// The node at the end of a chain of child names; null at the first missing link.
engine::Node* child(engine::Node* from, std::initializer_list<const char*> names);

// The text of a Text or bitmap-font label; other nodes and null are left alone.
void setText(engine::Node* node, const std::string& text);

// "material/food/" + titleImage; "" when titleImage is not a bare file name.
std::string foodPicture(const std::string& titleImage);

// "期間 " + start + "~" + end, each as month, "月", two-digit day, "日", hh:mm (device-local).
std::string periodText(const std::string& start, const std::string& end);

// Fills the texts, the period, the description and the 27 food pictures of the event below
// `block`. Headers (three titles and the sub-header) only when subHeader is given.
void fillEvent(engine::Node* block, const RankingEntity& event, const std::string* subHeader,
               const SystemWordEntity& words);

// The costume the best places win and the last place that wins it: the last "costume" row
// decides; without one, costume 1 and the host's starting limit.
struct CostumePrize {
    int costumeId = 1;
    int limit = 0;
};
CostumePrize scanCostume(const std::vector<RewardEntity>& rewards, int startLimit);

// A character in `container`, scaled 1.1, at its placeholder "sd_chara_01" minus (10, 220), the
// placeholder hidden. Null (nothing added) without a container or when the character cannot be
// built.
CSCommonChara* addCostumeChara(engine::Node* container, int costumeId);
// The event's guest in the block's "sd_chara_gest" slot, or the slot hidden when the event has
// no usable guest.
void addGuest(engine::Node* block, int eventId);

// The whole event block of a host: fillEvent when the id is 1 or more, then the costume
// character (from the event's prize rows and the host's starting limit) and the guest. Returns
// the prize the scan found.
CostumePrize fillEventBlock(engine::Node* block, int eventId, const std::string* subHeader, int startLimit);

// Only a real place within the prize's range wins the costume.
bool isCostumeWon(int place, int limit);
// "0000e" for a count of 0, else the place and "e".
std::string rankText(int place, int count);
// "Text_player" (cut to 10 UTF-16 units), "Text_ranking", "Text_count" of the own-result block.
void fillOwnResult(engine::Node* own, const std::string& name, int place, int count);
void setCostumeWord(engine::Node* own, const std::string& word);

// The system-word row 1 read from its table.
SystemWordEntity readWords();

}  // namespace RankingBlock
