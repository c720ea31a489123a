// Eight- and sixteen-lane forms of the JPEG block kernels, compiled per function for AVX2 and
// for AVX-512 (the same code with 32 vector registers, so nothing spills) and chosen at run time.
#include "platform/jpeg_kernels_impl.h"

#if defined(HALL_JPEG_WIDE_KERNELS)
#include <immintrin.h>

#include "platform/jpeg_kernels_common.h"

namespace hall::jpeg_kernels {

namespace avx2 {
#define HALL_WIDE __attribute__((target("avx2")))
#include "platform/jpeg_kernels_wide.inc"
std::uint64_t ZigZagReorder(const int natural[64], int zigzag[64]) { return ZigZagReorderGather(natural, zigzag); }
#undef HALL_WIDE
}  // namespace avx2

namespace avx512 {
#define HALL_WIDE __attribute__((target("avx2,avx512f,avx512vl")))
#include "platform/jpeg_kernels_wide.inc"
#undef HALL_WIDE

// Sixteen outputs at a time: two two-source permutes cover the 64 inputs, a blend picks the half.
__attribute__((target("avx512f"))) std::uint64_t ZigZagReorder(const int natural[64], int zigzag[64]) {
    const __m512i n0 = _mm512_loadu_si512(natural), n1 = _mm512_loadu_si512(natural + 16);
    const __m512i n2 = _mm512_loadu_si512(natural + 32), n3 = _mm512_loadu_si512(natural + 48);
    const __m512i upperHalf = _mm512_set1_epi32(32);
    std::uint64_t nonZero = 0;
    for (int k = 0; k < 4; ++k) {
        const __m512i index = _mm512_loadu_si512(kNaturalOfZigZag.data() + 16 * k);
        const __m512i low = _mm512_permutex2var_epi32(n0, index, n1);  // index bits above 31 ignored
        const __m512i high = _mm512_permutex2var_epi32(n2, index, n3);
        const __m512i v = _mm512_mask_blend_epi32(_mm512_cmpge_epi32_mask(index, upperHalf), low, high);
        _mm512_storeu_si512(zigzag + 16 * k, v);
        nonZero |= static_cast<std::uint64_t>(_mm512_test_epi32_mask(v, v)) << (16 * k);
    }
    return nonZero;
}

}  // namespace avx512

}  // namespace hall::jpeg_kernels
#endif  // HALL_JPEG_WIDE_KERNELS
