/*
 * Keeps the scaled, unscaled and fixed clocks in one shared state that BeginFrame advances, while
 * realtime is read on demand from a replaceable clock.
 */
#include "engine/core/time.h"

#include <chrono>

namespace engine {
namespace {
using Clock = std::chrono::steady_clock;
Clock::time_point g_start = Clock::now();
std::function<double()> g_clock;
}  // namespace

Time::State Time::s_;

double Time::timeAsDouble() { return s_.inFixedStep ? s_.fixedTime : s_.time; }
float Time::deltaTime() { return s_.inFixedStep ? s_.fixedDeltaTime : s_.deltaTime; }

void Time::set_fixedDeltaTime(float v) {
    // Steps of 0.0001 or less, and NaN, are ignored and the earlier step stays.
    if (v > 0.0001f) s_.fixedDeltaTime = v;
}

void Time::set_timeScale(float v) { s_.timeScale = v < 0 ? 0 : v; }

double Time::realtimeSinceStartupAsDouble() {
    if (g_clock) return g_clock();
    return std::chrono::duration<double>(Clock::now() - g_start).count();
}

void Time::SetRealtimeClock(std::function<double()> clock) { g_clock = std::move(clock); }

void Time::ResetForTests() {
    s_ = State{};
    g_clock = nullptr;
    g_start = Clock::now();
}

void Time::BeginFrame(float unscaledDelta) {
    if (!(unscaledDelta >= 0)) unscaledDelta = 0;  // negative or NaN
    s_.frameCount++;
    s_.unscaledDeltaTime = unscaledDelta;
    s_.unscaledTime += unscaledDelta;
    // With a delta of 0.02 and a scale of 0.5, scaled time gains 0.01 and unscaled time 0.02.
    s_.deltaTime = unscaledDelta * s_.timeScale;
    s_.time += s_.deltaTime;
}

}  // namespace engine
