// libgorble.so exports the activity's seven native methods under their JNI names, so the VM
// finds them once the activity has loaded the library.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "Native/BridgeSignatures.h"

TEST(GorbleLibrary, ExportsEveryNativeCallbackByItsJniName) {
    void* lib = dlopen(GORBLE_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    for (const auto& callback : NativeExt::kJavaCallbacks) {
        const std::string symbol = std::string("Java_jp_vemm_gorble_AppActivity_") + callback.name;
        EXPECT_NE(dlsym(lib, symbol.c_str()), nullptr) << symbol;
    }
    // the start hook too
    EXPECT_NE(dlsym(lib, "gorble_app_init"), nullptr);
    dlclose(lib);
}
