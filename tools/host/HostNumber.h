#pragma once

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace host {

// The whole of `text` as a finite number; false (and `out` untouched) for anything else.
inline bool parseNumber(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(text.c_str(), &end);
    if (errno || *end || !std::isfinite(v)) return false;
    out = v;
    return true;
}

}  // namespace host
