#pragma once
// Frame clocks. The player advances them once per frame; realtime comes from a clock tests can replace.
#include <functional>

namespace engine {

class Time {
public:
    // Scaled time of this frame (the fixed-step time inside FixedUpdate).
    static float time() { return static_cast<float>(timeAsDouble()); }
    static double timeAsDouble();
    static float deltaTime();
    static float unscaledTime() { return static_cast<float>(s_.unscaledTime); }
    static double unscaledTimeAsDouble() { return s_.unscaledTime; }
    static float unscaledDeltaTime() { return s_.unscaledDeltaTime; }
    static float fixedTime() { return static_cast<float>(s_.fixedTime); }
    static double fixedTimeAsDouble() { return s_.fixedTime; }
    static float fixedDeltaTime() { return s_.fixedDeltaTime; }
    static void set_fixedDeltaTime(float v);
    static float timeScale() { return s_.timeScale; }
    static void set_timeScale(float v);
    static int frameCount() { return s_.frameCount; }
    static bool inFixedTimeStep() { return s_.inFixedStep; }
    // Seconds since start-up from the realtime clock, independent of frames.
    static float realtimeSinceStartup() { return static_cast<float>(realtimeSinceStartupAsDouble()); }
    static double realtimeSinceStartupAsDouble();

    // Replaces the realtime clock (seconds); an empty function restores the steady clock.
    static void SetRealtimeClock(std::function<double()> clock);
    static void ResetForTests();

private:
    friend class Player;
    struct State {
        double time = 0, unscaledTime = 0, fixedTime = 0;
        float deltaTime = 0, unscaledDeltaTime = 0;
        float fixedDeltaTime = 0.02f;
        float timeScale = 1.0f;
        int frameCount = 0;
        bool inFixedStep = false;
    };
    static State s_;
    static void BeginFrame(float unscaledDelta);
};

}  // namespace engine
