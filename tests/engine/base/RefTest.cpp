/*
 * Checks reference counting: when objects held by the autorelease pool die, what create does when
 * init fails, and how assignRef swaps owners. Deaths are counted through a pointer to a local
 * counter or through the global live count. The pool is shared, so cases that count its contents
 * drain it first.
 */
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Ref.h"

namespace {

struct Probe : engine::Ref {
    explicit Probe(int* deaths) : deaths_(deaths) {}
    ~Probe() override { ++*deaths_; }
    bool init() { return ok; }
    static bool ok;
    int* deaths_;
};
bool Probe::ok = true;

struct Made : engine::Ref {
    bool init() { return initOk; }
    static bool initOk;
    ENGINE_CREATE_FUNC(Made)
};
bool Made::initOk = true;

TEST(Ref, AutoreleasedObjectLivesUntilDrainAndRetainKeepsItLonger) {
    auto& pool = engine::AutoreleasePool::instance();
    pool.drain();
    int deaths = 0;
    auto* a = new Probe(&deaths);
    auto* b = new Probe(&deaths);
    a->autorelease();
    b->autorelease();
    b->retain();  // an owner keeps b
    EXPECT_EQ(a->getReferenceCount(), 1u);
    EXPECT_TRUE(pool.contains(a));
    // Draining gives up one reference of each object: a falls from 1 to 0 and dies, b falls from 2
    // to 1.
    EXPECT_EQ(pool.drain(), 2u);
    EXPECT_EQ(deaths, 1);  // only a died
    EXPECT_EQ(b->getReferenceCount(), 1u);
    EXPECT_FALSE(pool.contains(b));
    b->release();
    EXPECT_EQ(deaths, 2);
}

TEST(Ref, ObjectsAutoreleasedByDestructorsDieInTheSameDrain) {
    auto& pool = engine::AutoreleasePool::instance();
    pool.drain();
    int deaths = 0;
    struct Chain : engine::Ref {
        Chain(engine::Ref* next, int* d) : next_(next), d_(d) {}
        ~Chain() override {
            ++*d_;
            if (next_) next_->autorelease();
        }
        engine::Ref* next_;
        int* d_;
    };
    auto* tail = new Chain(nullptr, &deaths);
    (new Chain(tail, &deaths))->autorelease();
    // The first Chain autoreleases tail from its destructor while the pool is draining, so this
    // one call has to pick up entries added meanwhile.
    pool.drain();
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(pool.size(), 0u);
}

TEST(Ref, CreateFuncAutoreleasesOnSuccessAndDeletesOnFailedInit) {
    auto& pool = engine::AutoreleasePool::instance();
    pool.drain();
    const std::size_t live = engine::Ref::getLiveCount();
    Made::initOk = true;
    Made* m = Made::create();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(pool.contains(m));
    Made::initOk = false;
    EXPECT_EQ(Made::create(), nullptr);
    EXPECT_EQ(engine::Ref::getLiveCount(), live + 1);  // the failed one is gone already
    pool.drain();
    EXPECT_EQ(engine::Ref::getLiveCount(), live);
    // The flag is static and would otherwise make later create calls fail.
    Made::initOk = true;
}

TEST(Ref, AssignRefRetainsNewAndReleasesOld) {
    int deaths = 0;
    Probe* slot = nullptr;
    auto* a = new Probe(&deaths);
    engine::assignRef(slot, a);
    a->release();
    EXPECT_EQ(deaths, 0);
    // Releasing the old object before retaining the new one would destroy it here, as the count is
    // 1.
    engine::assignRef(slot, slot);  // self-assignment keeps it
    EXPECT_EQ(slot->getReferenceCount(), 1u);
    engine::assignRef(slot, static_cast<Probe*>(nullptr));
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(slot, nullptr);
}

}  // namespace
