#pragma once

#include <jni.h>

#include <string>
#include <utility>
#include <vector>

namespace engine::jni {

struct JvmOptions {
    // Jars and folders of the system class loader (java.class.path).
    std::vector<std::string> classPath;
    // Jars and folders of the app's own class loader, a child of the system loader, as an
    // Android app's classes are. Empty: the system loader serves as the app's loader.
    std::vector<std::string> appClassPath;
    // System properties, passed as -Dkey=value.
    std::vector<std::pair<std::string, std::string>> properties;
    // Further raw VM options ("-Xmx128m"); they come after the defaults, so they win.
    std::vector<std::string> options;
};

// The process's one embedded Java VM. A HotSpot VM cannot be created again after it was
// destroyed, so it is never destroyed: it lives until the process exits. The VM installs
// signal handlers of its own; do not fork a process that runs it.
class JvmHost {
public:
    // Creates the VM with the options, sets up the app's class loader and hands both to
    // JniHelper; the calling thread stays attached. Returns true when the VM runs. A VM
    // that already runs in this process (ours, or one created before us) is kept: the
    // options are then ignored (logged) and no second VM is made.
    static bool start(const JvmOptions& options);

    static bool isRunning();
    static JavaVM* javaVM();
    // Why the last start failed; empty after a successful start.
    static std::string lastError();
};

}  // namespace engine::jni
