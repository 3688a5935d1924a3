// Weak handles: a late reply or posted task sees null once its object is gone.
#include "engine/base/WeakRef.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/MainThreadQueue.h"

namespace {

// Calls the hook from its destructor, so a test can look at weak handles while the object is being
// deleted.
struct Target : engine::Ref {
    std::function<void()> onDestroy;
    ~Target() override {
        if (onDestroy) onDestroy();
    }
    int value = 7;
};

TEST(WeakRef, ReadsTheObjectWhileItLivesAndNullFromItsDeletionOn) {
    auto* t = new Target();
    engine::WeakRef<Target> weak(t);
    engine::WeakRef<Target> copy = weak;
    // A release that does not reach zero must leave the handles valid.
    t->retain();
    t->release();
    ASSERT_EQ(weak.get(), t);
    EXPECT_EQ(weak->value, 7);
    EXPECT_TRUE(static_cast<bool>(copy));
    bool nullInDestructor = false;
    // The hook runs before the base class destructor, so the handles must already read null when
    // deletion begins.
    t->onDestroy = [&] { nullInDestructor = weak.get() == nullptr; };
    t->release();
    EXPECT_TRUE(nullInDestructor);
    EXPECT_EQ(weak.get(), nullptr);
    EXPECT_EQ(copy.get(), nullptr);
    EXPECT_TRUE(copy.expired());
}

TEST(WeakRef, EmptyHandlesAndResetReadNull) {
    engine::WeakRef<Target> none;
    EXPECT_EQ(none.get(), nullptr);
    engine::WeakRef<Target> ofNull(nullptr);
    EXPECT_FALSE(static_cast<bool>(ofNull));
    auto* t = new Target();
    auto weak = engine::makeWeak(t);
    weak.reset();
    EXPECT_EQ(weak.get(), nullptr);
    t->release();
}

TEST(WeakRef, APostedTaskSkipsAnObjectFreedBeforeItRuns) {
    auto* kept = new Target();
    auto* freed = new Target();
    std::vector<int> ran;
    for (Target* t : {kept, freed}) {
        // The task holds a weak handle by value and no reference, so posting it does not keep the
        // object alive.
        engine::MainThreadQueue::instance().post([weak = engine::makeWeak(t), &ran] {
            if (Target* alive = weak.get()) ran.push_back(alive->value);
        });
    }
    kept->value = 1;
    freed->value = 2;
    freed->autorelease();
    // The drain must come before runPending: it deletes freed while its task still waits, so only
    // kept adds its value 1.
    engine::AutoreleasePool::instance().drain();
    engine::MainThreadQueue::instance().runPending();
    EXPECT_EQ(ran, std::vector<int>{1});
    kept->release();
}

TEST(LifeToken, AWatchExpiresWithTheTokenOrItsEnd) {
    engine::LifeToken::Watch watch;
    EXPECT_TRUE(watch.expired());  // watching nothing
    {
        engine::LifeToken token;
        watch = token.watch();
        EXPECT_FALSE(watch.expired());
        engine::LifeToken copy = token;  // another owner's life
        auto copyWatch = copy.watch();
        // Ending the copy must expire its own watch only; the first token lives until the scope
        // closes.
        copy.end();
        EXPECT_TRUE(copyWatch.expired());
        EXPECT_TRUE(static_cast<bool>(watch));
    }
    EXPECT_TRUE(watch.expired());
}

}  // namespace
