#include "engine/core/random.h"

#include <chrono>

namespace engine {
namespace {
struct State {
    std::uint32_t x, y, z, w;
};

State Seeded(std::uint32_t seed) {
    // Spread the seed over the four words (as a linear congruential sequence) so nearby seeds differ.
    State s;
    s.x = seed;
    s.y = s.x * 1812433253u + 1;
    s.z = s.y * 1812433253u + 1;
    s.w = s.z * 1812433253u + 1;
    if ((s.x | s.y | s.z | s.w) == 0) s.w = 1;
    return s;
}

State& S() {
    static State s = Seeded(static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return s;
}
}  // namespace

void Random::InitState(std::uint32_t seed) { S() = Seeded(seed); }

std::uint32_t Random::NextUInt() {
    State& s = S();
    std::uint32_t t = s.x ^ (s.x << 11);
    s.x = s.y;
    s.y = s.z;
    s.z = s.w;
    s.w = s.w ^ (s.w >> 19) ^ t ^ (t >> 8);
    return s.w;
}

int Random::Range(int min, int max) {
    if (min == max) return min;
    std::int64_t lo = min, hi = max;
    std::uint64_t span = static_cast<std::uint64_t>(lo < hi ? hi - lo : lo - hi);
    std::uint64_t r = NextUInt() % span;
    return lo < hi ? static_cast<int>(lo + static_cast<std::int64_t>(r))
                   : static_cast<int>(lo - static_cast<std::int64_t>(r));
}

float Random::value() { return static_cast<float>(NextUInt() & 0x7FFFFF) / static_cast<float>(0x7FFFFF); }

float Random::Range(float min, float max) { return min + (max - min) * value(); }

}  // namespace engine
