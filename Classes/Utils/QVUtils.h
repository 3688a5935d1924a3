#pragma once

#include <string>

// The game's toolbox of static operations.
namespace QVUtils {

class TimeUtil {
public:
    // Seconds of the server clock minus the device clock; written only by the common service.
    static long _diffTimeFromServer;

    // The game clock: device clock plus _diffTimeFromServer.
    static long getNow();
};

class Util {
public:
    // Random version-4 UUID, 36-character lower-case text.
    static std::string createUUID();
};

}  // namespace QVUtils
