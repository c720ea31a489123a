#pragma once
// Drives the engine's main-thread queue from the test thread until a condition holds.
#include <chrono>
#include <thread>

#include "engine/core/main_thread.h"

namespace httpws_test {

template <class Pred>
bool PumpUntil(Pred done, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        engine::MainThread::Drain();
        if (done()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Keeps pumping for a while, for checks that nothing more arrives.
inline void PumpFor(std::chrono::milliseconds span) {
    PumpUntil([] { return false; }, span);
}

}  // namespace httpws_test
