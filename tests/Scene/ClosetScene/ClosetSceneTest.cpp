// The closet screen: the two pages and their tab bars, the gacha draw (granted and saved before
// the move), no gacha costume left, the Dezod Izu Vodi starts, dressing, the back buttons that
// save nothing, and the own banner.
#include "Scene/ClosetScene.h"

#include <string>
#include <vector>

#include "ClosetSceneTestSupport.h"
#include "Csb/CSClosetCostumePanel.h"
#include "Csb/CSClosetCostumePanelColumn.h"
#include "Csb/CSClosetGacha.h"
#include "Csb/CSClosetSuperMogTime.h"
#include "Csb/CSClosetTabCloset.h"
#include "Csb/CSClosetTabCostume.h"
#include "Csb/CSClosetTabGacha.h"
#include "Csb/CSGivingFoodBannerArea.h"
#include "Csb/CSPopupCostumeGet.h"
#include "Service/CostumeService.h"
#include "Service/GivingFoodService.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"

namespace {

// Opens closet screens for a known set of owned costumes and checks what they show, what they send
// to the Java side and what they save. The first fixture opens a screen in each test or round, the
// second opens one in SetUp and works on the costume popup. Taps go through tapNode, and steps()
// runs the director so that their effects can follow. The gm_ getters read the player in memory
// while the stored... helpers read the database, and savePlayerData is what brings the two
// together, so many checks compare both sides.
class ClosetSceneTest : public closetscenetest::ScreenWorld {
protected:
    void SetUp() override {
        ScreenWorld::SetUp();
        // A failed ASSERT in the base SetUp returns from that function only; without this check
        // the set-up would go on with a half-built world.
        if (HasFatalFailure()) return;
        testjvm::reset();
    }

