// Which screens the host reports as entering the stage, stepping the director by hand.
#include "ScreenWatch.h"

#include <string>
#include <vector>

#include "Base/BaseTestSupport.h"
#include "Base/SceneVane.h"
#include "Base/create_func.h"
#include "DataModel/DAO/DatabaseFile.h"
#include "Manager/GameManager.h"
#include "engine/scene/TransitionScene.h"

// Screens at global scope, as the game's are, so their names come out plain.
class FirstScreen : public SceneVane {
public:
    void onMoveScene(long) override {}
};
class SecondScreen : public SceneVane {
public:
    void onMoveScene(long) override {}
};

namespace {

using Names = std::vector<std::string>;

class ScreenWatchTest : public BaseSceneTest {
protected:
    void SetUp() override {
        BaseSceneTest::SetUp();
        DatabaseFile::setDirectory(root_ + "writable/");
    }
    // The base goes down first, then the game manager, and the database directory is switched back
    // last, so that it still points at this test's files while the other two are torn down.
    void TearDown() override {
        BaseSceneTest::TearDown();
        GameManager::destroy();
        DatabaseFile::setDirectory("");
    }
    // One director tick and then one poll: a replaced scene enters during the tick, so the poll of
    // the same call already reports it.
    Names tick() {
        ticks(1);
        return watch_.poll();
    }
    host::ScreenWatch watch_;
};

TEST_F(ScreenWatchTest, AScreenInAHolderSceneIsReportedOnceAndTheHolderNever) {
    EXPECT_EQ(tick(), Names{});
    auto* holder = engine::Scene::create();
    auto* first = create_func<FirstScreen>::create();
    ASSERT_NE(first, nullptr);
    holder->addChild(first);
    director()->replaceScene(holder);
    EXPECT_EQ(tick(), Names{"FirstScreen"});
    EXPECT_EQ(watch_.current(), "FirstScreen");
    EXPECT_EQ(tick(), Names{});
    EXPECT_EQ(tick(), Names{});
}

TEST_F(ScreenWatchTest, TheIncomingScreenOfATransitionIsReportedWhenItEnters) {
    director()->replaceScene(create_func<FirstScreen>::create());
    EXPECT_EQ(tick(), Names{"FirstScreen"});
    auto* second = create_func<SecondScreen>::create();
    director()->replaceScene(engine::TransitionScene::create(0.5f, second));
    EXPECT_EQ(tick(), Names{"SecondScreen"}) << "the outgoing screen is not reported again";
    EXPECT_EQ(watch_.current(), "SecondScreen");
    // Sixty more ticks carry the 0.5 second transition to its end, as the last check confirms; the
    // hand-over to the incoming screen as the running scene must not count as another entry.
    for (int i = 0; i < 60; ++i) EXPECT_EQ(tick(), Names{}) << "tick " << i;
    EXPECT_EQ(director()->getRunningScene(), second);
}

TEST_F(ScreenWatchTest, AScreenOffTheStageIsNotReportedAndANewOneOfTheSameClassIs) {
    auto* waiting = create_func<SecondScreen>::create();
    // The retain holds the screen across the ticks, since no parent or running scene does; the
    // release at the end gives that reference back.
    waiting->retain();  // built, never shown
    director()->replaceScene(create_func<FirstScreen>::create());
    EXPECT_EQ(tick(), Names{"FirstScreen"});
    // A second object of the same class, so a watch comparing class names alone would miss this
    // entry.
    director()->replaceScene(create_func<FirstScreen>::create());
    EXPECT_EQ(tick(), Names{"FirstScreen"});
    EXPECT_EQ(watch_.entries(), 2u) << "the same class entering again is a new entry";
    waiting->release();
}

}  // namespace
