#pragma once

#include <string>

#include "Native/NativeCallbacks.h"

namespace NativeExt {

// Upload of a local file to object storage by the Java side; the result code (0 success)
// comes back through cbAws on the main thread.
class AWSNativeBridge {
public:
    AWSNativeBridge() = delete;

    // Stored under keyPrefix + "/" + fileName; the long is not passed on.
    static void uploadToS3(const std::string& keyPrefix, const std::string& fileName,
                           const std::string& localPath, long unused = 0);
    // Kept; replaced before every upload.
    static void setAwsCallBack(NativeCodeCallback callback);
    static void cbAws(int result);

    // Empties every callback slot of this bridge (host shutdown, test isolation).
    static void clearCallbacks();

private:
    static NativeCodeCallback _awsCB;
};

}  // namespace NativeExt
