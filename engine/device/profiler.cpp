#include "engine/device/profiler.h"

#include <malloc.h>

#include <mutex>

namespace engine {
namespace {
std::mutex g_mutex;
std::optional<MemoryFigures> g_fixed;
}  // namespace

MemoryFigures Profiler::Memory() {
    {
        std::lock_guard lock(g_mutex);
        if (g_fixed) return *g_fixed;
    }
    const struct mallinfo2 info = mallinfo2();
    MemoryFigures f;
    f.totalReserved = info.arena + info.hblkhd;      // obtained from the system
    f.totalAllocated = info.uordblks + info.hblkhd;  // in use by allocations
    f.totalUnusedReserved = info.fordblks;           // obtained but free
    f.monoHeapSize = info.arena;
    f.monoUsedSize = info.uordblks;
    f.usedHeapSize = f.totalAllocated;
    return f;
}

void Profiler::SetFiguresForTests(std::optional<MemoryFigures> figures) {
    std::lock_guard lock(g_mutex);
    g_fixed = figures;
}

}  // namespace engine
