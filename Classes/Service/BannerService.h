#pragma once

#include <string>
#include <vector>

#include "DataModel/Entity/BannerInfoEntity.h"
#include "engine/base/Ref.h"

// The closet's banner: drawn by weight, with its picture and link. Created by
// GameManager::init; main thread only.
class BannerService : public engine::Ref {
public:
    ENGINE_CREATE_FUNC(BannerService)
    BannerService() = default;
    ~BannerService() override = default;

    virtual bool init() { return true; }

    // Every banner_info row in table order.
    std::vector<BannerInfoEntity> getBannerInfoList();
    // A banner id drawn by weight: a banner of probability w is drawn w times in the sum of
    // the weights (0 or less: never). 1 when no banner has a weight.
    int getBannerId();
    // Position `draw` (0 .. sum of weights - 1) of the weighted list; 1 when it is empty or
    // `draw` is out of range. getBannerId draws the position.
    static int pickBannerId(const std::vector<BannerInfoEntity>& banners, long draw);
    // image (Base64 picture) of the banner_image row; "" when absent.
    std::string getImageById(int id);
    // url of the banner_info row; "" when absent.
    std::string getUrlById(int id);
};