    // Replaces the running scene, so a loop can call it once a round; the screen of the round
    // before must not be used afterwards. A null screen fails inside run() but is still returned,
    // so a caller that needs to stop has to check it.
    ClosetScene* open(ClosetScene::kCostumeTabType tab) {
        ClosetScene* closet = ClosetScene::createScene(tab);
        run(closet);
        return closet;
    }
    static CSClosetGacha* gachaPanel(ClosetScene* c) { return c->getCSClosetTabGacha()->getCSClosetGacha(); }
    static CSClosetSuperMogTime* superMog(ClosetScene* c) {
        return c->getCSClosetTabGacha()->getCSClosetSuperMogTime();
    }
};

TEST_F(ClosetSceneTest, TabTypeAndGachaLeftChooseWhatIsShown) {
    // The world's gacha costumes are 9 to 12, so owning {1, 2} leaves four to draw and owning {1,
    // 2, 9, 10, 11, 12} leaves none. The last row passes 5 as the tab type and expects the same
    // page as the gacha tab.
    struct Case {
        ClosetScene::kCostumeTabType tab;
        std::vector<int> owned;
        bool gachaShown;
        bool drawable;
    } cases[] = {
        {ClosetScene::kCostumeTabTypeGacha, {1, 2}, true, true},
        {ClosetScene::kCostumeTabTypeCostume, {1, 2}, false, true},
        {ClosetScene::kCostumeTabTypeGacha, {1, 2, 9, 10, 11, 12}, true, false},
        {static_cast<ClosetScene::kCostumeTabType>(5), {1}, true, true},
    };
    for (const Case& c : cases) {
        // The ownership is set before the screen opens, because the draw panel is checked as the
        // opening left it. The reset after it leaves only this screen's calls for the sendScreen
        // check.
        own(c.owned);
        testjvm::reset();
        ClosetScene* closet = open(c.tab);
        ASSERT_NE(closet, nullptr);
        CSClosetTabGacha* gacha = closet->getCSClosetTabGacha();
        CSClosetTabCostume* costume = closet->getCSClosetTabCostume();
        ASSERT_NE(gacha, nullptr);
        ASSERT_NE(costume, nullptr);
        EXPECT_EQ(gacha->isVisible(), c.gachaShown);
        EXPECT_EQ(costume->isVisible(), !c.gachaShown);
        EXPECT_EQ(gacha->getLocalZOrder(), ClosetScene::kGachaPageZ);
        EXPECT_EQ(costume->getLocalZOrder(), ClosetScene::kCostumePageZ);
        // Each page carries a tab bar of its own, so the bar is taken from the page that is shown.
        // The casts give both arms of the conditional one type.
        BaseCsb* bar = c.gachaShown ? static_cast<BaseCsb*>(gacha->getCSClosetTabCloset())
                                    : static_cast<BaseCsb*>(costume->getCSClosetTabCloset());
        EXPECT_EQ(animationOf(bar), c.gachaShown ? "tab_gacha" : "tab_costume");
        // The callback converts to true when one is set. With nothing left to draw none is set, so
        // the panel has no draw to start even if its button were reached.
        EXPECT_EQ(static_cast<bool>(gachaPanel(closet)->getOnTapDrawBtnCB()), c.drawable);
        EXPECT_EQ(animationOf(gachaPanel(closet)), c.drawable ? "" : "impossible");
        ASSERT_NE(closet->getCSGivingFoodBannerArea(), nullptr);
        EXPECT_EQ(closet->getCSGivingFoodBannerArea()->getLocalZOrder(), ClosetScene::kBannerAreaZ);
        EXPECT_EQ(closet->getCSGivingFoodBannerArea()->getAnchorPoint(), engine::Vec2(0.f, 0.f));
        EXPECT_EQ(javaCalls("sendScreen|"), std::vector<std::string>{"sendScreen|closet"});
    }
}

TEST_F(ClosetSceneTest, TabsSwitchThePagesAndTheShownTabDoesNothing) {
    ClosetScene* closet = open(ClosetScene::kCostumeTabTypeCostume);
    CSClosetTabCostume* costume = closet->getCSClosetTabCostume();
    CSClosetTabGacha* gacha = closet->getCSClosetTabGacha();

    // Starts the sound counts from zero: the tap on the shown tab must leave 0, and the tap that
    // switches pages makes it 1.
    engine::AudioEngine::getInstance()->reset();
    tapNode(costume->getCSClosetTabCloset()->getTabCostume());
    steps(1);
    EXPECT_TRUE(costume->isVisible());
    EXPECT_EQ(effectsEndingWith("se_tap.mp3"), 0u);

    tapNode(costume->getCSClosetTabCloset()->getTabGacha());
    steps(1);
    EXPECT_TRUE(gacha->isVisible());
    EXPECT_FALSE(costume->isVisible());
    // A switch raises the page it shows to kShownPageZ and gives the hidden one its own order
    // back. A screen just opened has both pages at their own orders, as the test above expects.
    EXPECT_EQ(gacha->getLocalZOrder(), ClosetScene::kShownPageZ);
    EXPECT_EQ(costume->getLocalZOrder(), ClosetScene::kCostumePageZ);
    EXPECT_EQ(animationOf(gacha->getCSClosetTabCloset()), "tab_gacha");
    EXPECT_EQ(effectsEndingWith("se_tap.mp3"), 1u);

    tapNode(gacha->getCSClosetTabCloset()->getTabCostume());
    steps(1);
    EXPECT_TRUE(costume->isVisible());
    EXPECT_FALSE(gacha->isVisible());
    EXPECT_EQ(costume->getLocalZOrder(), ClosetScene::kShownPageZ);
    EXPECT_EQ(gacha->getLocalZOrder(), ClosetScene::kGachaPageZ);
}

TEST_F(ClosetSceneTest, DrawGrantsAndSavesBeforeTheMove) {
    // The candidates are the gacha costumes missing from owned: {1, 2, 9, 12} leaves 10 and 11.
    // That row runs with two seeds, and either costume is accepted, so the test does not depend on
    // which one a seed picks.
    struct Case {
        std::vector<int> owned;
        std::vector<int> candidates;  // what the draw may give
        std::uint32_t seed;
    } cases[] = {
        {{1, 2, 9, 10, 11}, {12}, 7},
        {{1, 2, 9, 12}, {10, 11}, 7},
        {{1, 2, 9, 12}, {10, 11}, 99},
    };
    for (const Case& c : cases) {
        own(c.owned);
        // The database now holds exactly c.owned, so one more id found there later can only come
        // from the draw's own save.
        ASSERT_EQ(gm_->savePlayerData(), 0);
        QVUtils::MathUtil::setSeed(c.seed);
        ClosetScene* closet = open(ClosetScene::kCostumeTabTypeGacha);
        testjvm::reset();
        engine::Log::instance().clear();
        std::vector<int> storedAtMove;
        // Reads the database at the very moment the move is logged. A read after the tap would
        // find the costume stored too, but could not tell whether the save came before the move or
        // after it.
        engine::Log::instance().setObserver([&storedAtMove](const engine::LogLine& line) {
            if (line.text.find("[ClosetScene] next screen: GachaScene") != std::string::npos)
                storedAtMove = storedCostumes();
        });

        tapNode(gachaPanel(closet)->getButton(CSClosetGacha::kDrawBtnKey));
        const int drawn = gm_->getCostumeSvc()->getSavedGachaCostumeId();
        ButtonVane::initBtn();
        // Called directly and not by a tap, so the screen itself has to refuse it, whatever state
        // the button is in.
        closet->drawGacha();  // a second draw while the move is under way
        // The observer holds a reference to storedAtMove, which ends with this round. It is
        // removed before the ASSERT below, which may leave the test early.
        engine::Log::instance().setObserver(nullptr);

        ASSERT_NE(std::find(c.candidates.begin(), c.candidates.end(), drawn), c.candidates.end()) << drawn;
        std::vector<int> expected = c.owned;
        // One id is added and no more: {1, 2, 9, 10, 11} with 12 drawn must give {1, 2, 9, 10, 11,
        // 12}. A second draw that got through would break this compare or the single event
        // expected below.
        expected.push_back(drawn);
        EXPECT_EQ(sorted(owned()), sorted(expected));
        EXPECT_EQ(storedAtMove, sorted(expected));
        EXPECT_EQ(javaCalls("sendEvent|gacha"),
                  std::vector<std::string>{"sendEvent|gacha|" + std::to_string(drawn) + "|"});
        EXPECT_TRUE(closet->isMoveLatched());
        // Gives the move under way its ticks before the next round opens another closet.
        steps(2);
    }
}

TEST_F(ClosetSceneTest, NoGachaCostumeLeftMakesTheDrawImpossible) {
    own({1, 2, 9, 10, 11, 12});
    ClosetScene* closet = open(ClosetScene::kCostumeTabTypeGacha);
    steps(1);
    EXPECT_FALSE(at(gachaPanel(closet), {"btn_draw"})->isVisible());
    EXPECT_TRUE(at(gachaPanel(closet), {"btn_impossible"})->isVisible());
    // btn_draw is hidden and cannot be tapped, so the draw is called directly to show that the
    // screen refuses it as well. A saved id of 0 means that nothing was drawn.
    closet->drawGacha();
    tapNode(at(gachaPanel(closet), {"btn_impossible"}));
    EXPECT_EQ(gm_->getCostumeSvc()->getSavedGachaCostumeId(), 0);
    EXPECT_FALSE(closet->isMoveLatched());
    EXPECT_TRUE(javaCalls("sendEvent|gacha").empty());
}

TEST_F(ClosetSceneTest, BackButtonsMoveToFeedingAndSaveNothing) {
    for (auto tab : {ClosetScene::kCostumeTabTypeGacha, ClosetScene::kCostumeTabTypeCostume}) {
        ClosetScene* closet = open(tab);
        // Set after the screen has opened, so memory holds {1, 2, 3} while the database still has
        // {1, 2}. If the back button saved, costume 3 would turn up in the stored list.
        own({1, 2, 3});  // in memory only
        engine::Log::instance().clear();
        BaseCsb* page = tab == ClosetScene::kCostumeTabTypeGacha
                            ? static_cast<BaseCsb*>(closet->getCSClosetTabGacha())
                            : static_cast<BaseCsb*>(closet->getCSClosetTabCostume());
        tapNode(page->getButton(0));
        ButtonVane::initBtn();
        EXPECT_TRUE(logged("[ClosetScene] next screen: GivingFoodScene"));
        EXPECT_EQ(storedCostumes(), (std::vector<int>{1, 2}));
        // Takes costume 3 out of memory again, so that the next round starts with memory and
        // database alike.
        own({1, 2});
        steps(2);
    }
}

TEST_F(ClosetSceneTest, RankingButtonsOpenTheRankingServiceScreen) {
    ClosetScene* closet = open(ClosetScene::kCostumeTabTypeGacha);
    tapNode(closet->getCSClosetTabGacha()->getButton(1));
    ButtonVane::initBtn();
    // The costume page is hidden after opening on the gacha tab, so it has to be shown before its
    // own ranking button can take a tap.
    closet->showCostumePage();
    tapNode(closet->getCSClosetTabCostume()->getButton(1));
    EXPECT_EQ(javaCalls("presentRanking").size(), 2u);
    // The Java side presents the ranking, so the closet stays the running screen and its move
    // latch stays open.
    EXPECT_FALSE(closet->isMoveLatched());
}

TEST_F(ClosetSceneTest, SuperMogTimeStartsInMemoryAndReplacesARunningOne) {
    // The rest is one second short of the full length right at the start: 30 minutes give 1799 and
    // 90 minutes give 5399. Button 1 starts kind 0 and button 2 starts kind 1.
    struct Case {
        int button;  // 1 or 2
        int kind;
        int rest;  // seconds left just after the start
    } cases[] = {{1, 0, 30 * 60 - 1}, {2, 1, 90 * 60 - 1}};
    for (const Case& c : cases) {
        // Clears what the round before left in memory. The save after it puts a start time of 0
        // into the database, so finding 0 there at the end shows that the start was not saved.
        editPlayer([](PlayerEntity& p) {
            p.super_mog_time_type = 0;
            p.super_mog_time_started_at = 0;
        });
        ASSERT_EQ(gm_->savePlayerData(), 0);
        ClosetScene* closet = open(ClosetScene::kCostumeTabTypeGacha);
        testjvm::reset();
        // one running since a while ago is replaced
        closet->startSuperMogTime(0);
        // Moves the clock two minutes on so that the new start differs from the running one. If
        // the 30-minute one were kept, 1679 seconds would be left and not 1799; in the first round
        // both are kind 0, so only the times can tell them apart.
        setNow(now_ + 120);
        ButtonVane::initBtn();
        tapNode(superMog(closet)->getButton(c.button == 1 ? CSClosetSuperMogTime::kStart1BtnKey
                                                          : CSClosetSuperMogTime::kStart2BtnKey));
        steps(2);
        EXPECT_EQ(gm_->getPlayerEntity().super_mog_time_type, c.kind);
        EXPECT_EQ(gm_->getPlayerEntity().super_mog_time_started_at, now_);
        EXPECT_EQ(gm_->getGivingFoodSvc()->getRestSuperMogTime(), c.rest);
        EXPECT_EQ(animationOf(superMog(closet)), "count");
        EXPECT_EQ(storedPlayer().super_mog_time_started_at, 0);
        EXPECT_FALSE(gm_->getGivingFoodSvc()->getIsSuperMogTimeEffect());
        // The direct start above may have sent an event as well, so the last one is compared: it
        // belongs to the tapped button.
        EXPECT_EQ(javaCalls("sendEvent|supermogtime").back(),
                  "sendEvent|supermogtime|" + std::to_string(c.kind) + "|");
        EXPECT_FALSE(closet->isMoveLatched());
    }
}

TEST_F(ClosetSceneTest, DressingChangesTheRecordInMemoryOnly) {
    editPlayer([](PlayerEntity& p) { p.equipment_costume_id = 1; });
    ASSERT_EQ(gm_->savePlayerData(), 0);
    ClosetScene* closet = open(ClosetScene::kCostumeTabTypeCostume);
    engine::Log::instance().clear();
    // From here memory and database part: the manager's record wears 2 while the stored row keeps
    // 1 until something calls savePlayerData.
    closet->changeCostume(2);
    EXPECT_EQ(gm_->getPlayerEntity().equipment_costume_id, 2);
    EXPECT_EQ(storedPlayer().equipment_costume_id, 1);
    EXPECT_TRUE(logged("[ClosetScene] next screen: GivingFoodScene"));
    EXPECT_TRUE(closet->isMoveLatched());
}

TEST_F(ClosetSceneTest, OwnBannerTakesThePictureAndItsLink) {
    // The failing rows stop at different steps: the text in the second row is not Base64, while
    // the third decodes properly to ten bytes that are no picture.
    struct Case {
        std::string image;
        bool shown;
    } cases[] = {
        {pngBase64(), true},
        {"not base64 at all!", false},
        {CryptoVane::base64Encode(reinterpret_cast<const unsigned char*>("plain text"), 10), false},
        {"", false},
    };
    for (const Case& c : cases) {
        writeBanners({{c.image, "https://www.example.com/banner/1", 1}});
        // The frame cache is shared and outlives a screen. Without the removal, the frame of the
        // good first row would make the later rows look as if they had a picture too.
        engine::SpriteFrameCache::getInstance()->removeSpriteFrameByName(ClosetScene::kOwnBannerFrame);
        engine::Device::clearOpenedURLs();
        ClosetScene* closet = open(ClosetScene::kCostumeTabTypeCostume);
        engine::ui::Button* banner = closet->getCSClosetTabCostume()->getBannerBtn();
        ASSERT_NE(banner, nullptr);
        EXPECT_EQ(engine::SpriteFrameCache::getInstance()->isSpriteFrameCached(ClosetScene::kOwnBannerFrame),
                  c.shown);
        if (c.shown) {
            // The picture is only 60 x 20, so these numbers show that the button does not take its
            // size from the picture.
            EXPECT_EQ(banner->getContentSize().width, 606.f);
            EXPECT_EQ(banner->getContentSize().height, 134.f);
        }
        // The banner row has a link in every case, so an empty list here shows that a banner
        // without its picture does not open it.
        tapNode(banner);
        EXPECT_EQ(engine::Device::getOpenedURLs(),
                  c.shown ? std::vector<std::string>{"https://www.example.com/banner/1"}
                          : std::vector<std::string>{});
        EXPECT_FALSE(closet->isMoveLatched());
    }
}

}  // namespace

