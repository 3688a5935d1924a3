/*
 * Calls static Java methods from native code and moves strings across the border. A call has its
 * arguments checked against the JNI signature, its class found through the stored loader and its
 * method looked up; a Java exception ends as a log line and a failed return. The VM pointer and
 * the class loader are process-wide state, the first atomic and the second under a mutex, and the
 * pointer must be set before anything here can obtain an env. Text is UTF-8 on the native side and
 * passes through JNI as UTF-16 units.
 */
#include "engine/jni/JniHelper.h"

#include <atomic>
#include <mutex>

#include "Utf16.h"
#include "engine/base/Log.h"

namespace engine::jni {

namespace {

constexpr const char* kTag = "JniHelper";

std::atomic<JavaVM*> g_vm{nullptr};

// Guards g_loader and g_loadClass as a pair. They are set and cleared together, so a reader
// holding the lock that sees a loader also sees its method ID.
std::mutex g_loaderMutex;
jobject g_loader = nullptr;  // global reference
jmethodID g_loadClass = nullptr;

// Detaches a thread that getEnv() attached, when the thread ends.
struct AttachedThread {
    // Stays null on threads that were attached elsewhere, such as Java's own, so the destructor
    // leaves those attached.
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local AttachedThread t_attached;

// Splits "(args)result" into parameter descriptors and the result descriptor.
bool parseSignature(const char* signature, std::vector<std::string>& params, std::string& result) {
    // Parameters are appended, so params should come in empty. "(I[Ljava/lang/String;)Z" gives
    // params {"I", "[Ljava/lang/String;"} and result "Z".
    if (!signature || signature[0] != '(') return false;
    const char* p = signature + 1;
    // Moves p past one descriptor and copies it with its array brackets. 'V' is not accepted here,
    // so a void parameter or "[V" makes the whole signature fail.
    auto readOne = [&p](std::string& out) -> bool {
        const char* start = p;
        while (*p == '[') ++p;
        switch (*p) {
            case 'Z':
            case 'B':
            case 'C':
            case 'S':
            case 'I':
            case 'J':
            case 'F':
            case 'D':
                ++p;
                break;
            case 'L':
                while (*p && *p != ';') ++p;
                // The scan also stops at the terminating zero, so a class name without ';' fails
                // instead of running off the end.
                if (*p != ';') return false;
                ++p;
                break;
            default:
                return false;
        }
        out.assign(start, p);
        return true;
    };
    while (*p && *p != ')') {
        std::string one;
        if (!readOne(one)) return false;
        params.push_back(one);
    }
    if (*p != ')') return false;
    ++p;
    if (*p == 'V') {
        result = "V";
        ++p;
    } else if (!readOne(result)) {
        return false;
    }
    // Anything left over after the result, as in "()II", makes the signature malformed.
    return *p == '\0';
}

// Tells whether an argument of the given kind may go into a parameter. Primitives must match
// exactly: kind 'I' fits "I" but not "J", because Java would read another member of the jvalue
// union than the one filled. For 'L' the test is just that the parameter is an object or array;
// its class is not compared. The parameter is not empty, as parseSignature stores at least one
// character.
bool argFits(char kind, const std::string& param) {
    switch (kind) {
        case 'T':
            return param == "Ljava/lang/String;" || param == "Ljava/lang/Object;" ||
                   param == "Ljava/lang/CharSequence;";
        case 'L':
            return param[0] == 'L' || param[0] == '[';
        default:
            return param.size() == 1 && param[0] == kind;
    }
}

const char* resultDescriptor(int kind) {
    // Indexed by the numeric value of ResultKind, so the entries must stay in the enum's order and
    // a new kind needs an entry here.
    static const char* const kDescriptors[] = {
        "V", "Z", "I", "J", "F", "D", "Ljava/lang/String;", "[Ljava/lang/String;"};
    return kDescriptors[kind];
}

}  // namespace

namespace detail {

JavaArgs::~JavaArgs() {
    for (jobject o : owned_) env_->DeleteLocalRef(o);
}

// Kinds and values grow together, so index i in both describes the same argument. Fill the
// returned slot before the next push, which may move the storage.
jvalue& JavaArgs::push(char kind) {
    kinds_.push_back(kind);
    values_.push_back(jvalue{});
    return values_.back();
}

void JavaArgs::add(const std::string& v) {
    jstring s = JniHelper::newJavaString(env_, v);
    // A failed conversion still pushes a null below, which keeps the argument count right; ok_ is
    // what stops invoke from making the call.
    if (!s)
        ok_ = false;
    else
        owned_.push_back(s);
    push('T').l = s;
}

void JavaArgs::add(const char* v) {
    // A null pointer is passed as Java null and is no failure, while "" becomes an empty Java
    // string.
    if (!v) {
        push('T').l = nullptr;
        return;
    }
    add(std::string(v));
}

}  // namespace detail

void JniHelper::setJavaVM(JavaVM* vm) {
    g_vm.store(vm);
}

JavaVM* JniHelper::getJavaVM() {
    return g_vm.load();
}

JNIEnv* JniHelper::getEnv() {
    JavaVM* vm = g_vm.load();
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    const jint got = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (got == JNI_OK) return env;
    // Attaching helps only a detached thread. Another status, such as an unsupported JNI version,
    // would remain after it.
    if (got != JNI_EDETACHED) {
        androidLog(LogPriority::Error, kTag, "GetEnv failed: %d", static_cast<int>(got));
        return nullptr;
    }
    JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>("engine-native"), nullptr};
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), &args) != JNI_OK) {
        androidLog(LogPriority::Error, kTag, "AttachCurrentThread failed");
        return nullptr;
    }
    // Set only after an attach made here. The VM expects a thread to be detached before it exits,
    // and this arms the thread-local destructor to do it.
    t_attached.vm = vm;
    return env;
}

