#pragma once
// The engine's seeded random source (xorshift128): one process-wide sequence.
#include <cstdint>

namespace engine {

class Random {
public:
    static void InitState(std::uint32_t seed);
    // [min, max) for integers (min when equal); with max < min the range is (max, min].
    static int Range(int min, int max);
    // [min, max] for floats.
    static float Range(float min, float max);
    // [0, 1].
    static float value();
    static std::uint32_t NextUInt();
};

}  // namespace engine
