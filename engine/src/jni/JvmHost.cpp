/*
 * Creates a Java VM in the process, or adopts one that is already there, and hands it to JniHelper
 * together with a class loader. The first successful start decides the options; later ones return
 * true and change nothing. The VM is published before the loader is stored, because code in
 * JniHelper gets its env from that pointer. A VM without a usable loader still counts as started,
 * and lastError then tells why.
 */
#include "engine/jni/JvmHost.h"

#include <mutex>

#include "engine/base/Log.h"
#include "engine/jni/JniHelper.h"

namespace engine::jni {

namespace {

constexpr const char* kTag = "JvmHost";

// Guards g_vm and g_lastError. start holds it throughout, so the query methods wait until a
// running start has finished.
std::mutex g_mutex;
JavaVM* g_vm = nullptr;
std::string g_lastError;

std::string joinPath(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& p : parts) {
        // ':' is the class path separator on Unix-like systems: {"a.jar", "b.jar"} gives
        // "a.jar:b.jar".
        if (!out.empty()) out += ':';
        out += p;
    }
    return out;
}

// A URLClassLoader over the app's jars, child of the system loader. Local reference or null.
jobject makeAppClassLoader(JNIEnv* env, const std::vector<std::string>& jars) {
    jclass fileClass = env->FindClass("java/io/File");
    jclass uriClass = env->FindClass("java/net/URI");
    jclass urlClass = env->FindClass("java/net/URL");
    jclass loaderClass = env->FindClass("java/net/URLClassLoader");
    jclass baseLoaderClass = env->FindClass("java/lang/ClassLoader");
    jobject loader = nullptr;
    if (fileClass && uriClass && urlClass && loaderClass && baseLoaderClass) {
        jmethodID fileInit = env->GetMethodID(fileClass, "<init>", "(Ljava/lang/String;)V");
        // The way to a URL leads through a URI because File.toURI escapes characters such as
        // spaces, which a URL cannot hold as they are.
        jmethodID toUri = env->GetMethodID(fileClass, "toURI", "()Ljava/net/URI;");
        jmethodID toUrl = env->GetMethodID(uriClass, "toURL", "()Ljava/net/URL;");
        jmethodID loaderInit =
            env->GetMethodID(loaderClass, "<init>", "([Ljava/net/URL;Ljava/lang/ClassLoader;)V");
        jmethodID systemLoader =
            env->GetStaticMethodID(baseLoaderClass, "getSystemClassLoader", "()Ljava/lang/ClassLoader;");
        jobjectArray urls = env->NewObjectArray(static_cast<jsize>(jars.size()), urlClass, nullptr);
        bool ok = fileInit && toUri && toUrl && loaderInit && systemLoader && urls;
        for (std::size_t i = 0; ok && i < jars.size(); ++i) {
            jstring path = JniHelper::newJavaString(env, jars[i]);
            // Each step runs only if the one before gave an object. One failing jar ends the loop,
            // so the result is no loader rather than one that lacks a jar.
            jobject file = path ? env->NewObject(fileClass, fileInit, path) : nullptr;
            jobject uri = file ? env->CallObjectMethod(file, toUri) : nullptr;
            jobject url = uri && !env->ExceptionCheck() ? env->CallObjectMethod(uri, toUrl) : nullptr;
            ok = url && !env->ExceptionCheck();
            if (ok) env->SetObjectArrayElement(urls, static_cast<jsize>(i), url);
            // Freed per jar, so local references do not pile up with the length of the list.
            for (jobject o : {static_cast<jobject>(path), file, uri, url})
                if (o) env->DeleteLocalRef(o);
        }
        if (ok) {
            // URLClassLoader asks its parent first, so a class on the VM's own class path wins
            // over one of the same name in these jars.
            jobject parent = env->CallStaticObjectMethod(baseLoaderClass, systemLoader);
            if (!env->ExceptionCheck()) loader = env->NewObject(loaderClass, loaderInit, urls, parent);
            if (parent) env->DeleteLocalRef(parent);
        }
        if (urls) env->DeleteLocalRef(urls);
    }
    // Logs and clears whatever went wrong above; start goes on to make JNI calls and needs no
    // exception pending.
    JniHelper::clearException(env, "app class loader");
    for (jclass c : {fileClass, uriClass, urlClass, loaderClass, baseLoaderClass})
        if (c) env->DeleteLocalRef(c);
    return loader;
}

// Returns a local reference for the caller to delete, or null with the exception cleared.
jobject systemClassLoader(JNIEnv* env) {
    jclass baseLoaderClass = env->FindClass("java/lang/ClassLoader");
    jobject loader = nullptr;
    if (baseLoaderClass) {
        jmethodID m =
            env->GetStaticMethodID(baseLoaderClass, "getSystemClassLoader", "()Ljava/lang/ClassLoader;");
        if (m) loader = env->CallStaticObjectMethod(baseLoaderClass, m);
        env->DeleteLocalRef(baseLoaderClass);
    }
    JniHelper::clearException(env, "system class loader");
    return loader;
}

}  // namespace

