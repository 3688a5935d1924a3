// gorble-standin: the maker's web services on 127.0.0.1, for a person or a test to run alone.
//   gorble-standin [--port N] [--store DIR] [--data DIR] [--fail ROUTE=MODE]... [--fail-once ROUTE=MODE]...
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "StandinServer.h"

namespace {

// The handler does nothing but set this flag, as little else is allowed inside a signal handler;
// the loop in main polls it every 100 ms.
volatile std::sig_atomic_t gStop = 0;
void onSignal(int) {
    gStop = 1;
}

// Returns 2 so that main can pass it on as the exit status, distinct from 1 for a server that did
// not start.
int usage() {
    std::fprintf(stderr,
                 "usage: gorble-standin [--port N] [--store DIR] [--data DIR] [--fail ROUTE=MODE]...\n"
                 "                      [--fail-once ROUTE=MODE]...\n"
                 "  MODE: 500 | html | hang | truncate | scramble; ROUTE is a path prefix such as /prd/word\n"
                 "  --fail-once: the route misbehaves for its first request only\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    standin::Options options;
    options.storeDir = "standin-store";
    struct Failure {
        std::string route;
        standin::FailMode mode;
        int times;  // 0: every request
    };
    // Collected during parsing and applied only once the server has started, so a bad argument
    // ends the run before anything is bound.
    std::vector<Failure> failures;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Advances i past the value, so the loop does not read it as an option; null when the
        // option is the last argument.
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--port") {
            const char* v = next();
            if (!v) return usage();
            options.port = std::atoi(v);
        } else if (arg == "--store") {
            const char* v = next();
            if (!v) return usage();
            options.storeDir = v;
        } else if (arg == "--data") {
            const char* v = next();
            if (!v) return usage();
            options.dataDir = v;
        } else if (arg == "--fail" || arg == "--fail-once") {
            const char* v = next();
            // Splits at the first '=': "/prd/word=500" gives route "/prd/word" and mode text
            // "500".
            const char* eq = v ? std::strchr(v, '=') : nullptr;
            if (!eq) return usage();
            auto mode = standin::parseFailMode(eq + 1);
            // None is the parser's answer to unknown text, so a misspelt mode stops the run
            // instead of leaving the route working normally.
            if (mode == standin::FailMode::None) return usage();
            failures.push_back({std::string(v, eq), mode, arg == "--fail-once" ? 1 : 0});
        } else {
            return usage();
        }
    }
    standin::Server server(options);
    int port = server.start();
    if (port < 0) {
        std::fprintf(stderr, "gorble-standin: %s\n", server.error().c_str());
        return 1;
    }
    for (const Failure& f : failures) server.setFailure(f.route, f.mode, f.times);
    std::printf("gorble-standin listening on %s\nport %d\n", server.baseUrl().c_str(), port);
    // Piped output is usually held in a buffer, and the process now waits in a loop; without the
    // flush a parent reading the port could wait forever.
    std::fflush(stdout);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    while (!gStop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    server.stop();
    return 0;
}
