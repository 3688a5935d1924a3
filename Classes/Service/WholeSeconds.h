#pragma once

namespace servicetime {

// Truncates toward zero into the 32-bit range of the stored stamps; NaN gives 0.
inline long wholeSeconds(double seconds) {
    if (!(seconds == seconds)) return 0;
    if (seconds >= 2147483647.0) return 2147483647L;
    if (seconds <= -2147483648.0) return -2147483648L;
    return static_cast<long>(seconds);
}

}  // namespace servicetime