bool JvmHost::start(const JvmOptions& options) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_vm) {
        androidLog(LogPriority::Warn, kTag, "Java VM already running; new options ignored");
        return true;
    }
    JavaVM* existing = nullptr;
    jsize count = 0;
    // There is room for one VM in the buffer, and count tells whether it was filled.
    if (JNI_GetCreatedJavaVMs(&existing, 1, &count) == JNI_OK && count > 0) {
        androidLog(LogPriority::Warn, kTag, "using the Java VM already in this process; options ignored");
        g_vm = existing;
        JniHelper::setJavaVM(existing);
        // Another thread may have created this VM, so getEnv attaches the current one if needed.
        JNIEnv* env = JniHelper::getEnv();
        // A loader that was set earlier is kept; the system loader only fills the gap.
        if (env && !JniHelper::hasAppClassLoader()) {
            jobject loader = systemClassLoader(env);
            JniHelper::setAppClassLoader(env, loader);
            if (loader) env->DeleteLocalRef(loader);
        }
        g_lastError.clear();
        return true;
    }

    // -Xrs: the VM leaves SIGINT/SIGTERM/SIGHUP/SIGQUIT to the program.
    std::vector<std::string> text{"-Xrs", "-XX:+UseSerialGC", "-Dfile.encoding=UTF-8"};
    if (!options.classPath.empty()) text.push_back("-Djava.class.path=" + joinPath(options.classPath));
    // A property with key "a" and value "b" becomes "-Da=b".
    for (const auto& [key, value] : options.properties) text.push_back("-D" + key + "=" + value);
    // Added last, so they override the defaults wherever the VM lets the last of repeated settings
    // win.
    for (const auto& o : options.options) text.push_back(o);

    // text must be complete by now: the options point into its strings, and another push_back
    // could move them. It must also outlive JNI_CreateJavaVM.
    std::vector<JavaVMOption> vmOptions(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        vmOptions[i].optionString = const_cast<char*>(text[i].c_str());
        vmOptions[i].extraInfo = nullptr;
    }
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(vmOptions.size());
    args.options = vmOptions.data();
    // An option the VM does not know makes creation fail instead of being passed over.
    args.ignoreUnrecognized = JNI_FALSE;

    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    // This also attaches the calling thread, so env is usable at once. getEnv did not make that
    // attachment, so its thread-exit detach does not apply here.
    const jint rc = JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args);
    if (rc != JNI_OK || !vm || !env) {
        g_lastError = format("JNI_CreateJavaVM failed: %d", static_cast<int>(rc));
        androidLog(LogPriority::Error, kTag, "%s", g_lastError.c_str());
        return false;
    }
    g_vm = vm;
    JniHelper::setJavaVM(vm);

    // Without app jars, classes come from java.class.path through the system loader.
    jobject loader =
        options.appClassPath.empty() ? systemClassLoader(env) : makeAppClassLoader(env, options.appClassPath);
    if (!loader) {
        g_lastError = "app class loader could not be made";
        androidLog(LogPriority::Error, kTag, "%s", g_lastError.c_str());
    } else {
        g_lastError.clear();
    }
    // A null loader is passed on too and clears any earlier one, which leaves findClass with plain
    // FindClass.
    JniHelper::setAppClassLoader(env, loader);
    // setAppClassLoader holds a global reference of its own.
    if (loader) env->DeleteLocalRef(loader);
    androidLog(LogPriority::Info, kTag, "Java VM started (%zu options)", text.size());
    return true;
}

bool JvmHost::isRunning() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_vm != nullptr;
}

JavaVM* JvmHost::javaVM() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_vm;
}

std::string JvmHost::lastError() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_lastError;
}

}  // namespace engine::jni
