/*
 * Checks that the main thread queue runs tasks in the order they were posted and that the log
 * keeps formatted lines. Both are process-wide objects, cleared before use.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"

namespace {

TEST(MainThreadQueue, RunsPostsFromOtherThreadsInCallOrderAndDefersReentrantPosts) {
    auto& q = engine::MainThreadQueue::instance();
    q.clear();
    std::vector<int> seen;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i) q.post([&seen, i] { seen.push_back(i); });
    });
    // Joining first fixes the order: the worker's 100 tasks stand before the next one.
    worker.join();
    q.post([&] {
        seen.push_back(-1);
        q.post([&] { seen.push_back(-2); });  // queued while running: next round
    });
    EXPECT_EQ(q.runPending(), 101u);
    ASSERT_EQ(seen.size(), 101u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[static_cast<size_t>(i)], i);
    EXPECT_EQ(seen.back(), -1);
    EXPECT_EQ(q.pendingCount(), 1u);
    // The task left in the queue refers to seen, so it must run before this function returns.
    q.runPending();
    EXPECT_EQ(seen.back(), -2);
}

TEST(Log, KeepsLinesAndCheckMacroReportsFileFunctionLine) {
    auto& log = engine::Log::instance();
    log.clear();
    engine::log("SQL : %s", "SELECT 1");
    ENGINE_CHECK(1 + 1 == 3);
    auto lines = log.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "SQL : SELECT 1");
    EXPECT_EQ(lines[1].priority, engine::LogPriority::Error);
    EXPECT_NE(lines[1].text.find("MainThreadQueueTest.cpp function:TestBody line:"), std::string::npos);
}

}  // namespace
