// gorble-host: the game, headless, as a device launches it. See tools/host/README.md.
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "Host.h"
#include "HostOptions.h"
#include "HostScript.h"

namespace {
void onSignal(int) {
    host::Host::requestStop();
}
}  // namespace

// Usage and script errors end the run before a Host exists, so a bad script never starts the game.
// Without a script file the command list stays empty.
int main(int argc, char** argv) {
    host::HostOptions options;
    std::string error;
    bool help = false;
    if (!host::parseOptions(argc, argv, options, error, help)) {
        std::fprintf(stderr, "gorble-host: %s\n%s", error.c_str(), host::usageText());
        return host::kExitUsage;
    }
    if (help) {
        std::fputs(host::usageText(), stdout);
        return host::kExitOk;
    }
    std::vector<host::ScriptCommand> script;
    if (!options.scriptFile.empty()) {
        std::ifstream in(options.scriptFile);
        if (!in) {
            std::fprintf(stderr, "gorble-host: cannot read the script %s\n", options.scriptFile.c_str());
            return host::kExitUsage;
        }
        std::stringstream text;
        text << in.rdbuf();
        if (!host::parseScript(text.str(), script, error)) {
            std::fprintf(stderr, "gorble-host: %s:%s\n", options.scriptFile.c_str(), error.c_str());
            return host::kExitUsage;
        }
    }
    // Installed before the Host is built, so a signal during a slow start also becomes a stop
    // request.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    // Stays the exit code when start() returns false, since run() is then skipped.
    int code = host::kExitStartFailed;
    {
        // The block destroys the Host before the exit below, which runs no destructors.
        host::Host h(options);
        if (h.start(script)) code = h.run();
    }
    // _exit() does not flush stdio buffers, so pending output would be lost without these calls.
    std::fflush(stdout);
    std::fflush(stderr);
    // the Java VM is never destroyed and HTTP workers may still hold the engine: leave at once
    _exit(code);
}