namespace {

// Starts each test on the costume page of a closet that is already open, because the popup is
// reached by tapping a cell of its list. The Java calls of the opening are dropped, so a test sees
// only those made by its own taps.
class ClosetPopupTest : public closetscenetest::ScreenWorld {
protected:
    void SetUp() override {
        ScreenWorld::SetUp();
        if (HasFatalFailure()) return;
        closet_ = ClosetScene::createScene(ClosetScene::kCostumeTabTypeCostume);
        run(closet_);
        testjvm::reset();
    }

    // Taps costume 2 (the right cell of the first row) and lets the popup open.
    CSPopupCostumeGet* openSecond() {
        CSClosetTabCostume* page = closet_->getCSClosetTabCostume();
        // The list item is only a holder; the row with its two cells is the item's first child. If
        // that child is of another type, or the row has no second cell, the method returns null
        // and the calling test fails on its own ASSERT.
        auto* row =
            dynamic_cast<CSClosetCostumePanelColumn*>(page->getListView()->getItem(0)->getChildren().front());
        if (row == nullptr || row->getCSClosetCostumePanel2() == nullptr) return nullptr;
        tapNode(row->getCSClosetCostumePanel2()->getCostumeWidget());
        steps(20);
        // The popup is looked up by type among the children of the wrap node. Null means that the
        // tap opened none within the 20 ticks.
        for (engine::Node* child : closet_->getWrapNode()->getChildren())
            if (auto* popup = dynamic_cast<CSPopupCostumeGet*>(child)) return popup;
        return nullptr;
    }

