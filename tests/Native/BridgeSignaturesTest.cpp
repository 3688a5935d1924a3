/*
 * Checks the method tables of NativeExt against the activity class loaded in the embedded VM, by
 * looking up each entry through JNI and reading its modifiers through Java reflection. modifiersOf
 * does the lookup and turns a miss into -1, so one number tells a missing method, a plain static
 * one and a native one apart. The typo test feeds it wrong entries to show that the lookup really
 * can fail, and the last test compares the tables with each other without using the class.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "Native/BridgeSignatures.h"
#include "engine/jni/JniHelper.h"
#include "engine/jni/TestJvm.h"

namespace {

using engine::jni::JniHelper;
using NativeExt::JavaMethodSignature;

// Masks for the value modifiersOf returns: a public static native method gives 0x0109, which
// contains both bits.
constexpr jint kStatic = 0x0008;  // java.lang.reflect.Modifier
constexpr jint kNative = 0x0100;

class BridgeSignaturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testjvm::start());
        env_ = JniHelper::getEnv();
        ASSERT_NE(env_, nullptr);
        cls_ = JniHelper::findClass(NativeExt::kAppActivityClass);
        ASSERT_NE(cls_, nullptr);
    }
    void TearDown() override {
        // TearDown runs even when an assertion in SetUp failed. cls_ is set only after env_ was
        // found non-null, so this test also guards env_.
        if (cls_) env_->DeleteLocalRef(cls_);
    }

    // Modifiers of the static method, or -1 when the class has no such method.
    jint modifiersOf(const JavaMethodSignature& m) {
        jmethodID id = env_->GetStaticMethodID(cls_, m.name, m.signature);
        if (!id) {
            // A failed lookup leaves NoSuchMethodError pending, and further JNI calls are not
            // allowed until it is cleared.
            env_->ExceptionClear();
            return -1;
        }
        jobject reflected = env_->ToReflectedMethod(cls_, id, JNI_TRUE);
        jclass methodClass = env_->FindClass("java/lang/reflect/Method");
        jmethodID getModifiers = env_->GetMethodID(methodClass, "getModifiers", "()I");
        const jint mods = env_->CallIntMethod(reflected, getModifiers);
        // After a throw the returned number means nothing, so the test is marked as failed here,
        // while the references below are still released.
        if (env_->ExceptionCheck()) {
            env_->ExceptionClear();
            ADD_FAILURE() << "getModifiers threw";
        }
        env_->DeleteLocalRef(methodClass);
        env_->DeleteLocalRef(reflected);
        return mods;
    }

    JNIEnv* env_ = nullptr;
    jclass cls_ = nullptr;
};

TEST_F(BridgeSignaturesTest, EveryBridgeMethodResolvesInTheJavaSide) {
    for (const JavaMethodSignature& m : NativeExt::kJavaMethods) {
        SCOPED_TRACE(std::string(m.name) + m.signature);
        const jint mods = modifiersOf(m);
        // Has to stop the test: -1 has all bits set, so the check for kStatic would pass for a
        // method that does not exist.
        ASSERT_NE(mods, -1) << "no such static method";
        EXPECT_TRUE(mods & kStatic);
        EXPECT_FALSE(mods & kNative);
        // and through the lookup the bridges use
        engine::jni::JniMethodInfo info;
        ASSERT_TRUE(JniHelper::getStaticMethodInfo(info, NativeExt::kAppActivityClass, m.name, m.signature));
        env_->DeleteLocalRef(info.classID);
    }
}

TEST_F(BridgeSignaturesTest, EveryCallbackIsAStaticNativeMethodWithItsSignature) {
    for (const JavaMethodSignature& m : NativeExt::kJavaCallbacks) {
        SCOPED_TRACE(std::string(m.name) + m.signature);
        const jint mods = modifiersOf(m);
        ASSERT_NE(mods, -1) << "no such native method";
        EXPECT_TRUE(mods & kStatic);
        EXPECT_TRUE(mods & kNative);
    }
}

TEST_F(BridgeSignaturesTest, TheCheckCatchesTypos) {
    struct Case {
        const char* name;
        const char* signature;
    };
    // JNI matches the name and the whole signature, so a correct name with one wrong type must
    // miss just like a misspelled name.
    const Case typos[] = {
        {"getVerstring", "()Ljava/lang/String;"},
        {"sendRanking", "(Ljava/lang/String;I)V"},  // score as int instead of long
        {"uploadToS3", "(Ljava/lang/String;Ljava/lang/String;)V"},
        {"getAccelerometerParameter", "()F"},
        {"cbAd", "(J)V"},
        {"cbSendRanking", "([B)V"},
    };
    for (const Case& t : typos) {
        SCOPED_TRACE(std::string(t.name) + t.signature);
        // The return kind only fills the struct; modifiersOf reads name and signature.
        EXPECT_EQ(modifiersOf({t.name, t.signature, NativeExt::JavaReturnKind::Void}), -1);
    }
}

TEST_F(BridgeSignaturesTest, EntriesAreDistinct) {
    // One set serves both tables, so an entry listed in both fails too. Overloads pass, because
    // the signature is part of the key.
    std::set<std::pair<std::string, std::string>> seen;
    for (const auto& m : NativeExt::kJavaMethods)
        EXPECT_TRUE(seen.emplace(m.name, m.signature).second) << m.name;
    for (const auto& m : NativeExt::kJavaCallbacks)
        EXPECT_TRUE(seen.emplace(m.name, m.signature).second) << m.name;
}

}  // namespace

// The VM keeps what it allocates until the process ends; leak checking (sanitizer builds)
// would report all of it.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libjvm.so\nleak:libjava.so\nleak:libzip.so\nleak:libz.so\n";
}
