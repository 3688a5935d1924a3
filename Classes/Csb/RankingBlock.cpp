/*
 * Fills the ranking blocks that several screens share. fillEventBlock is the main path: it writes
 * the event's texts and pictures, scans the reward rows for the costume prize, then adds the
 * costume character and the guest. The prize it returns carries the limit that isCostumeWon
 * compares with the player's place. The functions keep no state, and missing nodes are skipped, so
 * hosts whose blocks lack some parts can use them too.
 */
#include "Csb/RankingBlock.h"

#include "Csb/CSCommonChara.h"
#include "Csb/CSRankingChara.h"
#include "DataModel/DAO/SqliteDAOTmpl.h"
#include "Manager/GameManager.h"
#include "Service/RankingService.h"
#include "Utils/AssetName.h"
#include "Utils/QVUtils.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Node.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"

namespace RankingBlock {

// The two label classes are tried in turn; a null node fails both casts and is ignored.
void setText(engine::Node* node, const std::string& text) {
    if (auto* label = dynamic_cast<engine::ui::Text*>(node)) {
        label->setString(text);
    } else if (auto* bitmap = dynamic_cast<engine::ui::TextBMFont*>(node)) {
        bitmap->setString(text);
    }
}

namespace {

void hide(engine::Node* node) {
    if (node) node->setVisible(false);
}

std::string twoDigits(int n) {
    return QVUtils::StringUtil::zeroPadNumber(n, 2);
}

}  // namespace

engine::Node* child(engine::Node* from, std::initializer_list<const char*> names) {
    engine::Node* node = from;
    for (const char* name : names) {
        if (!node) return nullptr;
        node = node->getChildByName(name);
    }
    return node;
}

// The empty result tells fillEvent to leave the food sprites as they are.
std::string foodPicture(const std::string& titleImage) {
    return AssetName::isBareName(titleImage) ? "material/food/" + titleImage : "";
}

std::string periodText(const std::string& start, const std::string& end) {
    using QVUtils::TimeUtil;
    return "期間 " + TimeUtil::convertDateToMonthDay(TimeUtil::convertDate(start, false)) + "~" +
           TimeUtil::convertDateToMonthDay(TimeUtil::convertDate(end, false));
}

void fillEvent(engine::Node* block, const RankingEntity& event, const std::string* subHeader,
               const SystemWordEntity& words) {
    if (!block) return;
    // The pointer decides, not the text: null leaves the headers alone, while a pointer to an
    // empty string still writes them.
    if (subHeader) {
        engine::Node* main = block->getChildByName("Text_header_main");
        for (const char* name : {"Text_header_01", "Text_header_02", "Text_header_03"})
            setText(child(main, {name}), words.ranking_header_title);
        setText(block->getChildByName("Text_header_sub"), *subHeader);
    }
    setText(block->getChildByName("Text_event-name"), event.rankingName);
    setText(block->getChildByName("Text_term"), periodText(event.start, event.end));
    if (auto* desc = dynamic_cast<engine::ui::Text*>(block->getChildByName("Text_Content_01"))) {
        // Read before the area is changed: the width is kept and the height multiplied by four, so
        // 30 points become 120 and leave room for more lines.
        const engine::Size size = desc->getContentSize();
        // the description grows downwards from y = 118
        desc->setTextAreaSize(engine::Size(size.width, size.height * 4.f));
        desc->setString(event.desc);
        desc->setPositionY(118.f);
        // With the anchor at the top-left corner, y = 118 is the upper edge, so added lines extend
        // downwards.
        desc->setAnchorPoint(engine::Vec2(0.f, 1.f));
    }
    hide(block->getChildByName("Text_Content_02"));
    hide(block->getChildByName("Text_Content_03"));

    const std::string picture = foodPicture(event.titleImage);
    engine::Node* group = child(block, {"group_mask", "group"});
    // Counts from 1 to 27 to match the node names. With no group or no usable picture the loop
    // does not start.
    for (int n = 1; n <= kFoodPictures && group && !picture.empty(); ++n) {
        engine::Node* holder = group->getChildByName("Node_" + std::to_string(n));
        // The holder's number is not padded but the item's is: "Node_3" holds "item_03". The
        // temporary name lives until the end of this statement, long enough for child to use its
        // c_str().
        auto* sprite = dynamic_cast<engine::Sprite*>(child(holder, {("item_" + twoDigits(n)).c_str()}));
        if (sprite) sprite->setTexture(picture);
    }
}

CostumePrize scanCostume(const std::vector<RewardEntity>& rewards, int startLimit) {
    CostumePrize prize;
    prize.limit = startLimit;
    for (const RewardEntity& reward : rewards) {
        // There is no break after a match, so later rows overwrite earlier ones: costume 5 up to
        // place 10 followed by costume 7 up to place 3 gives costume 7 and limit 3.
        if (reward.present != "costume") continue;
        prize.costumeId = reward.value;
        prize.limit = reward.end;
    }
    return prize;
}

CSCommonChara* addCostumeChara(engine::Node* container, int costumeId) {
    if (!container) return nullptr;
    CSCommonChara* chara = CSCommonChara::create(costumeId);
    if (!chara) return nullptr;
    container->addChild(chara);
    chara->setScale(kCostumeCharaScale);
    // Without a placeholder the character is still added and scaled, but keeps its default
    // position.
    if (engine::Node* placeholder = container->getChildByName("sd_chara_01")) {
        const engine::Vec2 at = placeholder->getPosition();
        // A placeholder at (100, 300) puts the character at (90, 80), in the container's
        // coordinates.
        chara->setPosition(at.x - kCharaOffsetX, at.y - kCharaOffsetY);
        placeholder->setVisible(false);
    }
    return chara;
}

void addGuest(engine::Node* block, int eventId) {
    engine::Node* slot = child(block, {"group_mask", "group", "sd_chara_gest"});
    if (!slot) return;
    CSRankingChara* guest = CSRankingChara::create(eventId);
    if (!guest) {
        // Hides the whole slot, so the placeholder inside it does not show in place of a guest.
        slot->setVisible(false);
        return;
    }
    slot->addChild(guest);
    if (engine::Node* placeholder = slot->getChildByName("sd_chara_01")) {
        const engine::Vec2 at = placeholder->getPosition();
        // Same offset as the costume character, but the guest is not scaled here.
        guest->setPosition(at.x - kCharaOffsetX, at.y - kCharaOffsetY);
        placeholder->setVisible(false);
    }
}

CostumePrize fillEventBlock(engine::Node* block, int eventId, const std::string* subHeader, int startLimit) {
    GameManager* manager = GameManager::getInstance();
    RankingService* ranking = manager ? manager->getRankingSvc() : nullptr;
    // Without the service the block is left untouched, and the host gets costume 1 with its own
    // starting limit.
    if (!ranking) return scanCostume({}, startLimit);
    // Ids below 1 skip the texts and food pictures, but the costume character and guest steps
    // below still run.
    if (eventId >= 1)
        fillEvent(block, ranking->getRanking(eventId), subHeader, manager->getSystemWordEntity());
    // The scan must come before the character is added, since it picks the costume; its limit goes
    // back to the host.
    const CostumePrize prize = scanCostume(ranking->getRewards(eventId), startLimit);
    addCostumeChara(child(block, {"group_mask", "group", "sd_chara"}), prize.costumeId);
    addGuest(block, eventId);
    return prize;
}

// Places start at 1, so 0 does not win. With limit 3, places 1 to 3 win and 4 does not; with limit
// 0 nobody does.
bool isCostumeWon(int place, int limit) {
    return place >= 1 && place <= limit;
}

std::string rankText(int place, int count) {
    // The count decides, not the place: place 5 with count 0 gives "0000e", place 12 with count 3
    // gives "12e".
    return count == 0 ? "0000e" : engine::format("%d%s", place, "e");
}

void fillOwnResult(engine::Node* own, const std::string& name, int place, int count) {
    if (!own) return;
    setText(own->getChildByName("Text_player"), QVUtils::StringUtil::substrRankingName(name));
    // Gets the count as well as the place, because a count of 0 replaces the place with zeros.
    setText(own->getChildByName("Text_ranking"), rankText(place, count));
    setText(own->getChildByName("Text_count"), engine::format("%d", count));
}

// Kept apart from fillOwnResult, so the host can choose the word after checking isCostumeWon.
void setCostumeWord(engine::Node* own, const std::string& word) {
    if (own) setText(own->getChildByName("Text_costume-get"), word);
}

// Reads the table on each call and returns the row by value, so the caller owns its copy.
SystemWordEntity readWords() {
    SystemWordEntity words;
    SqliteDAOTmpl<SystemWordEntity>::getInstance()->getEntityDataById(1, words);
    return words;
}

}  // namespace RankingBlock
