/*
 * Binds the native methods a Java class declares to C functions exported somewhere in the process.
 * Reflection lists the methods, their names are mangled by the JNI rules, dlsym searches for the
 * symbol, and RegisterNatives ties the two together. Functions linked into the program itself can
 * thus be used without System.loadLibrary, provided their symbols are visible to dlsym. Names are
 * handled as UTF-16 until the end because JNI escapes are defined per UTF-16 unit.
 */
#include <dlfcn.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Utf16.h"
#include "engine/base/Log.h"
#include "engine/jni/JniHelper.h"

namespace engine::jni {

namespace {

constexpr const char* kTag = "JniHelper";
constexpr jint kNativeModifier = 0x0100;  // java.lang.reflect.Modifier.NATIVE

// JNI name mangling of one component: '/' separates, '_' ';' '[' and non-ASCII are escaped.
std::string mangle(const std::u16string& text) {
    std::string out;
    // "demo/My_Class" becomes "demo_My_1Class". The digit after '_' keeps an escaped underscore
    // apart from a separator.
    for (char16_t c : text) {
        if (c == '/' || c == '.')
            out += '_';
        else if (c == '_')
            out += "_1";
        else if (c == ';')
            out += "_2";
        else if (c == '[')
            out += "_3";
        else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            out += static_cast<char>(c);
        else {
            // A unit has at most four hex digits, so the longest text is six characters plus the
            // zero. '$' (0x24) gives "_00024".
            char buf[8];
            std::snprintf(buf, sizeof buf, "_0%04x", static_cast<unsigned>(c));
            out += buf;
        }
    }
    return out;
}

std::u16string units(JNIEnv* env, jstring s) {
    if (!s) return {};
    std::u16string out(static_cast<std::size_t>(env->GetStringLength(s)), u'\0');
    // Copies into our own buffer, so there is nothing to release afterwards.
    env->GetStringRegion(s, 0, static_cast<jsize>(out.size()), reinterpret_cast<jchar*>(out.data()));
    return out;
}

std::u16string fromAscii(const std::string& s) {
    // Widens byte by byte, which is right for ASCII text only.
    return std::u16string(s.begin(), s.end());
}

struct Reflection {
    // The first is called on a Class object, the others on a Method object.
    jmethodID getDeclaredMethods, getModifiers, getName, getParameterTypes, getReturnType;
    // These three are called on a Class object.
    jmethodID className, isPrimitive, isArray;
};

// JVM descriptor of a java.lang.Class ("I", "Ljava/lang/String;", "[B").
std::u16string descriptorOf(JNIEnv* env, const Reflection& r, jobject cls) {
    auto name = static_cast<jstring>(env->CallObjectMethod(cls, r.className));
    std::u16string n = units(env, name);
    if (name) env->DeleteLocalRef(name);
    for (char16_t& c : n)
        if (c == '.') c = '/';
    // Class.getName already returns arrays in descriptor form: "[Ljava.lang.String;" needs only
    // its dots replaced. Plain classes come as "java.lang.String" and get 'L' and ';' below.
    if (env->CallBooleanMethod(cls, r.isArray)) return n;
    // True for void as well, which is why the table has an entry for it; return types need it.
    if (env->CallBooleanMethod(cls, r.isPrimitive)) {
        static const struct {
            const char16_t* name;
            const char16_t* code;
        } kPrimitives[] = {{u"boolean", u"Z"}, {u"byte", u"B"},   {u"char", u"C"},
                           {u"short", u"S"},   {u"int", u"I"},    {u"long", u"J"},
                           {u"float", u"F"},   {u"double", u"D"}, {u"void", u"V"}};
        for (const auto& p : kPrimitives)
            if (n == p.name) return p.code;
        return u"?";
    }
    return u"L" + n + u";";
}

bool lookUpReflection(JNIEnv* env, Reflection& r) {
    jclass classClass = env->FindClass("java/lang/Class");
    jclass methodClass = env->FindClass("java/lang/reflect/Method");
    bool ok = classClass && methodClass;
    if (ok) {
        r.getDeclaredMethods =
            env->GetMethodID(classClass, "getDeclaredMethods", "()[Ljava/lang/reflect/Method;");
        r.className = env->GetMethodID(classClass, "getName", "()Ljava/lang/String;");
        r.isPrimitive = env->GetMethodID(classClass, "isPrimitive", "()Z");
        r.isArray = env->GetMethodID(classClass, "isArray", "()Z");
        r.getModifiers = env->GetMethodID(methodClass, "getModifiers", "()I");
        r.getName = env->GetMethodID(methodClass, "getName", "()Ljava/lang/String;");
        r.getParameterTypes = env->GetMethodID(methodClass, "getParameterTypes", "()[Ljava/lang/Class;");
        r.getReturnType = env->GetMethodID(methodClass, "getReturnType", "()Ljava/lang/Class;");
        ok = r.getDeclaredMethods && r.className && r.isPrimitive && r.isArray && r.getModifiers &&
             r.getName && r.getParameterTypes && r.getReturnType;
    }
    // The method IDs outlive these references, since the core classes they belong to are not
    // unloaded.
    if (classClass) env->DeleteLocalRef(classClass);
    if (methodClass) env->DeleteLocalRef(methodClass);
    return ok && !JniHelper::clearException(env, "reflection");
}

}  // namespace

// Returns the number of methods bound, or -1 if the class or its methods could not be read. 0
// means that no native method was declared or none could be bound. Inherited methods are not seen,
// as getDeclaredMethods covers the class alone.
int JniHelper::registerNativesFromProcess(const char* className) {
    JNIEnv* env = getEnv();
    if (!env || !className) return -1;
    jclass cls = findClass(className);
    if (!cls) return -1;
    Reflection r{};
    if (!lookUpReflection(env, r)) {
        env->DeleteLocalRef(cls);
        return -1;
    }
    auto methods = static_cast<jobjectArray>(env->CallObjectMethod(cls, r.getDeclaredMethods));
    // getDeclaredMethods can throw when a type used in some method's signature cannot be loaded.
    if (clearException(env, "getDeclaredMethods") || !methods) {
        env->DeleteLocalRef(cls);
        return -1;
    }
    const std::string classPart = mangle(fromAscii(className));
    int bound = 0;
    const jsize n = env->GetArrayLength(methods);
    for (jsize i = 0; i < n; ++i) {
        jobject m = env->GetObjectArrayElement(methods, i);
        const jint mods = env->CallIntMethod(m, r.getModifiers);
        // Ordinary methods are dropped before their name and types are fetched.
        if (!(mods & kNativeModifier)) {
            env->DeleteLocalRef(m);
            continue;
        }
        auto nameRef = static_cast<jstring>(env->CallObjectMethod(m, r.getName));
        const std::u16string name = units(env, nameRef);
        auto params = static_cast<jobjectArray>(env->CallObjectMethod(m, r.getParameterTypes));
        jobject ret = env->CallObjectMethod(m, r.getReturnType);
        // A method that cannot be described is skipped, and the remaining ones still get their
        // turn.
        if (clearException(env, "native method reflection") || !params || !ret) {
            for (jobject o : {static_cast<jobject>(nameRef), static_cast<jobject>(params), ret, m})
                if (o) env->DeleteLocalRef(o);
            continue;
        }
        std::u16string args;
        const jsize pn = env->GetArrayLength(params);
        for (jsize k = 0; k < pn; ++k) {
            jobject p = env->GetObjectArrayElement(params, k);
            args += descriptorOf(env, r, p);
            env->DeleteLocalRef(p);
        }
        // For a native int add(int, String) in demo/Calc, args is "ILjava/lang/String;" and the
        // signature "(ILjava/lang/String;)I". The short name is "Java_demo_Calc_add", the long one
        // "Java_demo_Calc_add__ILjava_lang_String_2".
        const std::u16string signature16 = u"(" + args + u")" + descriptorOf(env, r, ret);
        const std::string shortName = "Java_" + classPart + "_" + mangle(name);
        void* fn = dlsym(RTLD_DEFAULT, shortName.c_str());
        // JNI uses the long form for overloaded natives. It carries the parameter types but not
        // the return type.
        if (!fn) fn = dlsym(RTLD_DEFAULT, (shortName + "__" + mangle(args)).c_str());
        const std::string nameUtf8 = utf16ToUtf8(name.data(), name.size());
        const std::string signature = utf16ToUtf8(signature16.data(), signature16.size());
        if (fn) {
            // The entry points into nameUtf8 and signature, which therefore have to be named
            // variables that live through the call.
            JNINativeMethod one{const_cast<char*>(nameUtf8.c_str()), const_cast<char*>(signature.c_str()),
                                fn};
            if (env->RegisterNatives(cls, &one, 1) == JNI_OK) ++bound;
            // Clears what a refused registration threw, so the next turn can make JNI calls again.
            clearException(env, "RegisterNatives");
        } else {
            androidLog(LogPriority::Warn, kTag, "no exported %s for %s.%s", shortName.c_str(), className,
                       nameUtf8.c_str());
        }
        // Freed per method, so a class with many natives does not fill the local reference table.
        for (jobject o : {static_cast<jobject>(nameRef), static_cast<jobject>(params), ret, m})
            env->DeleteLocalRef(o);
    }
    env->DeleteLocalRef(methods);
    env->DeleteLocalRef(cls);
    return bound;
}

}  // namespace engine::jni
