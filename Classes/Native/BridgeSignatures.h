/*
 * Holds the contract between the native code and the Java activity as compile-time data: one
 * constant for each method, with its name, JNI descriptor and return kind. The bridges pass these
 * constants to their call helpers, while the two tables gather them so that they can be checked
 * together. The static_asserts at the end walk the tables and stop the build when a return kind
 * disagrees with its descriptor or a table changes size. They cannot see the Java source, so a
 * wrong name or parameter list still compiles.
 */
#pragma once

// Every static Java method the native bridges call, and the native callbacks the Java side
// declares, with their JNI signatures. A typo here silently turns a bridge call into a no-op,
// so a test resolves each entry against the Java stand-in in a real VM.

#include <cstddef>

namespace NativeExt {

// JNI class lookups take the name with slashes instead of dots. The exported names of the native
// callbacks spell the same package with underscores, so moving the activity to another package
// means changing both.
inline constexpr const char* kAppActivityClass = "jp/vemm/gorble/AppActivity";

// Which JNI call variant a method needs.
enum class JavaReturnKind { Void, Boolean, Int, Long, Float, Double, String };

// JNI finds a method by name and descriptor together, and both must match the Java declaration
// exactly, as no argument conversion is tried. In a descriptor the parameter types stand between
// the parentheses and the result type follows them.
struct JavaMethodSignature {
    const char* name;
    const char* signature;
    // Repeats what the end of the signature already says, in a form that code can branch on; the
    // checks below keep the two in step.
    JavaReturnKind returns;
};

namespace JavaMethod {

// AdNativeBridge
inline constexpr JavaMethodSignature kLoadAdstirVideo{"loadAdstirVideo", "()V", JavaReturnKind::Void};
inline constexpr JavaMethodSignature kShowAdstirVideo{"showAdstirVideo", "()V", JavaReturnKind::Void};
inline constexpr JavaMethodSignature kShowAdMobInterstitial{"showAdMobInterstitial", "(I)V",
                                                            JavaReturnKind::Void};
// AWSNativeBridge
inline constexpr JavaMethodSignature kUploadToS3{
    "uploadToS3", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", JavaReturnKind::Void};
// CommonNativeBridge
inline constexpr JavaMethodSignature kIsInstalledApp{"isInstalledApp", "(Ljava/lang/String;)Z",
                                                     JavaReturnKind::Boolean};
inline constexpr JavaMethodSignature kTrackInAppActivity{
    "trackInAppActivity", "(Ljava/lang/String;Ljava/lang/String;)V", JavaReturnKind::Void};
inline constexpr JavaMethodSignature kSendScreen{"sendScreen", "(Ljava/lang/String;)V", JavaReturnKind::Void};
// The descriptor fixes the number and types of the arguments but not their meaning. Three strings
// passed in the wrong order would still reach Java, so callers must keep the order of the Java
// parameters.
inline constexpr JavaMethodSignature kSendEvent{
    "sendEvent", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", JavaReturnKind::Void};
inline constexpr JavaMethodSignature kShowMsg{"showMsg", "(Ljava/lang/String;)V", JavaReturnKind::Void};
// Five strings, one for each of the texts t1 to t5 that showReview passes on.
inline constexpr JavaMethodSignature kShowMsgReview{
    "showMsgReview",
    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
    JavaReturnKind::Void};
inline constexpr JavaMethodSignature kGetVerString{"getVerString", "()Ljava/lang/String;",
                                                   JavaReturnKind::String};
inline constexpr JavaMethodSignature kGetUserAgent{"getUserAgent", "()Ljava/lang/String;",
                                                   JavaReturnKind::String};
inline constexpr JavaMethodSignature kGetBundleId{"getBundleId", "()Ljava/lang/String;",
                                                  JavaReturnKind::String};
inline constexpr JavaMethodSignature kGetOSVersion{"getOSVersion", "()Ljava/lang/String;",
                                                   JavaReturnKind::String};
inline constexpr JavaMethodSignature kGetDeviceModel{"getDeviceModel", "()Ljava/lang/String;",
                                                     JavaReturnKind::String};
inline constexpr JavaMethodSignature kGetUserIdentifiers{"getUserIdentifiers", "()Ljava/lang/String;",
                                                         JavaReturnKind::String};
inline constexpr JavaMethodSignature kOnShowIndicator{"onShowIndicator", "(Ljava/lang/String;)V",
                                                      JavaReturnKind::Void};
inline constexpr JavaMethodSignature kOnHideIndicator{"onHideIndicator", "()V", JavaReturnKind::Void};
inline constexpr JavaMethodSignature kTrackNewUserFunnel{
    "trackNewUserFunnel", "(Ljava/lang/String;Ljava/lang/String;)V", JavaReturnKind::Void};
// LobiNativeBridge
inline constexpr JavaMethodSignature kPresentRanking{"presentRanking", "()V", JavaReturnKind::Void};
// Shares its Java name with kPresentRanking; the two are overloads, and only the descriptor tells
// JNI which one is meant.
inline constexpr JavaMethodSignature kPresentRankingById{"presentRanking", "(Ljava/lang/String;)V",
                                                         JavaReturnKind::Void};
inline constexpr JavaMethodSignature kUpdateUserName{"updateUserName", "(Ljava/lang/String;)V",
                                                     JavaReturnKind::Void};
inline constexpr JavaMethodSignature kGetRankingList{"getRankingList", "()V", JavaReturnKind::Void};
// the score goes as a 64-bit long, sign-extended from the native int
inline constexpr JavaMethodSignature kSendRanking{"sendRanking", "(Ljava/lang/String;J)V",
                                                  JavaReturnKind::Void};
inline constexpr JavaMethodSignature kGetRankingDetail{"getRankingDetail", "(Ljava/lang/String;I)V",
                                                       JavaReturnKind::Void};
// NotificationNativeBridge
inline constexpr JavaMethodSignature kOnInitNotification{"onInitNotification", "()V", JavaReturnKind::Void};
// Takes a float, a string and an int, in that order; the letters follow each other without
// separators, and only the class name ends with a semicolon.
inline constexpr JavaMethodSignature kOnRegisterNotificationOnce{
    "onRegisterNotificationOnce", "(FLjava/lang/String;I)V", JavaReturnKind::Void};
inline constexpr JavaMethodSignature kOnCancelAll{"onCancelAll", "(I)V", JavaReturnKind::Void};
// Z is the JNI letter for boolean, since B stands for byte.
inline constexpr JavaMethodSignature kOnSetSubscription{"onSetSubscription", "(Z)V", JavaReturnKind::Void};
// SensorNativeBridge
inline constexpr JavaMethodSignature kStartAccelerometer{"startAccelerometer", "()V", JavaReturnKind::Void};
inline constexpr JavaMethodSignature kGetAccelerometerParameter{"getAccelerometerParameter", "()D",
                                                                JavaReturnKind::Double};
// ShareNativeBridge
inline constexpr JavaMethodSignature kOnShareTwitter{
    "onShareTwitter", "(Ljava/lang/String;Ljava/lang/String;)V", JavaReturnKind::Void};
inline constexpr JavaMethodSignature kOnShareFacebook{
    "onShareFacebook", "(Ljava/lang/String;Ljava/lang/String;)V", JavaReturnKind::Void};
inline constexpr JavaMethodSignature kOnShareLine{"onShareLine", "(Ljava/lang/String;Ljava/lang/String;)V",
                                                  JavaReturnKind::Void};
inline constexpr JavaMethodSignature kOnSaveImageToPhotos{"onSaveImageToPhotos", "(Ljava/lang/String;)V",
                                                          JavaReturnKind::Void};

}  // namespace JavaMethod

// Static native methods of the activity; the game library exports them as
// Java_jp_vemm_gorble_AppActivity_<name>.
namespace JavaCallback {

// These run in the other direction: Java calls them and the native library implements them. The
// exported function must take the parameters given here, after the environment and class arguments
// that JNI passes to a static native method.
inline constexpr JavaMethodSignature kCbShare{"cbShare", "()V", JavaReturnKind::Void};
inline constexpr JavaMethodSignature kCbReview{"cbReview", "(I)V", JavaReturnKind::Void};
inline constexpr JavaMethodSignature kCbAd{"cbAd", "(I)V", JavaReturnKind::Void};
inline constexpr JavaMethodSignature kCbAws{"cbAws", "(I)V", JavaReturnKind::Void};
// The ranking callbacks receive their result as one string, where the review, ad and upload
// callbacks get an int code.
inline constexpr JavaMethodSignature kCbSendRanking{"cbSendRanking", "(Ljava/lang/String;)V",
                                                    JavaReturnKind::Void};
inline constexpr JavaMethodSignature kCbGetRankingList{"cbGetRankingList", "(Ljava/lang/String;)V",
                                                       JavaReturnKind::Void};
inline constexpr JavaMethodSignature kCbGetRankingDetail{"cbGetRankingDetail", "(Ljava/lang/String;)V",
                                                         JavaReturnKind::Void};

}  // namespace JavaCallback

// Filled by hand: a new constant in JavaMethod must be added here as well, and the expected count
// below raised. A constant left out of the table is not covered by the checks.
inline constexpr JavaMethodSignature kJavaMethods[] = {
    JavaMethod::kLoadAdstirVideo,
    JavaMethod::kShowAdstirVideo,
    JavaMethod::kShowAdMobInterstitial,
    JavaMethod::kUploadToS3,
    JavaMethod::kIsInstalledApp,
    JavaMethod::kTrackInAppActivity,
    JavaMethod::kSendScreen,
    JavaMethod::kSendEvent,
    JavaMethod::kShowMsg,
    JavaMethod::kShowMsgReview,
    JavaMethod::kGetVerString,
    JavaMethod::kGetUserAgent,
    JavaMethod::kGetBundleId,
    JavaMethod::kGetOSVersion,
    JavaMethod::kGetDeviceModel,
    JavaMethod::kGetUserIdentifiers,
    JavaMethod::kOnShowIndicator,
    JavaMethod::kOnHideIndicator,
    JavaMethod::kTrackNewUserFunnel,
    JavaMethod::kPresentRanking,
    JavaMethod::kPresentRankingById,
    JavaMethod::kUpdateUserName,
    JavaMethod::kGetRankingList,
    JavaMethod::kSendRanking,
    JavaMethod::kGetRankingDetail,
    JavaMethod::kOnInitNotification,
    JavaMethod::kOnRegisterNotificationOnce,
    JavaMethod::kOnCancelAll,
    JavaMethod::kOnSetSubscription,
    JavaMethod::kStartAccelerometer,
    JavaMethod::kGetAccelerometerParameter,
    JavaMethod::kOnShareTwitter,
    JavaMethod::kOnShareFacebook,
    JavaMethod::kOnShareLine,
    JavaMethod::kOnSaveImageToPhotos,
};

// The same rule holds for the callbacks: list a new one here and raise its count.
inline constexpr JavaMethodSignature kJavaCallbacks[] = {
    JavaCallback::kCbShare,
    JavaCallback::kCbReview,
    JavaCallback::kCbAd,
    JavaCallback::kCbAws,
    JavaCallback::kCbSendRanking,
    JavaCallback::kCbGetRankingList,
    JavaCallback::kCbGetRankingDetail,
};

inline constexpr std::size_t kJavaMethodCount = sizeof(kJavaMethods) / sizeof(kJavaMethods[0]);
inline constexpr std::size_t kJavaCallbackCount = sizeof(kJavaCallbacks) / sizeof(kJavaCallbacks[0]);

namespace detail {

// The return kind must be the one the signature's result descriptor asks for.
constexpr bool returnKindMatches(const JavaMethodSignature& m) {
    // Finds the first closing parenthesis and takes what follows as the result type. For "(I)V"
    // close ends at 2 and r points at "V".
    const char* s = m.signature;
    std::size_t close = 0;
    while (s[close] && s[close] != ')') ++close;
    // The scan also stops at the end of the text, so this test must come before r is formed;
    // without a parenthesis, r would point past the terminator.
    if (s[0] != '(' || s[close] != ')') return false;
    const char* r = s + close + 1;
    auto is = [r](const char* want) {
        std::size_t i = 0;
        // The result must match in full: every character of want has to agree, and r must end at
        // the same place, so "V" does not accept "VI". A shorter r fails at its terminator, before
        // anything beyond it is read.
        for (; want[i]; ++i)
            if (r[i] != want[i]) return false;
        return r[i] == '\0';
    };
    switch (m.returns) {
        case JavaReturnKind::Void:
            return is("V");
        case JavaReturnKind::Boolean:
            return is("Z");
        case JavaReturnKind::Int:
            return is("I");
        case JavaReturnKind::Long:
            return is("J");
        case JavaReturnKind::Float:
            return is("F");
        case JavaReturnKind::Double:
            return is("D");
        case JavaReturnKind::String:
            return is("Ljava/lang/String;");
    }
    // Reached only by a value outside the enumerators. A new return kind needs its own case above,
    // or its entries fail the check.
    return false;
}

// Taking the table by reference keeps its length N in the type; passed as a pointer, the length
// would be lost.
template <std::size_t N>
constexpr bool allReturnKindsMatch(const JavaMethodSignature (&table)[N]) {
    for (std::size_t i = 0; i < N; ++i)
        if (!returnKindMatches(table[i])) return false;
    return true;
}

}  // namespace detail

// Evaluated while compiling, which is why the tables and the helper functions are constexpr.
static_assert(detail::allReturnKindsMatch(kJavaMethods), "a return kind disagrees with its signature");
static_assert(detail::allReturnKindsMatch(kJavaCallbacks), "a return kind disagrees with its signature");
// Adding or removing an entry changes the size and stops the build until the number here is
// changed too, so a method cannot drop out of a table unnoticed.
static_assert(kJavaMethodCount == 35 && kJavaCallbackCount == 7, "a bridge method was added or dropped");

}  // namespace NativeExt