    ClosetScene* closet_ = nullptr;
};

TEST_F(ClosetPopupTest, TappedCostumeOpensItsPopupAtOnce) {
    engine::AudioEngine::getInstance()->reset();
    CSPopupCostumeGet* popup = openSecond();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getCostumeId(), 2);
    EXPECT_EQ(popup->getLocalZOrder(), ClosetScene::kCostumePopupZ);
    EXPECT_EQ(animationOf(popup), "in");
    // The sound is counted from before the tap, so 0 means that this popup opens silently, unlike
    // the gacha show, which plays the same sound at its tap.
    EXPECT_EQ(effectsEndingWith("se_new_release.mp3"), 0u);
    EXPECT_EQ(textAt(at(popup, {"window", "group", "title", "Text_title"})), "costume_get_popup_title");
    EXPECT_FALSE(at(popup, {"window", "group", "reality_icon"})->isVisible());
}

TEST_F(ClosetPopupTest, PutOnWearsItInMemoryAndCloseOnlyCloses) {
    CSPopupCostumeGet* popup = openSecond();
    ASSERT_NE(popup, nullptr);
    // Button 1 closes and button 0 puts the costume on. Closing is tried first, while costume 1 is
    // still worn, so a close that dressed the player would show up as a 2.
    tapNode(popup->getButton(1));
    ButtonVane::initBtn();
    steps(40);
    EXPECT_EQ(popup->getParent(), nullptr);
    EXPECT_FALSE(closet_->isMoveLatched());
    EXPECT_EQ(gm_->getPlayerEntity().equipment_costume_id, 1);

    // The closed popup has left the screen, so the pointer is taken again from a newly opened one.
    popup = openSecond();
    ASSERT_NE(popup, nullptr);
    engine::Log::instance().clear();
    tapNode(popup->getButton(0));
    EXPECT_EQ(gm_->getPlayerEntity().equipment_costume_id, 2);
    EXPECT_EQ(storedPlayer().equipment_costume_id, 1);
    EXPECT_TRUE(logged("[ClosetScene] next screen: GivingFoodScene"));
    EXPECT_EQ(javaCalls("sendEvent|costume"), std::vector<std::string>{"sendEvent|costume|2|"});
}

}  // namespace
