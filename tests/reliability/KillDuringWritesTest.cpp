// A process ended at each write point of the master-data import or of the data-transfer file
// replacement (each child is its own executable, no Java VM) leaves a file that opens with the
// key, passes its integrity check and holds the old data or the new, whole.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <picojson.h>

#include <gorble/BuildSettings.h>

#include "Base/FileScramble.h"
#include "CountingVfs.h"
#include "DataModel/DAO/DatabaseFile.h"
#include "KeyedDump.h"
#include "MasterData.h"
#include "ReliabilitySupport.h"

namespace fs = std::filesystem;

namespace {

using reliability::keyedDump;

// The child's exit status, or -1 when it did not exit.
int runChild(const std::vector<std::string>& args) {
    // The array only borrows the characters of args, which outlives the call. execv needs the
    // closing null pointer. Building it before fork leaves the child nothing to do but exec.
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stream buffers copied
        // from the test process, which would otherwise run or be flushed twice. The parent then
        // reads 127.
        _exit(127);
    }
    if (pid < 0) return -1;
    int status = 0;
    // A child ended by a signal has no exit status and also gives -1, so a crash isn't mistaken
    // for a finished run.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

void copyFile(const std::string& from, const std::string& to) {
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

// The word group as served, and the same with one more row in every table.
struct Documents {
    std::string oldZip, newZip;
};

// The old document is the text as loaded; the new one is parsed from it, extended and serialized
// again. Both are then scrambled and zipped alike, so the added rows are what an import of one or
// the other can differ by.
Documents wordDocuments() {
    standin::MasterData master(std::string(GORBLE_SOURCE_DIR) + "/sample-data", 1767225600);
    EXPECT_TRUE(master.load()) << master.error();
    const std::string text = master.document("word");
    picojson::value doc;
    EXPECT_EQ(picojson::parse(doc, text), "");
    for (auto& [name, table] : doc.get<picojson::object>()) {
        auto& elements = table.get<picojson::array>();
        // The first two elements of a table hold its column names and types, so with fewer than
        // three there is no data row to copy and the table stays the same in both documents.
        if (elements.size() < 3) continue;
        picojson::value extra = elements.back();
        // The row is a copy with a new key_0, so it doesn't repeat the key of the row it came
        // from.
        extra.get<picojson::object>()["key_0"] = picojson::value(static_cast<int64_t>(90001));
        elements.push_back(extra);
    }
    // The text is taken by value because xorBytes changes it in place; the caller's string stays
    // readable.
    auto zipOf = [](std::string plain) {
        FileScramble::xorBytes(reinterpret_cast<std::uint8_t*>(plain.data()), plain.size());
        return standin::makeZip("word.json", plain);
    };
    return {zipOf(text), zipOf(doc.serialize())};
}

TEST(KillDuringWrites, MasterImportLeavesEveryTableOldOrNew) {
    reliability::TempDir dir;
    const Documents docs = wordDocuments();
    const std::string oldFile = dir.write("old.zip", docs.oldZip);
    const std::string newFile = dir.write("new.zip", docs.newZip);
    const std::string db = dir.file("gorble.db");
    const std::string group = std::to_string(3);  // word

    // With "0" the child runs to its end, which gives the two reference dumps. The new file goes
    // first and its database is removed, so the old import starts from nothing and leaves behind
    // the database that becomes the baseline.
    ASSERT_EQ(runChild({IMPORT_KILL_CHILD, dir.path(), "0", group, newFile}), 0);
    const std::string after = keyedDump(db);
    fs::remove(db);
    ASSERT_EQ(runChild({IMPORT_KILL_CHILD, dir.path(), "0", group, oldFile}), 0);
    const std::string before = keyedDump(db);
    ASSERT_EQ(before.rfind("ERROR", 0), std::string::npos) << before;
    // If the two dumps were equal, no later check could tell an old state from a new one.
    ASSERT_NE(before, after);
    const std::string baseline = dir.file("baseline.db");
    copyFile(db, baseline);

    std::set<std::string> seen;
    long n = 1;
    int status = 0;
    // n is the write point at which the child ends itself. A child that exits with 0 had no n-th
    // write left, so every point has been covered and the loop stops; n - 1 is then their number.
    for (; n < 20000; ++n) {
        SCOPED_TRACE(n);
        copyFile(baseline, db);
        // A journal from the previous kill belongs to another state of the file. SQLite would roll
        // it back into the fresh baseline copy and spoil it.
        fs::remove(db + "-journal");
        status = runChild({IMPORT_KILL_CHILD, dir.path(), std::to_string(n), group, newFile});
        ASSERT_TRUE(status == countingvfs::kKilledStatus || status == 0) << "child status " << status;
        // keyedDump's opening of the file is part of what is tested: any rollback the kill left to
        // do happens here, before the comparison.
        const std::string now = keyedDump(db);
        ASSERT_TRUE(now == before || now == after) << now.substr(0, 400);
        seen.insert(now == before ? "old" : "new");
        if (status == 0) break;
    }
    ::testing::Test::RecordProperty("write_points", static_cast<int>(n - 1));
    EXPECT_EQ(status, 0) << "the import never finished";
    EXPECT_GT(n, 10) << "too few write points to mean anything";
    // Both states must turn up. Seeing only the new one would mean that no kill ever came before
    // the commit.
    EXPECT_EQ(seen.size(), 2u);
}

// The grade of the player row after opening the file with the key, or "ERROR ..." when it does
// not open, fails its integrity check or has no player row.
std::string savedGrade(const std::string& path) {
    // The dump runs first for its integrity check; the file is then opened a second time to read
    // just the one value.
    const std::string all = keyedDump(path);
    if (all.rfind("ERROR", 0) == 0) return all;
    sqlite3* db = nullptr;
    std::string grade = "ERROR no player row";
    if (DatabaseFile::openKeyed(path, &db) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        // The column text belongs to the statement, so it is copied into grade before the
        // finalize. Without a player row the step doesn't return SQLITE_ROW and the preset error
        // text stays.
        if (sqlite3_prepare_v2(db, "SELECT grade FROM player WHERE id = 1;", -1, &stmt, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            grade = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return grade;
}

TEST(KillDuringWrites, TransferReplacementLeavesTheOldSaveOrTheNew) {
    reliability::TempDir dir;
    // Makes a save with a single player row, so the grade alone, 11 or 22, tells which file ended
    // up in place. The lambda returns a value, which rules out the ASSERT macros here.
    auto makeSave = [&](const std::string& name, int grade) {
        const std::string path = dir.file(name);
        sqlite3* db = nullptr;
        EXPECT_EQ(DatabaseFile::openKeyed(path, &db), SQLITE_OK);
        EXPECT_EQ(
            sqlite3_exec(db,
                         ("CREATE TABLE player (id INTEGER PRIMARY KEY NOT NULL, grade INTEGER NOT NULL);"
                          "INSERT INTO player VALUES (1, " +
                          std::to_string(grade) + ");")
                             .c_str(),
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(db);
        return path;
    };
    const std::string oldSave = makeSave("old.db", 11);
    const std::string newSave = makeSave("new.db", 22);
    const std::string db = dir.file("gorble.db");
    const std::string candidate = dir.file("download.tmp");

    struct Sweep {
        const char* kind;
        bool reset;   // the game rebuilt from the new file afterwards
        long stride;  // every write point of the replacement; of the rebuild (hundreds) a sample
    };
    long points = 0;
    for (const Sweep sweep :
         {Sweep{"db", false, 1}, Sweep{"fs", false, 1}, Sweep{"db", true, 9}, Sweep{"fs", true, 7}}) {
        const std::string label = std::string(sweep.kind) + (sweep.reset ? "_reset" : "");
        SCOPED_TRACE(label);
        std::set<std::string> seen;
        int status = 0;
        long n = 1;
        // A stride above 1 skips points: 9 tries 1, 10, 19 and so on, and the finishing run may
        // start well past the last write.
        for (; n < 5000; n += sweep.stride) {
            SCOPED_TRACE(n);
            // Side files and the backup of the previous run must go before the save is restored,
            // or the next child or SQLite could take them up. The candidate is also copied anew
            // each time, since a replacement may use it up.
            for (const char* side : {"-journal", "-wal", "-shm", ".bak"}) fs::remove(db + side);
            copyFile(oldSave, db);
            copyFile(newSave, candidate);
            std::vector<std::string> args = {TRANSFER_KILL_CHILD, dir.path(), sweep.kind, std::to_string(n),
                                             candidate};
            if (sweep.reset) args.push_back("reset");
            status = runChild(args);
            ASSERT_TRUE(status == countingvfs::kKilledStatus || status == 0) << "child status " << status;
            // Checked before savedGrade, because openKeyed creates a file that doesn't exist, as
            // makeSave relies on, and a lost save would then show up only as one without a player
            // row.
            ASSERT_TRUE(fs::exists(db)) << "no save at all";
            const std::string grade = savedGrade(db);
            ASSERT_TRUE(grade == "11" || grade == "22") << grade.substr(0, 400);
            seen.insert(grade);
            if (status == 0) break;
        }
        ::testing::Test::RecordProperty("write_points_" + label, static_cast<int>(n - 1));
        EXPECT_EQ(status, 0) << "the replacement never finished";
        EXPECT_TRUE(seen.count("22")) << "the finished replacement must leave the new save";
        // This adds the position reached, not the number of kills: a sweep with stride 9 that
        // finishes at n = 19 adds 18 after two kills.
        points += n - 1;
    }
    EXPECT_GE(points, 10) << "too few write points to mean anything";
}

}  // namespace