void JniHelper::setAppClassLoader(JNIEnv* env, jobject classLoader) {
    std::lock_guard<std::mutex> lock(g_loaderMutex);
    // The old loader goes first, so a null argument or a failure further down leaves no loader at
    // all, and findClass then falls back to FindClass.
    if (g_loader) {
        env->DeleteGlobalRef(g_loader);
        g_loader = nullptr;
        g_loadClass = nullptr;
    }
    if (!classLoader) return;
    jclass loaderClass = env->FindClass("java/lang/ClassLoader");
    if (!loaderClass) {
        clearException(env, "ClassLoader class");
        return;
    }
    // Looked up on the base class; the call is virtual and reaches the override of the actual
    // loader.
    jmethodID loadClass = env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    env->DeleteLocalRef(loaderClass);
    if (!loadClass) {
        clearException(env, "ClassLoader.loadClass");
        return;
    }
    g_loader = env->NewGlobalRef(classLoader);
    g_loadClass = loadClass;
}

bool JniHelper::hasAppClassLoader() {
    std::lock_guard<std::mutex> lock(g_loaderMutex);
    return g_loader != nullptr;
}

// Returns a local reference that the caller must delete, or null with the exception already
// cleared. The stored loader matters on attached native threads, where FindClass has no Java
// caller and so searches only the system loader.
jclass JniHelper::findClass(const char* className) {
    JNIEnv* env = getEnv();
    if (!env || !className) return nullptr;
    jobject loader = nullptr;
    jmethodID loadClass = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_loaderMutex);
        // A local reference of our own keeps the loader alive once the lock is released, even if
        // another thread replaces the global one. The lock is not held during loadClass, which
        // runs Java code.
        if (g_loader) loader = env->NewLocalRef(g_loader);
        loadClass = g_loadClass;
    }
    jclass cls = nullptr;
    if (loader) {
        // ClassLoader.loadClass takes dotted names and FindClass takes slashes, so
        // "java/lang/String" becomes "java.lang.String" on this path only.
        std::string dotted(className);
        for (char& c : dotted)
            if (c == '/') c = '.';
        jstring name = newJavaString(env, dotted);
        if (name) {
            cls = static_cast<jclass>(env->CallObjectMethod(loader, loadClass, name));
            env->DeleteLocalRef(name);
        }
        env->DeleteLocalRef(loader);
    } else {
        cls = env->FindClass(className);
    }
    // Also reached with a null cls when the name string could not be made.
    if (clearException(env, className) || !cls) {
        if (cls) env->DeleteLocalRef(cls);
        androidLog(LogPriority::Error, kTag, "class not found: %s", className);
        return nullptr;
    }
    return cls;
}

