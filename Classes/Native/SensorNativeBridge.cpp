/*
 * Starts the Java accelerometer and reads it on request, narrowing the Java double to a float and
 * storing nothing.
 */
#include "Native/SensorNativeBridge.h"

#include "Native/JavaCall.h"

namespace NativeExt {

void SensorNativeBridge::startSensor() {
    detail::callVoid(JavaMethod::kStartAccelerometer);
}

float SensorNativeBridge::getAccelerometerParameter() {
    return static_cast<float>(detail::callDouble(JavaMethod::kGetAccelerometerParameter));
}

}  // namespace NativeExt
