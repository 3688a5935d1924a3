#pragma once

#include <jni.h>

#include <cstdint>
#include <string>
#include <vector>

namespace engine::jni {

struct JniMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;  // local reference: the caller deletes it (env->DeleteLocalRef)
    jmethodID methodID = nullptr;
};

namespace detail {

// The arguments of one call, converted to JNI values. Kinds: the JNI descriptor letter of a
// primitive, 'T' for a text (java.lang.String), 'L' for any other object. Strings made here
// are local references, deleted when the list goes.
class JavaArgs {
public:
    explicit JavaArgs(JNIEnv* env) : env_(env) {}
    ~JavaArgs();
    JavaArgs(const JavaArgs&) = delete;
    JavaArgs& operator=(const JavaArgs&) = delete;

    void add(bool v) { push('Z').z = v ? JNI_TRUE : JNI_FALSE; }
    void add(int v) { push('I').i = v; }
    void add(long v) { push('J').j = static_cast<jlong>(v); }
    void add(long long v) { push('J').j = static_cast<jlong>(v); }
    void add(float v) { push('F').f = v; }
    void add(double v) { push('D').d = v; }
    void add(const std::string& v);
    // A null pointer passes a Java null.
    void add(const char* v);
    void add(jstring v) { push('T').l = v; }
    void add(jobject v) { push('L').l = v; }

    const std::string& kinds() const { return kinds_; }
    const jvalue* values() const { return values_.data(); }
    // False when a text could not be made (out of memory in the VM).
    bool ok() const { return ok_; }

private:
    jvalue& push(char kind);

    JNIEnv* env_;
    std::vector<jvalue> values_;
    std::string kinds_;
    std::vector<jobject> owned_;
    bool ok_ = true;
};

}  // namespace detail

// JNI access for the rest of the program. Every function may be called from any thread: the
// JNI environment is the calling thread's own, attached on first use and detached when that
// thread exits. Classes are looked up through the app's class loader, so threads attached
// later (native workers, callbacks) find the app's classes as the main thread does.
//
// The call variants look up a static method by class ("a/b/C"), name and JNI signature, check
// that the arguments and the variant fit the signature, call it and convert the result. A
// missing class or method, a mismatch, or a Java exception (cleared) means nothing was called
// or the call failed: the result is then the empty one (false, 0, "", {}), and the cause is
// logged. Every local reference a call makes is deleted before it returns. Arguments map as
// bool -> Z, int -> I, long / long long -> J, float -> F, double -> D, std::string and
// const char* -> a new String (a null pointer passes null), jstring / jobject as they are.
class JniHelper {
public:
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();
    // The calling thread's environment; null when no VM runs or attaching fails.
    static JNIEnv* getEnv();

    // Keeps a global reference to the loader (null clears it). Without one, lookups fall back
    // to FindClass, which on a native-attached thread sees only the system loader.
    static void setAppClassLoader(JNIEnv* env, jobject classLoader);
    static bool hasAppClassLoader();
    // Local reference to the class; null (logged, exception cleared) when it is missing.
    static jclass findClass(const char* className);

    // On success fills info (class as a local reference the caller deletes) and returns true;
    // otherwise info stays empty and false is returned.
    static bool getStaticMethodInfo(JniMethodInfo& info, const char* className, const char* methodName,
                                    const char* signature);

    // UTF-8 in, through UTF-16 (NewString); invalid bytes become U+FFFD. Local reference, null
    // when no VM runs.
    static jstring newJavaString(const std::string& utf8);
    static jstring newJavaString(JNIEnv* env, const std::string& utf8);
    // UTF-16 out to standard UTF-8 (a surrogate pair becomes one 4-byte sequence, an unpaired
    // surrogate U+FFFD); "" for null.
    static std::string toUtf8(jstring text);
    static std::string toUtf8(JNIEnv* env, jstring text);

