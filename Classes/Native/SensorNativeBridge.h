#pragma once

namespace NativeExt {

// The accelerometer on the Java side.
class SensorNativeBridge {
public:
    SensorNativeBridge() = delete;

    static void startSensor();
    // The sideways reading; 0 when the Java side cannot answer.
    static float getAccelerometerParameter();
};

}  // namespace NativeExt
