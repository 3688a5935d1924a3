/*
 * Turns the command line into a HostOptions by one left-to-right pass, with the help text beside
 * it. Each argument is matched whole against the known names, and those that take a value pull in
 * the argument after it. Fields are written as they are met, so when parsing fails the options may
 * be half filled and only the error text is of use. A repeated option overwrites its earlier
 * value, except for --fail, which adds to a list.
 */
#include "HostOptions.h"

#include <cmath>

#include "HostNumber.h"

namespace host {

// One string literal joined from the pieces below; it lives as long as the program, so the caller
// must not free it.
const char* usageText() {
    return "usage: gorble-host [options]\n"
           "  --writable DIR      the app's writable folder (default: a fresh temporary folder)\n"
           "  --script FILE       player actions, one a line (see tools/host/README.md)\n"
           "  --seconds N         run for N game seconds (default: until the script ends; forever without "
           "one)\n"
           "  --fast              tick as fast as possible instead of in real time\n"
           "  --check-database    at the end, open the saved database with the key and check it\n"
           "  --no-stand-in       no loopback stand-in; the build settings' hosts are used\n"
           "  --fail ROUTE=MODE   make the stand-in fail a route prefix; MODE "
           "500|html|hang|truncate|scramble\n"
           "  --port N            stand-in port (default: any free port)\n"
           "  --language CODE     the device's language, e.g. ja or zh (default: en)\n"
           "  --store DIR         stand-in files (default: a fresh temporary folder)\n"
           "  --assets DIR        package root (default: the build's packed assets)\n"
           "  --data DIR          sample master data served by the stand-in\n"
           "  --log FILE          write the engine log there instead of stderr\n";
}

bool parseOptions(int argc, const char* const* argv, HostOptions& out, std::string& error, bool& help) {
    help = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Steps `i` onto the next argument, so the loop doesn't read it again as an option. Even
        // one that starts with "--" is taken as the value. On false the error is already set and
        // callers just return.
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            into = argv[++i];
            if (into.empty()) {
                error = arg + " needs a value";
                return false;
            }
            return true;
        };
        std::string v;
        if (arg == "-h" || arg == "--help") {
            // Returns at once: later arguments go unread and the check after the loop is skipped.
            help = true;
            return true;
        } else if (arg == "--writable") {
            if (!value(out.writableDir)) return false;
        } else if (arg == "--store") {
            if (!value(out.storeDir)) return false;
        } else if (arg == "--script") {
            if (!value(out.scriptFile)) return false;
        } else if (arg == "--assets") {
            if (!value(out.assetsDir)) return false;
        } else if (arg == "--data") {
            if (!value(out.dataDir)) return false;
        } else if (arg == "--log") {
            if (!value(out.logFile)) return false;
        } else if (arg == "--seconds") {
            if (!value(v)) return false;
            if (!parseNumber(v, out.seconds) || out.seconds < 0) {
                error = "--seconds wants a number of seconds, not \"" + v + "\"";
                return false;
            }
        } else if (arg == "--port") {
            if (!value(v)) return false;
            double p = 0;
            // Range and wholeness are tested on the double, so the cast below can't overflow or
            // drop a fraction: "8e3" gives 8000, "80.5" fails because its floor is 80.
            if (!parseNumber(v, p) || p < 0 || p > 65535 || p != std::floor(p)) {
                error = "--port wants 0..65535, not \"" + v + "\"";
                return false;
            }
            out.port = static_cast<int>(p);
        } else if (arg == "--language") {
            if (!value(out.language)) return false;
            // The size counts bytes; 16 pass, 17 fail.
            if (out.language.empty() || out.language.size() > 16) {
                error = "--language wants a language code such as ja or zh";
                return false;
            }
        } else if (arg == "--fast") {
            out.fast = true;
        } else if (arg == "--check-database") {
            out.checkDatabase = true;
        } else if (arg == "--no-stand-in") {
            out.standIn = false;
        } else if (arg == "--fail") {
            if (!value(v)) return false;
            auto eq = v.find('=');
            // Splits at the first '=': "/prd/word=500" has it at 9, giving the prefix "/prd/word"
            // and the mode "500". Without an '=', `eq + 1` would wrap to 0 and the whole text
            // would be read as a mode, hence the separate case.
            standin::FailMode mode =
                eq == std::string::npos ? standin::FailMode::None : standin::parseFailMode(v.substr(eq + 1));
            if (eq == 0 || mode == standin::FailMode::None || v[0] != '/') {
                error =
                    "--fail wants ROUTE=MODE (ROUTE a path prefix such as /prd/word, MODE 500, html, hang, "
                    "truncate or scramble), not \"" +
                    v + "\"";
                return false;
            }
            out.failures.emplace_back(v.substr(0, eq), mode);
        } else {
            // "--port=80" also ends here, since a value must be its own argument.
            error = "unknown argument \"" + arg + "\"";
            return false;
        }
    }
    // Checked after the loop so that the two options clash in either order.
    if (!out.standIn && !out.failures.empty()) {
        error = "--fail needs the stand-in (drop --no-stand-in)";
        return false;
    }
    return true;
}

}  // namespace host
