// Four-lane forms of the JPEG block kernels (every x86-64 CPU has SSE2).
#include "platform/jpeg_kernels_impl.h"

#if defined(__SSE2__)
#include <emmintrin.h>

#include "platform/jpeg_kernels_common.h"

namespace hall::jpeg_kernels::sse2 {
namespace {
using namespace detail;

// The same pass on four lines at once: v[k] holds sample k of four lines.
inline void AanPassVector(__m128 v[8]) {
    const __m128 c4 = _mm_set1_ps(kC4), c6 = _mm_set1_ps(kC6);
    const __m128 c2m6 = _mm_set1_ps(kC2mC6), c2p6 = _mm_set1_ps(kC2pC6);
    const __m128 tmp0 = _mm_add_ps(v[0], v[7]);
    const __m128 tmp7 = _mm_sub_ps(v[0], v[7]);
    const __m128 tmp1 = _mm_add_ps(v[1], v[6]);
    const __m128 tmp6 = _mm_sub_ps(v[1], v[6]);
    const __m128 tmp2 = _mm_add_ps(v[2], v[5]);
    const __m128 tmp5 = _mm_sub_ps(v[2], v[5]);
    const __m128 tmp3 = _mm_add_ps(v[3], v[4]);
    const __m128 tmp4 = _mm_sub_ps(v[3], v[4]);

    __m128 tmp10 = _mm_add_ps(tmp0, tmp3);
    const __m128 tmp13 = _mm_sub_ps(tmp0, tmp3);
    __m128 tmp11 = _mm_add_ps(tmp1, tmp2);
    __m128 tmp12 = _mm_sub_ps(tmp1, tmp2);
    v[0] = _mm_add_ps(tmp10, tmp11);
    v[4] = _mm_sub_ps(tmp10, tmp11);
    const __m128 z1 = _mm_mul_ps(_mm_add_ps(tmp12, tmp13), c4);
    v[2] = _mm_add_ps(tmp13, z1);
    v[6] = _mm_sub_ps(tmp13, z1);

    tmp10 = _mm_add_ps(tmp4, tmp5);
    tmp11 = _mm_add_ps(tmp5, tmp6);
    tmp12 = _mm_add_ps(tmp6, tmp7);
    const __m128 z5 = _mm_mul_ps(_mm_sub_ps(tmp10, tmp12), c6);
    const __m128 z2 = _mm_add_ps(_mm_mul_ps(c2m6, tmp10), z5);
    const __m128 z4 = _mm_add_ps(_mm_mul_ps(c2p6, tmp12), z5);
    const __m128 z3 = _mm_mul_ps(tmp11, c4);
    const __m128 z11 = _mm_add_ps(tmp7, z3);
    const __m128 z13 = _mm_sub_ps(tmp7, z3);
    v[5] = _mm_add_ps(z13, z2);
    v[3] = _mm_sub_ps(z13, z2);
    v[1] = _mm_add_ps(z11, z4);
    v[7] = _mm_sub_ps(z11, z4);
}

}  // namespace

void ConvertBlock(const engine::Color* const rows[8], const int cols[8], Block& Y, Block& U, Block& V) {
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f), s255 = _mm_set1_ps(255.0f);
    const __m128 yr = _mm_set1_ps(0.29900f), yg = _mm_set1_ps(0.58700f), yb = _mm_set1_ps(0.11400f);
    const __m128 ur = _mm_set1_ps(-0.16874f), ug = _mm_set1_ps(0.33126f), ub = _mm_set1_ps(0.50000f);
    const __m128 vr = _mm_set1_ps(0.50000f), vg = _mm_set1_ps(0.41869f), vb = _mm_set1_ps(0.08131f);
    const __m128 offset = _mm_set1_ps(128.0f);
    for (int y = 0; y < 8; ++y) {
        const float* row = reinterpret_cast<const float*>(rows[y]);
        for (int half = 0; half < 2; ++half) {
            const int* c = cols + half * 4;
            __m128 r = _mm_loadu_ps(row + 4 * c[0]);
            __m128 g = _mm_loadu_ps(row + 4 * c[1]);
            __m128 b = _mm_loadu_ps(row + 4 * c[2]);
            __m128 a = _mm_loadu_ps(row + 4 * c[3]);
            _MM_TRANSPOSE4_PS(r, g, b, a);
            // max(v, 0) gives its second operand, 0, for NaN.
            r = _mm_mul_ps(_mm_min_ps(_mm_max_ps(r, zero), one), s255);
            g = _mm_mul_ps(_mm_min_ps(_mm_max_ps(g, zero), one), s255);
            b = _mm_mul_ps(_mm_min_ps(_mm_max_ps(b, zero), one), s255);
            const int pos = y * 8 + half * 4;
            _mm_storeu_ps(
                Y.data() + pos,
                _mm_sub_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(yr, r), _mm_mul_ps(yg, g)), _mm_mul_ps(yb, b)), offset));
            _mm_storeu_ps(U.data() + pos,
                          _mm_add_ps(_mm_sub_ps(_mm_mul_ps(ur, r), _mm_mul_ps(ug, g)), _mm_mul_ps(ub, b)));
            _mm_storeu_ps(V.data() + pos,
                          _mm_sub_ps(_mm_sub_ps(_mm_mul_ps(vr, r), _mm_mul_ps(vg, g)), _mm_mul_ps(vb, b)));
        }
    }
}

