/*
 * Checks how text is converted between UTF-8 in native code and UTF-16 in Java, in both
 * directions. Expected values are given as raw UTF-16 units and read back with plain JNI calls, so
 * an error in one direction cannot be hidden by a matching error in the other. Well-formed text
 * must survive unchanged, malformed parts turn into U+FFFD, and null becomes an empty string.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/jni/JniHelper.h"
#include "engine/jni/TestJvm.h"

namespace {

using engine::jni::JniHelper;

// Copies the UTF-16 units without any conversion. The length counts units, not characters, so one
// emoji gives two.
std::vector<jchar> unitsOf(JNIEnv* env, jstring s) {
    std::vector<jchar> out(static_cast<std::size_t>(env->GetStringLength(s)));
    env->GetStringRegion(s, 0, static_cast<jsize>(out.size()), out.data());
    return out;
}

class JniStringTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testjvm::start(GORBLE_JNI_PROBE_LIB));
        testjvm::reset();
        env_ = JniHelper::getEnv();
        ASSERT_NE(env_, nullptr);
    }
    // Valid only on the thread that ran SetUp, which is also the one that runs the test body.
    JNIEnv* env_ = nullptr;
};

TEST_F(JniStringTest, TextsCrossBothWaysUnchanged) {
    struct Case {
        const char* what;
        std::string utf8;
        std::vector<jchar> units;
    };
    // U+1F600 shows how a pair is formed: less 0x10000 it is 0xF600, whose upper ten bits 0x3D
    // give 0xD83D and whose lower ten bits 0x200 give 0xDE00. The NUL row passes its length, as
    // the literal would otherwise end after 'a'.
    const Case cases[] = {
        {"empty", "", {}},
        {"ascii", "v1.2.3", {'v', '1', '.', '2', '.', '3'}},
        {"japanese", "ぺるの", {0x307A, 0x308B, 0x306E}},
        {"emoji U+1F600", "\xF0\x9F\x98\x80", {0xD83D, 0xDE00}},
        {"name with emoji", "も\xF0\x9F\x98\x80ぐ", {0x3082, 0xD83D, 0xDE00, 0x3050}},
        {"newline", "エラー\nです", {0x30A8, 0x30E9, 0x30FC, '\n', 0x3067, 0x3059}},
        {"NUL inside", std::string("a\0b", 3), {'a', 0, 'b'}},
        {"U+FFFF and U+10FFFF", "\xEF\xBF\xBF\xF4\x8F\xBF\xBF", {0xFFFF, 0xDBFF, 0xDFFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        jstring s = JniHelper::newJavaString(c.utf8);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(unitsOf(env_, s), c.units);
        EXPECT_EQ(JniHelper::toUtf8(s), c.utf8);
        // Local references are freed in each round; they would otherwise pile up until the thread
        // detaches.
        env_->DeleteLocalRef(s);

        // through a Java method and back: set as the version text, read by the bridge call
        ASSERT_TRUE(JniHelper::callStaticVoidMethod(testjvm::kActivity, "setStringResult",
                                                    "(Ljava/lang/String;Ljava/lang/String;)V", "getVerString",
                                                    c.utf8));
        EXPECT_EQ(
            JniHelper::callStaticStringMethod(testjvm::kActivity, "getVerString", "()Ljava/lang/String;"),
            c.utf8);
    }
}

TEST_F(JniStringTest, JavaTextsBecomeStandardUtf8NotModifiedUtf8) {
    const jchar emoji[] = {0xD83D, 0xDE00};
    jstring s = env_->NewString(emoji, 2);
    // JNI's own UTF functions use modified UTF-8, which encodes each surrogate by itself. The same
    // emoji takes 6 bytes there and 4 in standard UTF-8, so toUtf8 must not return these bytes as
    // they are.
    const char* modified = env_->GetStringUTFChars(s, nullptr);
    const std::string modifiedBytes(modified);
    env_->ReleaseStringUTFChars(s, modified);
    EXPECT_EQ(modifiedBytes.size(), 6u);  // two 3-byte surrogate halves
    EXPECT_EQ(JniHelper::toUtf8(s), "\xF0\x9F\x98\x80");
    env_->DeleteLocalRef(s);

    const jchar nul[] = {'x', 0};
    s = env_->NewString(nul, 2);
    EXPECT_EQ(JniHelper::toUtf8(s), std::string("x\0", 2));  // not C0 80
    env_->DeleteLocalRef(s);
}

TEST_F(JniStringTest, MalformedTextsBecomeReplacementCharacters) {
    struct Case {
        const char* what;
        std::string utf8;
        std::vector<jchar> units;
    };
    // One malformed sequence gives one U+FFFD, however many bytes it has: E3 81 cut off at the end
    // becomes a single unit. The character that follows is not swallowed, so F0 9F 98 'z' gives
    // U+FFFD and then 'z'.
    const Case cases[] = {
        {"stray continuation", "a\x80z", {'a', 0xFFFD, 'z'}},
        {"invalid lead byte", "\xFF", {0xFFFD}},
        {"truncated at end", "\xE3\x81", {0xFFFD}},
        {"truncated before ascii", "\xF0\x9F\x98z", {0xFFFD, 'z'}},
        {"overlong slash", "\xC0\xAF", {0xFFFD}},
        {"encoded surrogate", "\xED\xA0\xBD", {0xFFFD}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {0xFFFD}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        jstring s = JniHelper::newJavaString(c.utf8);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(unitsOf(env_, s), c.units);
        env_->DeleteLocalRef(s);
    }

    struct Back {
        const char* what;
        std::vector<jchar> units;
        std::string utf8;
    };
    // EF BF BD is U+FFFD in UTF-8. Surrogates in the wrong order form no pair, so each is replaced
    // separately.
    const Back backs[] = {
        {"lone high surrogate", {0xD83D}, "\xEF\xBF\xBD"},
        {"lone low surrogate", {'a', 0xDE00}, "a\xEF\xBF\xBD"},
        {"reversed pair", {0xDE00, 0xD83D}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const Back& b : backs) {
        SCOPED_TRACE(b.what);
        // NewString takes the units as they are, which makes it possible to build a Java string
        // with unpaired surrogates.
        jstring s = env_->NewString(b.units.data(), static_cast<jsize>(b.units.size()));
        EXPECT_EQ(JniHelper::toUtf8(s), b.utf8);
        env_->DeleteLocalRef(s);
    }
}

TEST_F(JniStringTest, NullTextsGiveEmptyText) {
    EXPECT_EQ(JniHelper::toUtf8(nullptr), "");
    ASSERT_TRUE(JniHelper::callStaticVoidMethod(testjvm::kActivity, "setStringResult",
                                                "(Ljava/lang/String;Ljava/lang/String;)V", "getUserAgent",
                                                static_cast<const char*>(nullptr)));
    EXPECT_EQ(JniHelper::callStaticStringMethod(testjvm::kActivity, "getUserAgent", "()Ljava/lang/String;"),
              "");
    // The call is in the record, so the empty text stands for Java's null and not for a call that
    // never happened.
    EXPECT_EQ(testjvm::lastCall("getUserAgent"), "getUserAgent");
}

}  // namespace
