#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "CountingVfs.h"
#include "ManagerTestSupport.h"
#include "SaveFixture.h"

namespace fs = std::filesystem;

namespace {

// Runs the child on `dir` with limit n; its exit status, or -1 when it did not exit.
int runChild(const std::string& dir, long n) {
    const pid_t pid = fork();
    if (pid == 0) {
        const std::string limit = std::to_string(n);
        execl(SAVE_KILL_CHILD, SAVE_KILL_CHILD, dir.c_str(), limit.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    if (pid < 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

void copyFile(const std::string& from, const std::string& to) {
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

// The child process (its own executable, no JVM) saves state B over a file holding state A and
// is ended right after its N-th write point, for every N. Each time the file opens with the
// key, passes its integrity check and holds exactly A or exactly B.
TEST(SaveKillTest, KilledAtEveryWritePointLeavesTheOldOrTheNewSaveWhole) {
    ASSERT_TRUE(countingvfs::install());
    countingvfs::arm(countingvfs::Mode::Count, 0);
    managertest::TempDir dir;
    managertest::initPlayerTables();

    ASSERT_EQ(PlayerStateStore::save(savefixture::stateB(), savefixture::kWinW, savefixture::kWinH), 0);
    const std::string b = savefixture::dumpTables(dir.db());
    ASSERT_EQ(PlayerStateStore::save(savefixture::stateA(), savefixture::kWinW, savefixture::kWinH), 0);
    const std::string a = savefixture::dumpTables(dir.db());
    ASSERT_EQ(a.rfind("ERROR", 0), std::string::npos) << a;
    ASSERT_NE(a, b);
    const std::string baseline = dir.path() + "baseline.db";
    copyFile(dir.db(), baseline);

    std::set<std::string> seen;
    long n = 1;
    int status = 0;
    for (; n < 5000; ++n) {
        SCOPED_TRACE(n);
        copyFile(baseline, dir.db());
        fs::remove(dir.db() + "-journal");
        status = runChild(dir.path(), n);
        ASSERT_TRUE(status == countingvfs::kKilledStatus || status == 0) << "child status " << status;
        const std::string now = savefixture::dumpTables(dir.db());
        ASSERT_TRUE(now == a || now == b) << now.substr(0, 300);
        seen.insert(now == a ? "a" : "b");
        if (status == 0) break;
    }
    ::testing::Test::RecordProperty("write_points", static_cast<int>(n - 1));
    EXPECT_EQ(status, 0) << "the save never finished";
    EXPECT_GT(n, 10) << "too few write points to mean anything";
    // both outcomes occur: before the commit point the old save, after it the new one
    EXPECT_EQ(seen.size(), 2u);
}

}  // namespace
