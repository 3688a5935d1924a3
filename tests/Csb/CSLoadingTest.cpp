// The loading layer: the costume the costume service picks, the hidden placeholder, the looping
// animation starting and stopping.
#include "Csb/CSLoading.h"

#include <set>
#include <string>

#include "CSCommonCharaTestSupport.h"
#include "Csb/CSCommonChara.h"

using charatest::CostumeRow;

namespace {

// Checks which costume a loading layer puts on its character and how the layer's own animation
// starts and stops. SetUp writes three costumes of which only 7 may be picked, and tests replace
// the table when they need another choice. The layer holds a CSCommonChara under its "sd_chara"
// node, and the costume's pictures are found inside that character. The character's idle loop and
// the layer's loop are separate timelines.
class CSLoadingTest : public charatest::CharaWorld {
protected:
    // Only costume 7 is not an event costume.
    void SetUp() override {
        CharaWorld::SetUp();
        if (HasFatalFailure()) return;
        writeCostumeRows({{5, "costume_05", {"", "", "front_hair.png"}, 1},
                          {7, "costume_07", {"", "glass.png", "front_hair.png"}, 0},
                          {9, "costume_09", {"hat.png"}, 1}});
    }

    CSLoading* make() {
        CSLoading* loading = CSLoading::create();
        if (loading) scene_->addChild(loading);
        return loading;
    }

    // The holder also contains the scene file's placeholder, so the character is found by its type
    // and not by its position. Null means that none was added.
    static CSCommonChara* charaOf(CSLoading* loading) {
        engine::Node* holder = part(loading, {"sd_chara"});
        if (holder == nullptr) return nullptr;
        for (engine::Node* child : holder->getChildren())
            if (auto* chara = dynamic_cast<CSCommonChara*>(child)) return chara;
        return nullptr;
    }
};

}  // namespace

TEST_F(CSLoadingTest, ShowsTheCostumeServiceChoiceBeforeAndAfterTheManagerStarts) {
    for (bool managerStarted : {false, true}) {
        SCOPED_TRACE(managerStarted ? "after init" : "before init");
        // The first round runs without start(), as a layer has to find its costume even then. The
        // order of the rounds matters because nothing undoes start() between them.
        if (managerStarted) start();
        CSLoading* loading = make();
        ASSERT_NE(loading, nullptr);
        CSCommonChara* chara = charaOf(loading);
        ASSERT_NE(chara, nullptr);
        EXPECT_EQ(chara->getCostumeId(), 7);
        EXPECT_EQ(addedPictures(part(chara, {"base", "head", "glasses"})),
                  std::vector<std::string>{"costume/costume_07/glass.png"});
        // The scene file's own figure must be hidden, or it would show together with the dressed
        // character.
        EXPECT_FALSE(part(loading, {"sd_chara", "sd_chara_01"})->isVisible());
        EXPECT_TRUE(part(loading, {"Text_loading"})->isVisible());
        // the character runs its own idle loop
        steps(1);
        ASSERT_NE(timelineOf(chara), nullptr);
        EXPECT_EQ(timelineOf(chara)->getCurrentAnimationName(), "Loop");
        EXPECT_TRUE(timelineOf(chara)->isPlaying());
        loading->removeFromParent();
    }
}

// Both costumes may be picked, so separate layers should sooner or later show each of them. The
// draws stop once both were seen; if the two are equally likely, 40 draws miss one with a chance
// of about 1 in 2 to the power of 39.
TEST_F(CSLoadingTest, EachLayerDrawsItsOwnCostume) {
    writeCostumeRows({{3, "costume_03", {"hat.png"}, 0}, {7, "costume_07", {"", "glass.png"}, 0}});
    std::set<int> seen;
    for (int i = 0; i < 40 && seen.size() < 2; ++i) {
        CSLoading* loading = make();
        ASSERT_NE(loading, nullptr);
        ASSERT_NE(charaOf(loading), nullptr);
        seen.insert(charaOf(loading)->getCostumeId());
        loading->removeFromParent();
    }
    EXPECT_EQ(seen, (std::set<int>{3, 7}));
}

TEST_F(CSLoadingTest, LoopStartsAtTheNextTickAndRunsUntilStopped) {
    CSLoading* loading = make();
    ASSERT_NE(loading, nullptr);
    steps(1);
    EXPECT_FALSE(loading->isPlayingAnimation());
    loading->playLoop();
    // playLoop() only asks for the animation, so nothing is playing until the next tick.
    EXPECT_FALSE(loading->isPlayingAnimation());
    steps(1);
    ASSERT_NE(timelineOf(loading), nullptr);
    EXPECT_EQ(timelineOf(loading)->getCurrentAnimationName(), "loop");
    EXPECT_TRUE(timelineOf(loading)->isLooping());
    steps(90);  // past the animation's last frame, three times over
    EXPECT_TRUE(loading->isPlayingAnimation());
    loading->stopAnimation();
    // Stopping takes effect at once, with no tick in between.
    EXPECT_FALSE(loading->isPlayingAnimation());
}

TEST_F(CSLoadingTest, NoCostumeRowsStillShowsTheCharacter) {
    writeCostumeRows({});
    CSLoading* loading = make();
    ASSERT_NE(loading, nullptr);
    ASSERT_NE(charaOf(loading), nullptr);
    // With an empty table the layer falls back to costume id 1, even though that has no row
    // either.
    EXPECT_EQ(charaOf(loading)->getCostumeId(), 1);
}

TEST_F(CSLoadingTest, MissingSceneFileFailsTheSetUp) {
    // The resource root now points to a folder without the scene file, so create() gives null.
    engine::FileUtils::getInstance()->setDefaultResourceRootPath(dir_);
    EXPECT_EQ(CSLoading::create(), nullptr);
}