    // When an exception is pending: clears it, logs it with the context, returns true.
    static bool clearException(JNIEnv* env, const char* context);

    // Binds native functions to a class's native methods. False (logged) when the class or
    // a method is missing.
    static bool registerNatives(const char* className, const JNINativeMethod* methods, int count);
    // Binds each native method of the class to the function of its JNI name
    // (Java_<class>_<method>, or the long name with the argument signature) found among the
    // symbols the process exports (an executable needs ENABLE_EXPORTS / -rdynamic). For entry
    // points linked into the program itself, which the VM would look for only in libraries
    // that the class's loader loaded. Returns how many were bound; -1 when the class is missing.
    static int registerNativesFromProcess(const char* className);

    // Returns true when the method was called and returned normally.
    template <typename... Args>
    static bool callStaticVoidMethod(const char* className, const char* methodName, const char* signature,
                                     const Args&... args) {
        jvalue r{};
        return callWith(className, methodName, signature, ResultKind::Void, &r, args...);
    }
    template <typename... Args>
    static bool callStaticBooleanMethod(const char* className, const char* methodName, const char* signature,
                                        const Args&... args) {
        jvalue r{};
        return callWith(className, methodName, signature, ResultKind::Boolean, &r, args...) &&
               r.z == JNI_TRUE;
    }
    template <typename... Args>
    static int callStaticIntMethod(const char* className, const char* methodName, const char* signature,
                                   const Args&... args) {
        jvalue r{};
        return callWith(className, methodName, signature, ResultKind::Int, &r, args...) ? r.i : 0;
    }
    template <typename... Args>
    static std::int64_t callStaticLongMethod(const char* className, const char* methodName,
                                             const char* signature, const Args&... args) {
        jvalue r{};
        return callWith(className, methodName, signature, ResultKind::Long, &r, args...) ? r.j : 0;
    }
    template <typename... Args>
    static float callStaticFloatMethod(const char* className, const char* methodName, const char* signature,
                                       const Args&... args) {
        jvalue r{};
        return callWith(className, methodName, signature, ResultKind::Float, &r, args...) ? r.f : 0.0f;
    }
    template <typename... Args>
    static double callStaticDoubleMethod(const char* className, const char* methodName, const char* signature,
                                         const Args&... args) {
        jvalue r{};
        return callWith(className, methodName, signature, ResultKind::Double, &r, args...) ? r.d : 0.0;
    }
    // A null string gives "".
    template <typename... Args>
    static std::string callStaticStringMethod(const char* className, const char* methodName,
                                              const char* signature, const Args&... args) {
        jvalue r{};
        if (!callWith(className, methodName, signature, ResultKind::String, &r, args...)) return {};
        return takeString(static_cast<jstring>(r.l));
    }
    // A null array gives {}, a null element "".
    template <typename... Args>
    static std::vector<std::string> callStaticStringArrayMethod(const char* className, const char* methodName,
                                                                const char* signature, const Args&... args) {
        jvalue r{};
        if (!callWith(className, methodName, signature, ResultKind::StringArray, &r, args...)) return {};
        return takeStringArray(static_cast<jobjectArray>(r.l));
    }

private:
    enum class ResultKind { Void, Boolean, Int, Long, Float, Double, String, StringArray };

    template <typename... Args>
    static bool callWith(const char* className, const char* methodName, const char* signature,
                         ResultKind kind, jvalue* result, const Args&... args) {
        JNIEnv* env = getEnv();
        if (!env) return false;
        detail::JavaArgs list(env);
        (list.add(args), ...);
        return invoke(env, className, methodName, signature, kind, list, result);
    }

    static bool invoke(JNIEnv* env, const char* className, const char* methodName, const char* signature,
                       ResultKind kind, const detail::JavaArgs& args, jvalue* result);
    static std::string takeString(jstring s);
    static std::vector<std::string> takeStringArray(jobjectArray a);
};

}  // namespace engine::jni
