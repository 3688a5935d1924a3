#pragma once

#include <functional>
#include <string>

namespace NativeExt {

// A result code from the Java side (video-ad codes 100..106, upload results, review answers).
using NativeCodeCallback = std::function<void(int)>;
// A JSON text from the Java side, passed by value.
using NativeTextCallback = std::function<void(std::string)>;

}  // namespace NativeExt
