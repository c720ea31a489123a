#pragma once
// Device vibration. The desktop has no motor; requests are only counted.
namespace engine {

class Handheld {
public:
    static void Vibrate();
    static int VibrationCount();
};

}  // namespace engine
