#pragma once

// A running closet world with the Java stand-in recording the outward calls, the sample-like
// costume table (costumes 1 and 2 owned and saved, 1 worn; four gacha costumes), banners and
// the screens run by hand through the director.

#include <algorithm>
#include <string>
#include <vector>

#include "Base/ButtonVane.h"
#include "Base/CryptoVane.h"
#include "Csb/CSClosetTestSupport.h"
#include "Native/NativeTestSupport.h"
#include "engine/base/Log.h"
#include "engine/device/Device.h"
#include "engine/render/Image.h"

namespace closetscenetest {

class ScreenWorld : public closettest::ClosetWorld {
protected:
    void SetUp() override {
        ASSERT_TRUE(nativetest::startJavaSide());
        ClosetWorld::SetUp();
        if (HasFatalFailure()) return;
        writeCostumeTable({{1, 1}, {2, 1}, {3}, {9, 0, 1}, {10, 0, 1}, {11, 0, 1}, {12, 0, 1}});
        writeGacha(9, 10, 11, 12);
        writeBanners({{pngBase64(), "https://www.example.com/banner/1", 1}});
        engine::Device::clearOpenedURLs();
        engine::Log::instance().clear();
        ButtonVane::initBtn();
        // a player who owns costumes 1 and 2 and wears 1, saved
        gm_ = start();
        own({1, 2});
        editPlayer([](PlayerEntity& p) { p.equipment_costume_id = 1; });
        ASSERT_EQ(gm_->savePlayerData(), 0);
    }
    void TearDown() override {
        ButtonVane::initBtn();
        testjvm::awaitIdle();
        ClosetWorld::TearDown();
    }

    struct Banner {
        std::string image;
        std::string url;
        int probability;
    };
    static void writeBanners(const std::vector<Banner>& banners) {
        std::vector<std::vector<std::string>> images, infos;
        for (std::size_t i = 0; i < banners.size(); ++i) {
            const std::string id = std::to_string(i + 1);
            images.push_back({id, banners[i].image});
            infos.push_back({id, banners[i].url, std::to_string(banners[i].probability)});
        }
        servicetest::writeMaster<BannerImageEntity>("banner_image", {{"id", 'k'}, {"image", 't'}}, images);
        servicetest::writeMaster<BannerInfoEntity>("banner_info",
                                                   {{"id", 'k'}, {"url", 't'}, {"probability", 'i'}}, infos);
    }
    // A 60 x 20 picture as Base64 PNG.
    static std::string pngBase64() {
        engine::Image image;
        std::vector<unsigned char> rgba(60 * 20 * 4, 200);
        if (!image.initWithRawData(rgba, 60, 20)) return "";
        const std::vector<unsigned char> png = image.encodePng();
        return CryptoVane::base64Encode(png.data(), png.size());
    }

    // Makes the scene the running one and lets it enter.
    void run(engine::Scene* scene) {
        ASSERT_NE(scene, nullptr);
        engine::Director::getInstance()->replaceScene(scene);
        steps(2);
    }

    // Calls of the Java side that begin with `prefix`.
    static std::vector<std::string> javaCalls(const std::string& prefix) {
        testjvm::awaitIdle();
        std::vector<std::string> out;
        for (const std::string& c : testjvm::recorded())
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        return out;
    }
    static bool logged(const std::string& text) { return engine::Log::instance().contains(text); }

    // The costume ids the database holds for the player.
    static std::vector<int> storedCostumes() {
        std::vector<PlayerCostumeEntity> rows;
        PlayerDAO<PlayerCostumeEntity>::getInstance()->getAllEntityDataList(rows);
        std::vector<int> ids;
        for (const PlayerCostumeEntity& e : rows) ids.push_back(e.id);
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    static PlayerEntity storedPlayer() {
        PlayerEntity player;
        PlayerDAO<PlayerEntity>::getInstance()->getEntityDataById(1, player);
        return player;
    }
    static std::vector<int> sorted(std::vector<int> ids) {
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    GameManager* gm_ = nullptr;
};

}  // namespace closetscenetest