std::uint64_t ForwardDctQuantize(Block& data, const Block& divisors, int out[64]) {
    float* d = data.data();
    // Rows, four at a time: turned so that each vector holds one sample position of four rows.
    for (int rb = 0; rb < 64; rb += 32) {
        __m128 v[8];
        for (int k = 0; k < 4; ++k) {
            v[k] = _mm_loadu_ps(d + rb + 8 * k);
            v[k + 4] = _mm_loadu_ps(d + rb + 8 * k + 4);
        }
        _MM_TRANSPOSE4_PS(v[0], v[1], v[2], v[3]);
        _MM_TRANSPOSE4_PS(v[4], v[5], v[6], v[7]);
        AanPassVector(v);
        _MM_TRANSPOSE4_PS(v[0], v[1], v[2], v[3]);
        _MM_TRANSPOSE4_PS(v[4], v[5], v[6], v[7]);
        for (int k = 0; k < 4; ++k) {
            _mm_storeu_ps(d + rb + 8 * k, v[k]);
            _mm_storeu_ps(d + rb + 8 * k + 4, v[k + 4]);
        }
    }
    // Columns, four at a time, then quantization.
    const __m128 lo = _mm_set1_ps(-kLimit), hi = _mm_set1_ps(kLimit), magic = _mm_set1_ps(kRoundMagic);
    const __m128i zero = _mm_setzero_si128();
    std::uint64_t zeros = 0;
    for (int half = 0; half < 8; half += 4) {
        __m128 v[8];
        for (int k = 0; k < 8; ++k) v[k] = _mm_loadu_ps(d + 8 * k + half);
        AanPassVector(v);
        for (int k = 0; k < 8; ++k) {
            _mm_storeu_ps(d + 8 * k + half, v[k]);
            // max(v, lo) gives its second operand for NaN.
            __m128 q = _mm_min_ps(_mm_max_ps(_mm_mul_ps(v[k], _mm_loadu_ps(divisors.data() + 8 * k + half)), lo), hi);
            q = _mm_sub_ps(_mm_add_ps(q, magic), magic);
            const __m128i value = _mm_cvttps_epi32(q);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8 * k + half), value);
            const auto bits = static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(value, zero))));
            zeros |= static_cast<std::uint64_t>(bits) << (8 * k + half);
        }
    }
    return ~zeros;
}

}  // namespace hall::jpeg_kernels::sse2
#endif  // __SSE2__
