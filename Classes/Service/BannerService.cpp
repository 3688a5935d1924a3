/*
 * Draws a banner by weight and looks up its picture and link. getBannerId sums the positive
 * weights and draws a position below the sum, and pickBannerId finds the banner at that position.
 * Both must skip weights of 0 or less in the same way, or positions and banners would no longer
 * match.
 */
#include "Service/BannerService.h"

#include "DataModel/Entity/BannerImageEntity.h"
#include "Utils/QVUtils.h"

std::vector<BannerInfoEntity> BannerService::getBannerInfoList() {
    std::vector<BannerInfoEntity> list;
    SqliteDAOTmpl<BannerInfoEntity>::getInstance()->getAllEntityDataList(list);
    return list;
}

// With weights 2, 0 and 3, draws 0 and 1 give the first banner and 2 to 4 the third: draw 4
// becomes 4 - 2 = 2, which is below 3.
int BannerService::pickBannerId(const std::vector<BannerInfoEntity>& banners, long draw) {
    if (draw < 0) return 1;
    // walk the weights instead of building the repeated list: same positions, no allocation
    long position = draw;
    for (const BannerInfoEntity& banner : banners) {
        if (banner.probability <= 0) continue;
        if (position < banner.probability) return banner.id;
        position -= banner.probability;
    }
    return 1;
}

int BannerService::getBannerId() {
    std::vector<BannerInfoEntity> banners = getBannerInfoList();
    long total = 0;
    for (const BannerInfoEntity& banner : banners)
        if (banner.probability > 0) total += banner.probability;
    // Must come before the distribution, which may not be built with an upper bound of -1.
    if (total <= 0) return 1;
    std::uniform_int_distribution<long> position(0, total - 1);
    return pickBannerId(banners, position(QVUtils::MathUtil::getSource()));
}

std::string BannerService::getImageById(int id) {
    BannerImageEntity row;
    row.image.clear();
    SqliteDAOTmpl<BannerImageEntity>::getInstance()->getEntityDataById(id, row);
    // The id comparison tells a row that was found from one left unfilled.
    return row.id == id ? row.image : std::string();
}

std::string BannerService::getUrlById(int id) {
    BannerInfoEntity row;
    row.url.clear();
    SqliteDAOTmpl<BannerInfoEntity>::getInstance()->getEntityDataById(id, row);
    return row.id == id ? row.url : std::string();
}
