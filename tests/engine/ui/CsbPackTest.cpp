/*
 * Runs the packing tool as a separate process on files in a temporary directory and checks exit
 * status, messages and written bytes. A test writes its sources below src, builds the arguments
 * with pack, calls run, and then reads what appeared below out. In these tests status 0 means
 * packed, 1 a file that could not be handled and 2 unusable arguments.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

struct RunResult {
    int status;
    std::string output;
};

RunResult run(const std::string& args) {
    // The pipe carries standard output alone, so the error stream is joined to it to make messages
    // visible. The shell splits the arguments, which is why names with blanks need quotes.
    std::string cmd = std::string(CSBPACK_PATH) + " " + args + " 2>&1";
    RunResult r{-1, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    int st = pclose(p);
    // -1 stands for a process that did not exit by itself, for example one ended by a signal, and
    // also for a pipe that could not be opened.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

class CsbPack : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running without a directory.
        ASSERT_TRUE(tmp_.ok());
        dir_ = tmp_.path();
    }
    std::string pack(const std::string& rels) {
        return "--byte 0x5A --src-root " + (dir_ / "src").string() + " --out-root " +
               (dir_ / "out").string() + " " + rels;
    }
    testsupport::TempDir tmp_{"csbpack"};
    fs::path dir_;
};

TEST_F(CsbPack, ScramblesEverythingButSoundsAndDatabases) {
    const std::string doc = "{\"root\": {\"kind\": \"Node\", \"name\": \"n\"}}\n";
    // The explicit length is needed because the first byte is zero and would end a C string at
    // once. XOR with 0x5A turns 00 ff 5a 01 into 5a a5 00 5b, the bytes expected below.
    const std::string bin("\x00\xff\x5a\x01", 4);
    tmp_.write("src/csb/a/b.csb", doc);
    tmp_.write("src/pic/x.png", bin);
    tmp_.write("src/sound/se/tap.mp3", bin);
    tmp_.write("src/data/seed.db", bin);
    tmp_.write("src/data/X.D B", bin);  // read as stored: "db" once blanks go
    tmp_.write("src/data/y. db", bin);  // a leading blank stays: scrambled
    auto r = run(pack("csb/a/b.csb pic/x.png sound/se/tap.mp3 data/seed.db 'data/X.D B' 'data/y. db'"));
    ASSERT_EQ(r.status, 0) << r.output;
    std::string packed = tmp_.read("out/csb/a/b.csb");
    ASSERT_EQ(packed.size(), doc.size());
    for (size_t i = 0; i < doc.size(); ++i) EXPECT_EQ(static_cast<char>(packed[i] ^ 0x5A), doc[i]);
    EXPECT_EQ(tmp_.read("out/pic/x.png"), std::string("\x5a\xa5\x00\x5b", 4));
    EXPECT_EQ(tmp_.read("out/sound/se/tap.mp3"), bin);
    EXPECT_EQ(tmp_.read("out/data/seed.db"), bin);
    EXPECT_EQ(tmp_.read("out/data/X.D B"), bin);
    EXPECT_EQ(tmp_.read("out/data/y. db"), std::string("\x5a\xa5\x00\x5b", 4));
}

TEST_F(CsbPack, BrokenDocumentFailsWithFileAndLineAndLeavesNoOutput) {
    tmp_.write("src/csb/ok.csb", "{\"root\": {\"kind\": \"Node\"}}");
    // A good pack comes first so that an output exists when the first broken text is packed under
    // the same name.
    ASSERT_EQ(run(pack("csb/ok.csb")).status, 0);
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"{\n  \"root\": {\n    \"kind\": \"Node\",\n    \"name\": \"x\",,\n  }\n}\n",
         "ok.csb:4: error: syntax error"},
        {"{\n  \"root\": {\n    \"kind\": \"Node\",\n    \"visible\": 1\n  }\n}\n",
         "ok.csb:4: error: \"visible\" must be true or false"},
    };
    for (const Case& c : cases) {
        tmp_.write("src/csb/ok.csb", c.text);
        auto r = run(pack("csb/ok.csb"));
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.output.find(c.expected), std::string::npos) << r.output;
        EXPECT_FALSE(fs::exists(dir_ / "out/csb/ok.csb"));  // the stale good copy is gone too
    }
}

TEST_F(CsbPack, RejectsBadArgumentsAndPathsOutsideTheSource) {
    tmp_.write("src/a.png", "x");
    tmp_.write("outside.png", "x");
    // The file exists next to src, so the failure comes from the path leaving the source root and
    // not from a missing file. Joined to the output root the same path would point back beside
    // src, where no partial file may appear.
    EXPECT_EQ(run(pack("../outside.png")).status, 1);
    EXPECT_FALSE(fs::exists(dir_ / "outside.png.part"));
    EXPECT_EQ(run(pack("missing.png")).status, 1);
    // 300 does not fit in a byte, and the next call leaves the byte out altogether. Both count as
    // wrong use, hence status 2.
    EXPECT_EQ(run("--byte 300 --src-root a --out-root b c").status, 2);
    EXPECT_EQ(run("--src-root a --out-root b c").status, 2);
    tmp_.write("bad.csb", "{");
    // The check mode takes a plain path, needs neither roots nor a byte, and still reports file
    // and line.
    auto r = run("--check " + (dir_ / "bad.csb").string());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("bad.csb:1:"), std::string::npos) << r.output;
}

}  // namespace
