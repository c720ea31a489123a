#pragma once
// Memory read-outs of the running program, in bytes. The desktop stand-in reads the C heap
// (there is no separate managed heap here, so the "mono" figures report the same heap).
#include <cstdint>
#include <optional>

namespace engine {

struct MemoryFigures {
    std::uint64_t monoHeapSize = 0;
    std::uint64_t monoUsedSize = 0;
    std::uint64_t totalAllocated = 0;
    std::uint64_t totalReserved = 0;
    std::uint64_t totalUnusedReserved = 0;
    std::uint64_t usedHeapSize = 0;
};

class Profiler {
public:
    static MemoryFigures Memory();
    // Fixed figures for tests; nullopt returns to the real read-outs.
    static void SetFiguresForTests(std::optional<MemoryFigures> figures);
};

}  // namespace engine
