/*
 * Checks the weighted choice of a banner at two levels and the lookups by id. The pure pick
 * function is walked through each position of small weighted lists, so its result is exact. The
 * service is then run over a written banner table, where the draw is random and only shares can be
 * compared. Tables are written before start() in these tests, and an empty list or table falls
 * back to banner 1.
 */
#include "Service/BannerService.h"

#include <map>

#include "Service/ServiceTestSupport.h"

namespace {

BannerInfoEntity banner(int id, int weight) {
    BannerInfoEntity b;
    b.id = id;
    b.probability = weight;
    return b;
}

TEST(BannerPick, EveryPositionOfTheWeightedList) {
    struct Case {
        const char* name;
        std::vector<BannerInfoEntity> banners;
        std::vector<int> expected;  // id at each position 0 .. sum - 1
    };
    // Positions are laid out in list order, one per unit of weight. In the first case weights 3
    // and 1 make four positions: 0 to 2 give banner 1 and 3 gives banner 2. The length of expected
    // is therefore the sum of the positive weights.
    const Case cases[] = {
        {"banner 1 first", {banner(1, 3), banner(2, 1)}, {1, 1, 1, 2}},
        {"banner 1 not first", {banner(2, 1), banner(1, 3)}, {2, 1, 1, 1}},
        {"no banner 1", {banner(4, 2), banner(5, 1)}, {4, 4, 5}},
        {"weights 0 and below add nothing", {banner(1, 0), banner(2, -3), banner(3, 2)}, {3, 3}},
    };
    for (const Case& c : cases) {
        std::vector<int> got;
        for (long k = 0; k < static_cast<long>(c.expected.size()); ++k)
            got.push_back(BannerService::pickBannerId(c.banners, k));
        EXPECT_EQ(got, c.expected) << c.name;
        // one past the end is not a position
        EXPECT_EQ(BannerService::pickBannerId(c.banners, static_cast<long>(c.expected.size())), 1) << c.name;
    }
    EXPECT_EQ(BannerService::pickBannerId({}, 0), 1);
}

class BannerServiceTest : public servicetest::World {
protected:
    void writeBanners(const std::vector<std::vector<std::string>>& rows) {
        servicetest::writeMaster<BannerInfoEntity>("banner_info",
                                                   {{"id", 'k'}, {"url", 't'}, {"probability", 'i'}}, rows);
    }
};

TEST_F(BannerServiceTest, DrawFollowsTheWeights) {
    writeBanners({{"2", "https://b.example/2", "1"},
                  {"1", "https://b.example/1", "3"},
                  {"3", "https://b.example/3", "0"}});
    BannerService* svc = start()->getBannerSvc();
    std::map<int, int> seen;
    for (int i = 0; i < 4000; ++i) ++seen[svc->getBannerId()];
    // The size is checked before the seen[] lookups below, because operator[] would insert missing
    // ids.
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen.count(3), 0u);
    // Weight 3 of 4 gives 0.75. Over 4000 draws the standard deviation is about 0.007, so a margin
    // of 0.03 leaves more than four deviations for chance.
    EXPECT_NEAR(seen[1] / 4000.0, 0.75, 0.03);
    EXPECT_NEAR(seen[2] / 4000.0, 0.25, 0.03);
}

TEST_F(BannerServiceTest, EmptyTableGivesBannerOne) {
    writeBanners({});
    EXPECT_EQ(start()->getBannerSvc()->getBannerId(), 1);
}

TEST_F(BannerServiceTest, PictureAndLinkById) {
    writeBanners({{"1", "https://b.example/1", "3"}, {"2", "https://b.example/2", "1"}});
    servicetest::writeMaster<BannerImageEntity>("banner_image", {{"id", 'k'}, {"image", 't'}},
                                                {{"2", "iVBORw0KGgo="}});
    BannerService* svc = start()->getBannerSvc();
    EXPECT_EQ(svc->getUrlById(2), "https://b.example/2");
    EXPECT_EQ(svc->getImageById(2), "iVBORw0KGgo=");
    // Banner 1 has no image row and 7 has no banner row; both lookups answer with an empty string.
    EXPECT_EQ(svc->getImageById(1), "");
    EXPECT_EQ(svc->getUrlById(7), "");
    auto list = svc->getBannerInfoList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].id, 1);
    EXPECT_EQ(list[1].probability, 1);
}

}  // namespace