bool JniHelper::getStaticMethodInfo(JniMethodInfo& info, const char* className, const char* methodName,
                                    const char* signature) {
    // Reset before any check, so a failed lookup leaves no stale class or method. On success
    // info.classID is a local reference that the caller must delete.
    info = JniMethodInfo{};
    if (!methodName || !signature) return false;
    JNIEnv* env = getEnv();
    if (!env) {
        // runs without Java call this every frame: say it once
        static std::atomic<bool> told{false};
        // exchange returns the old value, so a single thread logs even when several arrive
        // together.
        if (!told.exchange(true))
            androidLog(LogPriority::Warn, kTag, "no Java VM: %s.%s and later Java calls not made",
                       className ? className : "", methodName);
        return false;
    }
    jclass cls = findClass(className);
    if (!cls) return false;
    // GetStaticMethodID also initialises the class; its static initialiser may throw.
    jmethodID method = env->GetStaticMethodID(cls, methodName, signature);
    if (clearException(env, methodName) || !method) {
        androidLog(LogPriority::Error, kTag, "static method not found: %s.%s%s", className, methodName,
                   signature);
        env->DeleteLocalRef(cls);
        return false;
    }
    info.env = env;
    info.classID = cls;
    info.methodID = method;
    return true;
}

jstring JniHelper::newJavaString(const std::string& utf8) {
    JNIEnv* env = getEnv();
    return env ? newJavaString(env, utf8) : nullptr;
}

jstring JniHelper::newJavaString(JNIEnv* env, const std::string& utf8) {
    if (!env) return nullptr;
    // NewStringUTF would expect JNI's modified UTF-8, which encodes characters above U+FFFF and
    // NUL differently. Real UTF-16 with an explicit length carries both unchanged.
    const std::u16string units = utf8ToUtf16(utf8);
    static_assert(sizeof(jchar) == sizeof(char16_t), "jchar is UTF-16");
    jstring s =
        env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
    if (clearException(env, "NewString")) return nullptr;
    return s;
}

std::string JniHelper::toUtf8(jstring text) {
    if (!text) return {};
    JNIEnv* env = getEnv();
    return env ? toUtf8(env, text) : std::string();
}

std::string JniHelper::toUtf8(JNIEnv* env, jstring text) {
    if (!env || !text) return {};
    // The characters are not guaranteed to be zero-terminated, so the length goes along to the
    // converter.
    const jsize length = env->GetStringLength(text);
    const jchar* chars = env->GetStringChars(text, nullptr);
    if (!chars) {
        clearException(env, "GetStringChars");
        return {};
    }
    std::string out = utf16ToUtf8(reinterpret_cast<const char16_t*>(chars), static_cast<std::size_t>(length));
    env->ReleaseStringChars(text, chars);
    return out;
}

// Returns true if an exception was pending. It has to be cleared before toString can be looked up,
// because most JNI calls are not allowed while one is pending.
bool JniHelper::clearException(JNIEnv* env, const char* context) {
    if (!env || !env->ExceptionCheck()) return false;
    jthrowable thrown = env->ExceptionOccurred();
    env->ExceptionClear();
    std::string what = "(unknown)";
    if (thrown) {
        jclass throwable = env->FindClass("java/lang/Throwable");
        jmethodID toString =
            throwable ? env->GetMethodID(throwable, "toString", "()Ljava/lang/String;") : nullptr;
        if (toString) {
            auto text = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
            // toString may throw as well; that second exception is dropped and the text stays
            // "(unknown)".
            if (env->ExceptionCheck()) {
                env->ExceptionClear();
            } else if (text) {
                what = toUtf8(env, text);
            }
            if (text) env->DeleteLocalRef(text);
        } else {
            // A failed FindClass or GetMethodID has raised an exception of its own.
            env->ExceptionClear();
        }
        if (throwable) env->DeleteLocalRef(throwable);
        env->DeleteLocalRef(thrown);
    }
    androidLog(LogPriority::Error, kTag, "Java exception (%s): %s", context ? context : "", what.c_str());
    return true;
}

