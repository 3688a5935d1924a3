// Time-service reply bodies, deciphered with the test key of tests/data/servertime.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzSupport.h"
#include "Utils/QVServerTimeUtil.h"

namespace {
// tests/data/servertime/key.hex and iv.hex (test keys, not the build's)
const char* const kKeyHex = GORBLE_FUZZ_TIME_KEY;
const char* const kIvHex = GORBLE_FUZZ_TIME_IV;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    double seconds = 0;
    if (!QVServerTimeUtil::decodeServerTime(reinterpret_cast<const char*>(data), size, kKeyHex, kIvHex,
                                            seconds))
        return 0;
    if (!std::isfinite(seconds)) std::abort();
    long difference = 0;
    QVServerTimeUtil::differenceFrom(seconds, 1480554000L, difference);
    return 0;
}
