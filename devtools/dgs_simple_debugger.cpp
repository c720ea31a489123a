/*
 * Refreshes the overlay's frame rate and memory texts from Update. The rate is averaged over a
 * period of updateInterval and its text changes only when the period ends, while the memory texts
 * are rebuilt on every update.
 */
#include "devtools/dgs_simple_debugger.h"

#include <cstdio>

#include "engine/core/time.h"
#include "engine/device/profiler.h"

namespace hall {

engine::Ref<DGS_SimpleDebugger> DGS_SimpleDebugger::Instance;

void DGS_SimpleDebugger::Awake() { Instance = engine::Ref<DGS_SimpleDebugger>(this); }

// Without this, timeleft would start at 0 and the first counted frame would end the period at
// once.
void DGS_SimpleDebugger::Start() { timeleft = updateInterval; }

void DGS_SimpleDebugger::Update() {
    UpdateFrameRate();
    UpdateMemoryTexts();
}

void DGS_SimpleDebugger::UpdateFrameRate() {
    const float dt = engine::Time::deltaTime();
    // A paused frame (no scaled time) would add 0 / 0; it is left out of the period.
    if (!(dt > 0.0f)) return;
    timeleft -= dt;
    // deltaTime is scaled, so dividing timeScale by it gives the real rate: at scale 0.5, a dt of
    // 0.01 is a real 0.02 seconds, or 50 frames per second. The period itself still runs in scaled
    // time.
    accum += engine::Time::timeScale() / dt;
    frames += 1;
    if (timeleft <= 0.0f) {
        // This is the mean of the per-frame rates, not frames divided by elapsed time.
        fps = accum / frames;
        char text[48];
        std::snprintf(text, sizeof text, "FPS: %.2f", static_cast<double>(fps));
        FPSAAA = text;
        timeleft = updateInterval;
        accum = 0;
        frames = 0;
    }
}

void DGS_SimpleDebugger::UpdateMemoryTexts() {
    // Byte counts stay 64-bit so figures above 4 GB do not wrap; quotients truncate.
    const engine::MemoryFigures m = engine::Profiler::Memory();
    auto mega = [](std::uint64_t v) { return std::to_string(v / 1000000u); };
    auto kilo = [](std::uint64_t v) { return std::to_string(v / 1000u); };
    MonoUsedMemory = static_cast<std::uint32_t>(m.monoUsedSize / 1000000u);
    AllMemory = static_cast<std::uint32_t>(m.totalAllocated / 1000000u);
    sUserMemory = "MonoUsed:" + mega(m.monoUsedSize) + "M\n" + "AllMemory:" + mega(m.totalAllocated) + "M\n" +
                  "UnusedReserved:" + mega(m.totalUnusedReserved) + "M\n";
    sDetailUserMemory = "MonoHeap:" + kilo(m.monoHeapSize) + "k\n" + "MonoUsed:" + kilo(m.monoUsedSize) + "k\n" +
                        "Allocated:" + kilo(m.totalAllocated) + "k\n" + "Reserved:" + kilo(m.totalReserved) + "k\n" +
                        "UnusedReserved:" + kilo(m.totalUnusedReserved) + "k\n" + "UsedHeap:" + kilo(m.usedHeapSize) +
                        "k";
}

}  // namespace hall