bool JniHelper::registerNatives(const char* className, const JNINativeMethod* methods, int count) {
    JNIEnv* env = getEnv();
    if (!env) return false;
    jclass cls = findClass(className);
    if (!cls) return false;
    const bool ok = env->RegisterNatives(cls, methods, count) == JNI_OK;
    // A bad status without an exception counts as failure too.
    if (clearException(env, "RegisterNatives") || !ok) {
        androidLog(LogPriority::Error, kTag, "RegisterNatives failed on %s", className);
        env->DeleteLocalRef(cls);
        return false;
    }
    env->DeleteLocalRef(cls);
    return true;
}

// Checks run from cheap to costly: signature, argument fit, argument conversion, then class and
// method lookup. With "(IZ)V", kinds "IZ" pass, but "IJ" fails at index 1 since 'J' is not "Z".
// Each failure leaves *result zeroed. For the two string kinds a successful result->l is a local
// reference, which takeString or takeStringArray consumes.
bool JniHelper::invoke(JNIEnv* env, const char* className, const char* methodName, const char* signature,
                       ResultKind kind, const detail::JavaArgs& args, jvalue* result) {
    *result = jvalue{};
    std::vector<std::string> params;
    std::string resultDesc;
    if (!parseSignature(signature, params, resultDesc)) {
        androidLog(LogPriority::Error, kTag, "bad signature %s for %s", signature ? signature : "(null)",
                   methodName ? methodName : "");
        return false;
    }
    const char* wanted = resultDescriptor(static_cast<int>(kind));
    bool fits = resultDesc == wanted && params.size() == args.kinds().size();
    // fits already includes the equal-count test, so kinds()[i] stays in range.
    for (std::size_t i = 0; fits && i < params.size(); ++i) fits = argFits(args.kinds()[i], params[i]);
    if (!fits) {
        androidLog(LogPriority::Error, kTag, "call of %s%s does not fit: arguments \"%s\", result %s",
                   methodName, signature, args.kinds().c_str(), wanted);
        return false;
    }
    if (!args.ok()) return false;

    JniMethodInfo info;
    if (!getStaticMethodInfo(info, className, methodName, signature)) return false;
    jclass cls = info.classID;
    jmethodID m = info.methodID;
    const jvalue* a = args.values();
    switch (kind) {
        case ResultKind::Void:
            env->CallStaticVoidMethodA(cls, m, a);
            break;
        case ResultKind::Boolean:
            result->z = env->CallStaticBooleanMethodA(cls, m, a);
            break;
        case ResultKind::Int:
            result->i = env->CallStaticIntMethodA(cls, m, a);
            break;
        case ResultKind::Long:
            result->j = env->CallStaticLongMethodA(cls, m, a);
            break;
        case ResultKind::Float:
            result->f = env->CallStaticFloatMethodA(cls, m, a);
            break;
        case ResultKind::Double:
            result->d = env->CallStaticDoubleMethodA(cls, m, a);
            break;
        case ResultKind::String:
        case ResultKind::StringArray:
            result->l = env->CallStaticObjectMethodA(cls, m, a);
            break;
    }
    // DeleteLocalRef is among the few calls permitted with an exception pending, so it may precede
    // the check.
    env->DeleteLocalRef(cls);
    if (clearException(env, methodName)) {
        // a failed call's result is not used
        if ((kind == ResultKind::String || kind == ResultKind::StringArray) && result->l)
            env->DeleteLocalRef(result->l);
        *result = jvalue{};
        return false;
    }
    return true;
}

// Consumes the local reference; s must not be used afterwards.
std::string JniHelper::takeString(jstring s) {
    if (!s) return {};
    JNIEnv* env = getEnv();
    std::string out = toUtf8(env, s);
    env->DeleteLocalRef(s);
    return out;
}

std::vector<std::string> JniHelper::takeStringArray(jobjectArray a) {
    std::vector<std::string> out;
    if (!a) return out;
    JNIEnv* env = getEnv();
    const jsize n = env->GetArrayLength(a);
    out.reserve(static_cast<std::size_t>(n));
    for (jsize i = 0; i < n; ++i) {
        auto s = static_cast<jstring>(env->GetObjectArrayElement(a, i));
        // A null element becomes an empty string, so positions match the Java array.
        out.push_back(toUtf8(env, s));
        // Freed on each turn, since a long array would otherwise fill the local reference table.
        if (s) env->DeleteLocalRef(s);
    }
    env->DeleteLocalRef(a);
    return out;
}

}  // namespace engine::jni
