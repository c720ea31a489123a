#pragma once
// Lane masks for the simplifier's four-wide loops.
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>

namespace Sindrel {

// Per bit pattern of four lanes: all ones in the lanes whose bit is set.
struct LaneMasks {
    alignas(16) std::uint32_t bits[16][4];
    constexpr LaneMasks() : bits{} {
        for (unsigned b = 0; b < 16; ++b)
            for (unsigned l = 0; l < 4; ++l) bits[b][l] = (b >> l) & 1u ? 0xffffffffu : 0u;
    }
};
inline constexpr LaneMasks kLaneMasks;

inline __m128 LaneMask(unsigned bits) {
    return _mm_castsi128_ps(_mm_load_si128(reinterpret_cast<const __m128i*>(kLaneMasks.bits[bits])));
}

// All ones in the first `count` lanes (four or more: all).
inline __m128 FirstLanes(std::size_t count) { return LaneMask(count >= 4 ? 15u : (1u << count) - 1u); }

}  // namespace Sindrel
#endif
