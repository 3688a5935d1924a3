/*
 * Passes uploads to Java and holds one callback for their results. The result carries only a code,
 * so when two uploads overlap, both results go to the callback set last.
 */
#include "Native/AWSNativeBridge.h"

#include "Native/JavaCall.h"

namespace NativeExt {

NativeCodeCallback AWSNativeBridge::_awsCB;

void AWSNativeBridge::uploadToS3(const std::string& keyPrefix, const std::string& fileName,
                                 const std::string& localPath, long) {
    detail::callVoid(JavaMethod::kUploadToS3, keyPrefix, fileName, localPath);
}

void AWSNativeBridge::setAwsCallBack(NativeCodeCallback callback) {
    _awsCB = std::move(callback);
}

void AWSNativeBridge::cbAws(int result) {
    detail::runKept(_awsCB, result);
}

void AWSNativeBridge::clearCallbacks() {
    _awsCB = nullptr;
}

}  // namespace NativeExt
