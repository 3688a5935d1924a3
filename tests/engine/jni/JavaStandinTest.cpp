/*
 * Calls static methods of the Java activity through JniHelper and checks what its callbacks bring
 * back to native code. A call may be answered from another thread: CallbackSink counts the native
 * call at once, while the receiver runs when the main-thread queue is run, here on the test's own
 * thread. So a test makes its Java calls, then uses deliver() to wait, run the queue and collect
 * the results in order. The VM, the Java class's static state and the sink outlive a single test,
 * which is why SetUp resets them and TearDown waits for the Java side to go idle.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <picojson.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/MainThreadQueue.h"
#include "engine/jni/CallbackSink.h"
#include "engine/jni/JniHelper.h"
#include "engine/jni/TestJvm.h"

namespace {

namespace fs = std::filesystem;
using engine::jni::JniHelper;
using testjvm::CallbackSink;
using testjvm::Delivery;

const char* const kCls = testjvm::kActivity;

class JavaStandinTest : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so the bodies can rely on a running
    // VM and an installed sink. start() and install() are called again for each test and must
    // therefore accept being repeated.
    void SetUp() override {
        ASSERT_TRUE(testjvm::start(GORBLE_JNI_PROBE_LIB));
        ASSERT_TRUE(CallbackSink::instance().install());
        testjvm::reset();
        CallbackSink::instance().clear();
    }
    // Work still running on the Java side could otherwise call back into the sink after the next
    // test has cleared it.
    void TearDown() override { testjvm::awaitIdle(); }

    // Waits for n native calls, then runs the main-thread queue once.
    std::vector<Delivery> deliver(std::size_t n) {
        // The checks are EXPECTs, so after a timeout the queue still runs and the caller gets
        // whatever arrived. The sink must be empty on entry: a test that calls deliver() twice has
        // to clear the sink in between, or the earlier deliveries fail the emptiness check below.
        EXPECT_TRUE(CallbackSink::instance().waitForNativeCalls(n));
        EXPECT_TRUE(testjvm::awaitIdle());
        EXPECT_TRUE(CallbackSink::instance().delivered().empty())
            << "a receiver ran before the main-thread queue";
        // Receivers run inside this call, on the calling thread.
        engine::MainThreadQueue::instance().runPending();
        return CallbackSink::instance().delivered();
    }

    // Keeps delivery order, so comparing the result checks the sequence as well as the values.
    static std::vector<int> codesOf(const std::vector<Delivery>& ds) {
        std::vector<int> out;
        for (const auto& d : ds) out.push_back(d.code);
        return out;
    }

    // An empty error string means success. On bad JSON the test is marked failed but goes on with
    // whatever value the parser left.
    static picojson::value parse(const std::string& text) {
        picojson::value v;
        const std::string err = picojson::parse(v, text);
        EXPECT_TRUE(err.empty()) << err << " in " << text;
        return v;
    }
};

TEST_F(JavaStandinTest, CallbackFromAJavaThreadRunsItsReceiverOnTheNextMainThreadRun) {
    const auto mainThread = std::this_thread::get_id();
    ASSERT_TRUE(JniHelper::callStaticVoidMethod(kCls, "loadAdstirVideo", "()V"));
    const auto ds = deliver(1);
    ASSERT_EQ(ds.size(), 1u);
    EXPECT_EQ(ds[0].callback, "cbAd");
    EXPECT_EQ(ds[0].code, 100);
    // The two thread checks belong together: the native call came in on some other thread, yet its
    // receiver ran on this one.
    EXPECT_NE(ds[0].nativeThread, mainThread);
    EXPECT_EQ(ds[0].receiverThread, mainThread);
    EXPECT_EQ(engine::MainThreadQueue::instance().pendingCount(), 0u);
}

TEST_F(JavaStandinTest, VideoReportsItsCodesAsADeviceWould) {
    // One row per outcome; codes lists every code expected from the load and the show together, in
    // order.
    struct Case {
        const char* what;
        bool load;
        int loadMode;
        int showMode;
        const char* showCodes;  // null: the default sequence
        std::vector<int> codes;
    };
    // In the first row the load gives 100 and the show gives 102, 105, 104, so four native calls
    // are awaited. When the load fails (101), the show answers 103 although its own mode is
    // normal, the same code as a show that was never preceded by a load.
    const Case cases[] = {
        {"load then show", true, testjvm::kModeNormal, testjvm::kModeNormal, nullptr, {100, 102, 105, 104}},
        {"show without load", false, testjvm::kModeNormal, testjvm::kModeNormal, nullptr, {103}},
        {"load fails, show fails", true, testjvm::kModeFail, testjvm::kModeNormal, nullptr, {101, 103}},
        {"show fails", true, testjvm::kModeNormal, testjvm::kModeFail, nullptr, {100, 103}},
        {"reward cancelled",
         true,
         testjvm::kModeNormal,
         testjvm::kModeNormal,
         "102,106,104",
         {100, 102, 106, 104}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rows share one VM, so each begins from a reset Java side. The sink is emptied too,
        // because deliver() expects it empty and the call counts below start from zero.
        testjvm::reset();
        CallbackSink::instance().clear();
        testjvm::setFailMode("loadAdstirVideo", c.loadMode);
        testjvm::setFailMode("showAdstirVideo", c.showMode);
        if (c.showCodes)
            JniHelper::callStaticVoidMethod(kCls, "setVideoShowCodes", "(Ljava/lang/String;)V", c.showCodes);
        // The load's callback must have come in before the show starts, otherwise the show could
        // find nothing loaded and answer 103. This call stays in the sink's count, so deliver()
        // below waits for the total: 4 in the first row, not 3.
        if (c.load) {
            JniHelper::callStaticVoidMethod(kCls, "loadAdstirVideo", "()V");
            ASSERT_TRUE(CallbackSink::instance().waitForNativeCalls(1));
        }
        JniHelper::callStaticVoidMethod(kCls, "showAdstirVideo", "()V");
        EXPECT_EQ(codesOf(deliver(c.codes.size())), c.codes);
    }
}

TEST_F(JavaStandinTest, UploadIsStoredUnderKeyPrefixAndFileName) {
    const fs::path local = fs::path(testjvm::storeDir()) / "local-copy.db";
    // The length is given because the text holds a NUL: 15 characters, the NUL and three more
    // bytes make 19. With the NUL and the non-UTF-8 byte 0xFF, a copy that treated the file as
    // text would show up as a difference.
    const std::string bytes("SQLite format 3\0\x01\x02\xff", 19);
    // The temporary stream is closed at the end of this statement, so the bytes are on disk before
    // the upload reads them.
    std::ofstream(local, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

    ASSERT_TRUE(JniHelper::callStaticVoidMethod(
        kCls, "uploadToS3", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
        "gorble-dev/data_migration/5", "Ab12Cd34.db", local.string()));
    const auto ds = deliver(1);
    ASSERT_EQ(ds.size(), 1u);
    EXPECT_EQ(ds[0].callback, "cbAws");
    EXPECT_EQ(ds[0].code, 0);
    const fs::path stored = fs::path(testjvm::storeDir()) / "gorble-dev/data_migration/5/Ab12Cd34.db";
    std::ifstream in(stored, std::ios::binary);
    // A missing file reads as an empty string, so this comparison also proves that the file
    // exists.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes);
    // A recorded call is the method name and its arguments joined with '|'.
    EXPECT_EQ(testjvm::lastCall("uploadToS3"),
              "uploadToS3|gorble-dev/data_migration/5|Ab12Cd34.db|" + local.string());
}

TEST_F(JavaStandinTest, FailedUploadReportsNonZeroAndStoresNothing) {
    const fs::path store(testjvm::storeDir());
    const fs::path local = store / "fail-copy.db";
    std::ofstream(local) << "data";
    // mustNotExist is where the file would land if the upload were carried out as asked.
    struct Case {
        const char* what;
        std::string prefix;
        std::string name;
        std::string path;
        int mode;
        fs::path mustNotExist;
    };
    // names outside the store are unique to this process's store folder
    const std::string unique = store.filename().string();
    // The store's parent folder, where the escaping rows would write.
    const fs::path outside = store.parent_path();
    // With a store at P/U, the prefix "../U-escape" resolves to P/U-escape/a.db, and the name
    // "../../U-b.db" under "bucket" climbs two levels to P/U-b.db. For the empty name the path
    // checked is the folder bucket/z itself, so not even that may be created.
    const Case cases[] = {
        {"told to fail", "bucket/x", "a.db", local.string(), testjvm::kModeFail, store / "bucket/x/a.db"},
        {"missing local file", "bucket/y", "a.db", (store / "nothing.db").string(), testjvm::kModeNormal,
         store / "bucket/y/a.db"},
        {"prefix leaves the store", "../" + unique + "-escape", "a.db", local.string(), testjvm::kModeNormal,
         outside / (unique + "-escape/a.db")},
        {"name leaves the store", "bucket", "../../" + unique + "-b.db", local.string(), testjvm::kModeNormal,
         outside / (unique + "-b.db")},
        {"absolute prefix", outside.string(), unique + "-c.db", local.string(), testjvm::kModeNormal,
         outside / (unique + "-c.db")},
        {"empty name", "bucket/z", "", local.string(), testjvm::kModeNormal, store / "bucket/z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CallbackSink::instance().clear();
        // Several rows expect an "uploadFailed" record; without this, one left by an earlier row
        // could satisfy the check.
        JniHelper::callStaticVoidMethod(kCls, "clearRecorded", "()V");
        testjvm::setFailMode("uploadToS3", c.mode);
        JniHelper::callStaticVoidMethod(kCls, "uploadToS3",
                                        "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", c.prefix,
                                        c.name, c.path);
        EXPECT_EQ(codesOf(deliver(1)), std::vector<int>{1});
        EXPECT_FALSE(fs::exists(c.mustNotExist));
        // A failure found while handling the upload leaves an "uploadFailed" record, while one
        // ordered through the fail mode leaves none. This tells whether a row failed for the
        // reason it names.
        EXPECT_EQ(testjvm::lastCall("uploadFailed").empty(), c.mode == testjvm::kModeFail);
    }
    // A failed upload must leave the caller's source file in place.
    EXPECT_TRUE(fs::exists(local));
}

TEST_F(JavaStandinTest, RankingRepliesCarryTheFormatsTheRankingServiceReads) {
    const char* sendSig = "(Ljava/lang/String;J)V";
    // Scores need the L suffix: the signature says J, and JniHelper refuses an int there instead
    // of widening it.
    JniHelper::callStaticVoidMethod(kCls, "setBoardEntry", "(Ljava/lang/String;Ljava/lang/String;J)V",
                                    "board-1", "rival", 20L);
    JniHelper::callStaticVoidMethod(kCls, "setBoardEntry", "(Ljava/lang/String;Ljava/lang/String;J)V",
                                    "board-1", "slow", 3L);
    // Set before the score is sent, as the replies below are expected to carry this name. The
    // emoji lies outside the 16-bit range, so it also tests surrogate pairs on the way through
    // Java.
    JniHelper::callStaticVoidMethod(kCls, "updateUserName", "(Ljava/lang/String;)V",
                                    "ぺるの\xF0\x9F\x98\x80");
    // The score 12 falls between rival's 20 and slow's 3, which gives rank 2.
    JniHelper::callStaticVoidMethod(kCls, "sendRanking", sendSig, "board-1", 12L);
    JniHelper::callStaticVoidMethod(kCls, "getRankingList", "()V");
    JniHelper::callStaticVoidMethod(kCls, "getRankingDetail", "(Ljava/lang/String;I)V", "board-1", 2);
    // Replies come in the order of the three calls, so ds[0] to ds[2] can be matched by position.
    const auto ds = deliver(3);
    ASSERT_EQ(ds.size(), 3u);

    EXPECT_EQ(ds[0].callback, "cbSendRanking");
    picojson::value sent = parse(ds[0].text);
    // to_str() gives the same text for a JSON string and a JSON number, so these checks fix the
    // values but not which of the two types carries them.
    EXPECT_EQ(sent.get("ranking").get("id").to_str(), "board-1");
    EXPECT_EQ(sent.get("order").get("rank").to_str(), "2");
    EXPECT_EQ(sent.get("order").get("score").to_str(), "12");

    EXPECT_EQ(ds[1].callback, "cbGetRankingList");
    picojson::value own = parse(ds[1].text);
    ASSERT_TRUE(own.get("rankings").is<picojson::array>());
    const auto& rankings = own.get("rankings").get<picojson::array>();
    ASSERT_EQ(rankings.size(), 1u);
    EXPECT_EQ(rankings[0].get("ranking").get("id").to_str(), "board-1");
    EXPECT_EQ(rankings[0].get("order").get("rank").to_str(), "2");
    EXPECT_EQ(rankings[0].get("order").get("name").to_str(), "ぺるの\xF0\x9F\x98\x80");  // standard UTF-8
    EXPECT_EQ(rankings[0].get("order").get("score").to_str(), "12");

    EXPECT_EQ(ds[2].callback, "cbGetRankingDetail");
    picojson::value board = parse(ds[2].text);
    EXPECT_EQ(board.get("ranking").get("id").to_str(), "board-1");
    const auto& orders = board.get("orders").get<picojson::array>();
    // The board has three entries; slow, with 3 points, is cut off by the limit.
    ASSERT_EQ(orders.size(), 2u);  // top 2 asked
    EXPECT_EQ(orders[0].get("name").to_str(), "rival");
    EXPECT_EQ(orders[0].get("rank").to_str(), "1");
    EXPECT_EQ(orders[0].get("score").to_str(), "20");
    EXPECT_EQ(orders[1].get("name").to_str(), "ぺるの\xF0\x9F\x98\x80");
    EXPECT_EQ(orders[1].get("rank").to_str(), "2");
}

TEST_F(JavaStandinTest, RankingRepliesCanBeScriptedOrFail) {
    // a board the player never sent to: empty "order"
    JniHelper::callStaticVoidMethod(kCls, "setBoardEntry", "(Ljava/lang/String;Ljava/lang/String;J)V", "b2",
                                    "x", 1L);
    JniHelper::callStaticVoidMethod(kCls, "getRankingList", "()V");
    auto ds = deliver(1);
    ASSERT_EQ(ds.size(), 1u);
    EXPECT_EQ(ds[0].text, R"({"rankings":[{"ranking":{"id":"b2"},"order":{}}]})");

    // Needed before the second deliver(), which expects an empty sink.
    CallbackSink::instance().clear();
    // A scripted reply is passed on word for word, so malformed JSON can be fed to the code that
    // reads it.
    JniHelper::callStaticVoidMethod(kCls, "setScriptedReply", "(Ljava/lang/String;Ljava/lang/String;)V",
                                    "getRankingDetail", "not json");
    testjvm::setFailMode("sendRanking", testjvm::kModeFail);
    JniHelper::callStaticVoidMethod(kCls, "getRankingDetail", "(Ljava/lang/String;I)V", "b2", 50);
    JniHelper::callStaticVoidMethod(kCls, "sendRanking", "(Ljava/lang/String;J)V", "b2", 9L);
    ds = deliver(2);
    ASSERT_EQ(ds.size(), 2u);
    EXPECT_EQ(ds[0].text, "not json");
    picojson::value failed = parse(ds[1].text);
    // A failed ranking call still answers, with an "error" member in place of "order".
    EXPECT_TRUE(failed.contains("error"));
    EXPECT_FALSE(failed.contains("order"));
}

// A leaderboard file as the host and the sample data write it: each line ending, words split at
// runs of the ASCII blanks only (a name may hold any other space), crowd names zero-padded to
// three digits, and bytes that are not UTF-8 refused.
TEST_F(JavaStandinTest, LeaderboardFileSplitsLinesAndWordsAndNamesTheCrowd) {
    // The process id keeps test processes running side by side out of each other's files.
    const fs::path dir = fs::temp_directory_path() / ("gorble-board-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Binary mode keeps the \r and \n bytes exactly as written. The stream is closed before the
    // path is returned, so the file is complete when Java opens it.
    const auto write = [&](const char* name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return (dir / name).string();
    };
    // The lines end in \r\n, \r, \n or nothing. The crowd line mixes spaces, a tab, a vertical tab
    // and a form feed as separators and asks for 1000 entries starting at 3000 and falling by 1.
    // In the last line the blanks after "name" are skipped, but the two inside the value stay.
    const std::string good =
        write("board.txt",
              "# others\r\n"
              "player b1 \xE3\x81\x82\xE3\x80\x80\xE3\x81\x84 5000\r\n"  // ideographic space kept
              "player b1 nbsp\xC2\xA0x 4000\r"                           // no-break space kept
              "  crowd\tb1  1000 \x0B 3000\f 1 \n"
              "\n"
              "name   the  player");  // no line break at the end
    const char* loadSig = "(Ljava/lang/String;)Ljava/lang/String;";
    // Empty text means the file was accepted. JniHelper also gives "" when a call fails, so the
    // user name read next is what proves that the file was really loaded.
    ASSERT_EQ(JniHelper::callStaticStringMethod(kCls, "loadBoardFile", loadSig, good), "");
    EXPECT_EQ(JniHelper::callStaticStringMethod(kCls, "userName", "()Ljava/lang/String;"), "the  player");

    // 1002 covers the two named players and the crowd of 1000.
    JniHelper::callStaticVoidMethod(kCls, "getRankingDetail", "(Ljava/lang/String;I)V", "b1", 1002);
    const auto ds = deliver(1);
    ASSERT_EQ(ds.size(), 1u);
    const picojson::value board = parse(ds[0].text);
    const auto& orders = board.get("orders").get<picojson::array>();
    ASSERT_EQ(orders.size(), 1002u);
    // Positions count from 0 and the crowd starts at 2, so position 2 + k holds crowd member k + 1
    // with score 3000 - k. Position 101 gives k = 99: player_100 with 2901. Padding is a minimum
    // width, so number 1000 keeps its four digits.
    const struct {
        std::size_t at;
        const char* name;
        const char* score;
    } cases[] = {
        {0, "\xE3\x81\x82\xE3\x80\x80\xE3\x81\x84", "5000"},
        {1, "nbsp\xC2\xA0x", "4000"},
        {2, "player_001", "3000"},
        {11, "player_010", "2991"},
        {101, "player_100", "2901"},
        {1001, "player_1000", "2001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at);
        EXPECT_EQ(orders[c.at].get("name").to_str(), c.name);
        EXPECT_EQ(orders[c.at].get("score").to_str(), c.score);
    }

    // Loading reports failure by returning a non-empty text, here for a byte that cannot occur in
    // UTF-8 and below for a missing file.
    EXPECT_NE(JniHelper::callStaticStringMethod(kCls, "loadBoardFile", loadSig,
                                                write("bad.txt", "player b2 \xFF 1\n")),
              "");
    EXPECT_NE(
        JniHelper::callStaticStringMethod(kCls, "loadBoardFile", loadSig, (dir / "missing.txt").string()),
        "");
    // The error_code form does not throw on a file system error, so a failed cleanup cannot fail
    // the test.
    std::error_code ec;
    fs::remove_all(dir, ec);
}

TEST_F(JavaStandinTest, SharesReportDoneUnlessTheyFail) {
    const char* sig = "(Ljava/lang/String;Ljava/lang/String;)V";
    JniHelper::callStaticVoidMethod(kCls, "onShareTwitter", sig, "たべた！", "/w/screenshot.jpg");
    EXPECT_EQ(deliver(1).size(), 1u);
    CallbackSink::instance().clear();
    // A failing share makes no callback at all, unlike a failing upload, which reports a code.
    testjvm::setFailMode("onShareLine", testjvm::kModeFail);
    JniHelper::callStaticVoidMethod(kCls, "onShareLine", sig, "a", "b");
    JniHelper::callStaticVoidMethod(kCls, "onShareFacebook", sig, "a", "b");
    EXPECT_EQ(deliver(1).size(), 1u);
    // deliver() has already waited for the Java side to go idle, so a count of 1 means the failed
    // share stayed silent and was not merely late.
    EXPECT_EQ(CallbackSink::instance().nativeCalls(), 1u);
    // Clearing the sink does not touch the calls recorded on the Java side, so the first share can
    // still be looked up.
    EXPECT_EQ(testjvm::lastCall("onShareTwitter"), "onShareTwitter|たべた！|/w/screenshot.jpg");
}

TEST_F(JavaStandinTest, AccelerometerAndDeviceTextsAreSettable) {
    EXPECT_EQ(JniHelper::callStaticDoubleMethod(kCls, "getAccelerometerParameter", "()D"), 0.0);
    JniHelper::callStaticVoidMethod(kCls, "setAccelerometerValue", "(D)V", -0.375);
    // -0.375 is a sum of powers of two and so exact in binary, which allows comparing with ==
    // instead of a tolerance.
    EXPECT_EQ(JniHelper::callStaticDoubleMethod(kCls, "getAccelerometerParameter", "()D"), -0.375);
    // Fail mode wins over the value set above, and so it does over the version text further down.
    testjvm::setFailMode("getAccelerometerParameter", testjvm::kModeFail);
    EXPECT_EQ(JniHelper::callStaticDoubleMethod(kCls, "getAccelerometerParameter", "()D"), 0.0);

    EXPECT_EQ(JniHelper::callStaticStringMethod(kCls, "getBundleId", "()Ljava/lang/String;"),
              "jp.vemm.gorble");
    // The first argument names the method whose answer is replaced.
    JniHelper::callStaticVoidMethod(kCls, "setStringResult", "(Ljava/lang/String;Ljava/lang/String;)V",
                                    "getVerString", "2.4.0");
    EXPECT_EQ(JniHelper::callStaticStringMethod(kCls, "getVerString", "()Ljava/lang/String;"), "2.4.0");
    testjvm::setFailMode("getVerString", testjvm::kModeFail);
    EXPECT_EQ(JniHelper::callStaticStringMethod(kCls, "getVerString", "()Ljava/lang/String;"), "");

    EXPECT_FALSE(
        JniHelper::callStaticBooleanMethod(kCls, "isInstalledApp", "(Ljava/lang/String;)Z", "jp.other"));
    JniHelper::callStaticVoidMethod(kCls, "setInstalledApp", "(Ljava/lang/String;Z)V", "jp.other", true);
    EXPECT_TRUE(
        JniHelper::callStaticBooleanMethod(kCls, "isInstalledApp", "(Ljava/lang/String;)Z", "jp.other"));
}

TEST_F(JavaStandinTest, NativeMethodResolvesByNameInTheLibraryTheClassLoaded) {
    // RTLD_NOLOAD returns a handle only if the library is already in the process, so success shows
    // that the Java class loaded it. The handle adds a reference, given back by dlclose() at the
    // end.
    void* probe = dlopen(GORBLE_JNI_PROBE_LIB, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(probe, nullptr) << "the stand-in did not load the library";
    auto count = reinterpret_cast<int (*)()>(dlsym(probe, "gorbleProbeReviewCount"));
    auto answer = reinterpret_cast<int (*)()>(dlsym(probe, "gorbleProbeLastAnswer"));
    ASSERT_TRUE(count && answer);
    // The counter belongs to the library and is not known to be zero here, so only the increase is
    // checked.
    const int before = count();
    // The answer has to be in place before the dialog call that reports it.
    JniHelper::callStaticVoidMethod(kCls, "setReviewAnswer", "(I)V", 3);
    JniHelper::callStaticVoidMethod(
        kCls, "showMsgReview",
        "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", "t1",
        "t2", "t3", "t4", "");
    // The result is read from the probe library's own functions and not from the sink, so waiting
    // for idle replaces deliver() here.
    ASSERT_TRUE(testjvm::awaitIdle());
    EXPECT_EQ(count(), before + 1);
    EXPECT_EQ(answer(), 3);
    EXPECT_EQ(testjvm::lastCall("error"), "") << "the callback failed on the Java side";
    dlclose(probe);
}

}  // namespace
