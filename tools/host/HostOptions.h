#pragma once

#include <string>
#include <utility>
#include <vector>

#include "StandinServer.h"

namespace host {

struct HostOptions {
    std::string writableDir;  // empty: a fresh temporary folder
    std::string storeDir;     // stand-in files; empty: a fresh temporary folder
    std::string scriptFile;
    std::string assetsDir;  // package root; empty: the build's packed assets
    std::string dataDir;    // sample master data; empty: the stand-in's default
    std::string logFile;    // engine log lines; empty: stderr
    double seconds = -1.0;  // run length in game seconds; < 0: until the script ends
    bool fast = false;
    bool checkDatabase = false;  // at the end: integrity_check of the keyed database
    bool standIn = true;
    int port = 0;  // stand-in port; 0: any free port
    std::string language;  // device language code ("ja", "zh", ...); empty: the engine's default
    std::vector<std::pair<std::string, standin::FailMode>> failures;
};

// Parses argv[1..]. False with `error` set on a bad or unknown argument; `help` set for -h.
bool parseOptions(int argc, const char* const* argv, HostOptions& out, std::string& error, bool& help);

const char* usageText();

}  // namespace host
