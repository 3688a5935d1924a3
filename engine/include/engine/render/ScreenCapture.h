#pragma once

#include <functional>
#include <string>

namespace engine {

// Draws the running scene as it stands now into `filename` (a relative name goes into the
// writable directory; ".png" writes PNG, any other extension JPEG) and reports
// (success, full path) through the main-thread queue, so at the next director tick at the
// earliest, never during the call. Fails without a running scene or when the file cannot be
// written; the callback may be empty. Main thread only.
void captureScreen(std::function<void(bool succeed, const std::string& outputFile)> afterCaptured,
                   const std::string& filename);

// While on, every capture fails (nothing is written) and reports so; for tests of failure paths.
void setScreenCaptureForcedFailure(bool fail);

}  // namespace engine
