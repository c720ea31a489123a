#include "platform/jpeg_block_kernels.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#define HALL_JPEG_AVX2 1
#include <immintrin.h>
#endif

namespace hall::jpeg_kernels {
namespace {

static_assert(sizeof(engine::Color) == 4 * sizeof(float), "pixels are read as four packed floats");

// Adding and removing 1.5 * 2^23 rounds to an integer in the default rounding mode (ties to even)
// for |v| < 2^22, which the clamp guarantees.
constexpr float kRoundMagic = 12582912.0f;
constexpr float kLimit = static_cast<float>(kCoefficientLimit);

constexpr float kC4 = 0.707106781f;
constexpr float kC6 = 0.382683433f;
constexpr float kC2mC6 = 0.541196100f;
constexpr float kC2pC6 = 1.306562965f;

// Out-of-range channels would blow the coefficients up past the code tables; the comparison
// order sends NaN to 0.
inline float Channel255(float v) { return std::min(1.0f, std::max(0.0f, v)) * 255.0f; }

// One AAN pass over the 8 lines of a block: `step` is the distance between the samples of a
// line, `next` the distance between lines.
template <int step, int next>
inline void AanPass(float* data) {
    for (int line = 0; line < 8; ++line) {
        float* d = data + line * next;
        const float tmp0 = d[0] + d[7 * step];
        const float tmp7 = d[0] - d[7 * step];
        const float tmp1 = d[1 * step] + d[6 * step];
        const float tmp6 = d[1 * step] - d[6 * step];
        const float tmp2 = d[2 * step] + d[5 * step];
        const float tmp5 = d[2 * step] - d[5 * step];
        const float tmp3 = d[3 * step] + d[4 * step];
        const float tmp4 = d[3 * step] - d[4 * step];

        // Even part.
        float tmp10 = tmp0 + tmp3;
        const float tmp13 = tmp0 - tmp3;
        float tmp11 = tmp1 + tmp2;
        float tmp12 = tmp1 - tmp2;
        d[0] = tmp10 + tmp11;
        d[4 * step] = tmp10 - tmp11;
        const float z1 = (tmp12 + tmp13) * kC4;
        d[2 * step] = tmp13 + z1;
        d[6 * step] = tmp13 - z1;

        // Odd part.
        tmp10 = tmp4 + tmp5;
        tmp11 = tmp5 + tmp6;
        tmp12 = tmp6 + tmp7;
        const float z5 = (tmp10 - tmp12) * kC6;
        const float z2 = kC2mC6 * tmp10 + z5;
        const float z4 = kC2pC6 * tmp12 + z5;
        const float z3 = tmp11 * kC4;
        const float z11 = tmp7 + z3;
        const float z13 = tmp7 - z3;
        d[5 * step] = z13 + z2;
        d[3 * step] = z13 - z2;
        d[1 * step] = z11 + z4;
        d[7 * step] = z11 - z4;
    }
}

#if defined(__SSE2__)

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

void ConvertBlockSse(const engine::Color* const rows[8], const int cols[8], Block& Y, Block& U, Block& V) {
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
            _mm_storeu_ps(Y.data() + pos,
                          _mm_sub_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(yr, r), _mm_mul_ps(yg, g)), _mm_mul_ps(yb, b)),
                                     offset));
            _mm_storeu_ps(U.data() + pos,
                          _mm_add_ps(_mm_sub_ps(_mm_mul_ps(ur, r), _mm_mul_ps(ug, g)), _mm_mul_ps(ub, b)));
            _mm_storeu_ps(V.data() + pos,
                          _mm_sub_ps(_mm_sub_ps(_mm_mul_ps(vr, r), _mm_mul_ps(vg, g)), _mm_mul_ps(vb, b)));
        }
    }
}

void ForwardDctQuantizeSse(Block& data, const Block& divisors, int out[64]) {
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
    for (int half = 0; half < 8; half += 4) {
        __m128 v[8];
        for (int k = 0; k < 8; ++k) v[k] = _mm_loadu_ps(d + 8 * k + half);
        AanPassVector(v);
        for (int k = 0; k < 8; ++k) {
            _mm_storeu_ps(d + 8 * k + half, v[k]);
            // max(v, lo) gives its second operand for NaN.
            __m128 q = _mm_min_ps(_mm_max_ps(_mm_mul_ps(v[k], _mm_loadu_ps(divisors.data() + 8 * k + half)), lo), hi);
            q = _mm_sub_ps(_mm_add_ps(q, magic), magic);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8 * k + half), _mm_cvttps_epi32(q));
        }
    }
}

#endif  // __SSE2__

#if defined(HALL_JPEG_AVX2)

// Eight lanes: the same float operations, in the same order, as the four-lane forms, so the
// bits match the reference. Compiled for AVX2 only (no FMA: a fused multiply-add would round
// differently) and chosen at run time.
#define HALL_AVX2 __attribute__((target("avx2")))

HALL_AVX2 inline void AanPass8(__m256 v[8]) {
    const __m256 c4 = _mm256_set1_ps(kC4), c6 = _mm256_set1_ps(kC6);
    const __m256 c2m6 = _mm256_set1_ps(kC2mC6), c2p6 = _mm256_set1_ps(kC2pC6);
    const __m256 tmp0 = _mm256_add_ps(v[0], v[7]);
    const __m256 tmp7 = _mm256_sub_ps(v[0], v[7]);
    const __m256 tmp1 = _mm256_add_ps(v[1], v[6]);
    const __m256 tmp6 = _mm256_sub_ps(v[1], v[6]);
    const __m256 tmp2 = _mm256_add_ps(v[2], v[5]);
    const __m256 tmp5 = _mm256_sub_ps(v[2], v[5]);
    const __m256 tmp3 = _mm256_add_ps(v[3], v[4]);
    const __m256 tmp4 = _mm256_sub_ps(v[3], v[4]);

    __m256 tmp10 = _mm256_add_ps(tmp0, tmp3);
    const __m256 tmp13 = _mm256_sub_ps(tmp0, tmp3);
    __m256 tmp11 = _mm256_add_ps(tmp1, tmp2);
    __m256 tmp12 = _mm256_sub_ps(tmp1, tmp2);
    v[0] = _mm256_add_ps(tmp10, tmp11);
    v[4] = _mm256_sub_ps(tmp10, tmp11);
    const __m256 z1 = _mm256_mul_ps(_mm256_add_ps(tmp12, tmp13), c4);
    v[2] = _mm256_add_ps(tmp13, z1);
    v[6] = _mm256_sub_ps(tmp13, z1);

    tmp10 = _mm256_add_ps(tmp4, tmp5);
    tmp11 = _mm256_add_ps(tmp5, tmp6);
    tmp12 = _mm256_add_ps(tmp6, tmp7);
    const __m256 z5 = _mm256_mul_ps(_mm256_sub_ps(tmp10, tmp12), c6);
    const __m256 z2 = _mm256_add_ps(_mm256_mul_ps(c2m6, tmp10), z5);
    const __m256 z4 = _mm256_add_ps(_mm256_mul_ps(c2p6, tmp12), z5);
    const __m256 z3 = _mm256_mul_ps(tmp11, c4);
    const __m256 z11 = _mm256_add_ps(tmp7, z3);
    const __m256 z13 = _mm256_sub_ps(tmp7, z3);
    v[5] = _mm256_add_ps(z13, z2);
    v[3] = _mm256_sub_ps(z13, z2);
    v[1] = _mm256_add_ps(z11, z4);
    v[7] = _mm256_sub_ps(z11, z4);
}

HALL_AVX2 inline void Transpose8(__m256 v[8]) {
    const __m256 t0 = _mm256_unpacklo_ps(v[0], v[1]), t1 = _mm256_unpackhi_ps(v[0], v[1]);
    const __m256 t2 = _mm256_unpacklo_ps(v[2], v[3]), t3 = _mm256_unpackhi_ps(v[2], v[3]);
    const __m256 t4 = _mm256_unpacklo_ps(v[4], v[5]), t5 = _mm256_unpackhi_ps(v[4], v[5]);
    const __m256 t6 = _mm256_unpacklo_ps(v[6], v[7]), t7 = _mm256_unpackhi_ps(v[6], v[7]);
    const __m256 s0 = _mm256_shuffle_ps(t0, t2, 0x44), s1 = _mm256_shuffle_ps(t0, t2, 0xEE);
    const __m256 s2 = _mm256_shuffle_ps(t1, t3, 0x44), s3 = _mm256_shuffle_ps(t1, t3, 0xEE);
    const __m256 s4 = _mm256_shuffle_ps(t4, t6, 0x44), s5 = _mm256_shuffle_ps(t4, t6, 0xEE);
    const __m256 s6 = _mm256_shuffle_ps(t5, t7, 0x44), s7 = _mm256_shuffle_ps(t5, t7, 0xEE);
    v[0] = _mm256_permute2f128_ps(s0, s4, 0x20);
    v[1] = _mm256_permute2f128_ps(s1, s5, 0x20);
    v[2] = _mm256_permute2f128_ps(s2, s6, 0x20);
    v[3] = _mm256_permute2f128_ps(s3, s7, 0x20);
    v[4] = _mm256_permute2f128_ps(s0, s4, 0x31);
    v[5] = _mm256_permute2f128_ps(s1, s5, 0x31);
    v[6] = _mm256_permute2f128_ps(s2, s6, 0x31);
    v[7] = _mm256_permute2f128_ps(s3, s7, 0x31);
}

HALL_AVX2 void ForwardDctQuantizeAvx2(Block& data, const Block& divisors, int out[64]) {
    float* d = data.data();
    __m256 v[8];
    for (int k = 0; k < 8; ++k) v[k] = _mm256_loadu_ps(d + 8 * k);
    // Rows: turned so that each vector holds one sample position of all eight rows.
    Transpose8(v);
    AanPass8(v);
    Transpose8(v);
    // Columns: each vector already holds one row, i.e. one sample position of every column.
    AanPass8(v);
    const __m256 lo = _mm256_set1_ps(-kLimit), hi = _mm256_set1_ps(kLimit), magic = _mm256_set1_ps(kRoundMagic);
    for (int k = 0; k < 8; ++k) {
        _mm256_storeu_ps(d + 8 * k, v[k]);
        // max(v, lo) gives its second operand for NaN.
        __m256 q = _mm256_min_ps(_mm256_max_ps(_mm256_mul_ps(v[k], _mm256_loadu_ps(divisors.data() + 8 * k)), lo), hi);
        q = _mm256_sub_ps(_mm256_add_ps(q, magic), magic);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 8 * k), _mm256_cvttps_epi32(q));
    }
}

HALL_AVX2 void ConvertBlockAvx2(const engine::Color* const rows[8], const int cols[8], Block& Y, Block& U, Block& V) {
    const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1.0f), s255 = _mm256_set1_ps(255.0f);
    const __m256 yr = _mm256_set1_ps(0.29900f), yg = _mm256_set1_ps(0.58700f), yb = _mm256_set1_ps(0.11400f);
    const __m256 ur = _mm256_set1_ps(-0.16874f), ug = _mm256_set1_ps(0.33126f), ub = _mm256_set1_ps(0.50000f);
    const __m256 vr = _mm256_set1_ps(0.50000f), vg = _mm256_set1_ps(0.41869f), vb = _mm256_set1_ps(0.08131f);
    const __m256 offset = _mm256_set1_ps(128.0f);
    for (int y = 0; y < 8; ++y) {
        const float* row = reinterpret_cast<const float*>(rows[y]);
        // Pixels k and k + 4 share a 256-bit register, so one 4 x 4 turn per lane half
        // gives the eight red, green and blue values in order.
        __m256 p0 = _mm256_set_m128(_mm_loadu_ps(row + 4 * cols[4]), _mm_loadu_ps(row + 4 * cols[0]));
        __m256 p1 = _mm256_set_m128(_mm_loadu_ps(row + 4 * cols[5]), _mm_loadu_ps(row + 4 * cols[1]));
        __m256 p2 = _mm256_set_m128(_mm_loadu_ps(row + 4 * cols[6]), _mm_loadu_ps(row + 4 * cols[2]));
        __m256 p3 = _mm256_set_m128(_mm_loadu_ps(row + 4 * cols[7]), _mm_loadu_ps(row + 4 * cols[3]));
        const __m256 t0 = _mm256_unpacklo_ps(p0, p1), t1 = _mm256_unpackhi_ps(p0, p1);
        const __m256 t2 = _mm256_unpacklo_ps(p2, p3), t3 = _mm256_unpackhi_ps(p2, p3);
        __m256 r = _mm256_shuffle_ps(t0, t2, 0x44);
        __m256 g = _mm256_shuffle_ps(t0, t2, 0xEE);
        __m256 b = _mm256_shuffle_ps(t1, t3, 0x44);
        r = _mm256_mul_ps(_mm256_min_ps(_mm256_max_ps(r, zero), one), s255);
        g = _mm256_mul_ps(_mm256_min_ps(_mm256_max_ps(g, zero), one), s255);
        b = _mm256_mul_ps(_mm256_min_ps(_mm256_max_ps(b, zero), one), s255);
        const int pos = y * 8;
        _mm256_storeu_ps(Y.data() + pos,
                         _mm256_sub_ps(_mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(yr, r), _mm256_mul_ps(yg, g)),
                                                     _mm256_mul_ps(yb, b)),
                                       offset));
        _mm256_storeu_ps(U.data() + pos,
                         _mm256_add_ps(_mm256_sub_ps(_mm256_mul_ps(ur, r), _mm256_mul_ps(ug, g)), _mm256_mul_ps(ub, b)));
        _mm256_storeu_ps(V.data() + pos,
                         _mm256_sub_ps(_mm256_sub_ps(_mm256_mul_ps(vr, r), _mm256_mul_ps(vg, g)), _mm256_mul_ps(vb, b)));
    }
}

HALL_AVX2 std::uint64_t ZigZagReorderAvx2(const int natural[64], int zigzag[64]);

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif  // HALL_JPEG_AVX2

}  // namespace

const std::array<int, 64> kNaturalOfZigZag = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

std::uint64_t ZigZagReorderReference(const int natural[64], int zigzag[64]) {
    std::uint64_t nonZero = 0;
    for (int z = 0; z < 64; ++z) {
        const int v = natural[kNaturalOfZigZag[z]];
        zigzag[z] = v;
        nonZero |= static_cast<std::uint64_t>(v != 0) << z;
    }
    return nonZero;
}

#if defined(HALL_JPEG_AVX2)
namespace {
HALL_AVX2 std::uint64_t ZigZagReorderAvx2(const int natural[64], int zigzag[64]) {
    std::uint64_t zeros = 0;
    const __m256i zero = _mm256_setzero_si256();
    for (int k = 0; k < 8; ++k) {
        const __m256i index = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kNaturalOfZigZag.data() + 8 * k));
        const __m256i v = _mm256_i32gather_epi32(natural, index, 4);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(zigzag + 8 * k), v);
        const auto bits = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(v, zero))));
        zeros |= static_cast<std::uint64_t>(bits) << (8 * k);
    }
    return ~zeros;
}
}  // namespace
#endif

#if defined(HALL_JPEG_AVX2)
namespace {
// Sixteen outputs at a time: two two-source permutes cover the 64 inputs, a blend picks the half.
__attribute__((target("avx512f"))) std::uint64_t ZigZagReorderAvx512(const int natural[64], int zigzag[64]) {
    const __m512i n0 = _mm512_loadu_si512(natural), n1 = _mm512_loadu_si512(natural + 16);
    const __m512i n2 = _mm512_loadu_si512(natural + 32), n3 = _mm512_loadu_si512(natural + 48);
    const __m512i upperHalf = _mm512_set1_epi32(32);
    std::uint64_t nonZero = 0;
    for (int k = 0; k < 4; ++k) {
        const __m512i index = _mm512_loadu_si512(kNaturalOfZigZag.data() + 16 * k);
        const __m512i low = _mm512_permutex2var_epi32(n0, index, n1);   // index bits above 31 ignored
        const __m512i high = _mm512_permutex2var_epi32(n2, index, n3);
        const __m512i v = _mm512_mask_blend_epi32(_mm512_cmpge_epi32_mask(index, upperHalf), low, high);
        _mm512_storeu_si512(zigzag + 16 * k, v);
        nonZero |= static_cast<std::uint64_t>(_mm512_test_epi32_mask(v, v)) << (16 * k);
    }
    return nonZero;
}

bool HasAvx512() {
    static const bool has = __builtin_cpu_supports("avx512f");
    return has;
}
}  // namespace
#endif

std::uint64_t ZigZagReorder(const int natural[64], int zigzag[64]) {
#if defined(HALL_JPEG_AVX2)
    if (HasAvx512()) return ZigZagReorderAvx512(natural, zigzag);
    if (HasAvx2()) return ZigZagReorderAvx2(natural, zigzag);
#endif
    return ZigZagReorderReference(natural, zigzag);
}

void ConvertBlockReference(const engine::Color* const rows[8], const int cols[8], Block& Y, Block& U, Block& V) {
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const engine::Color& p = rows[y][cols[x]];
            const float R = Channel255(p.r);
            const float G = Channel255(p.g);
            const float B = Channel255(p.b);
            const int pos = y * 8 + x;
            Y[pos] = 0.29900f * R + 0.58700f * G + 0.11400f * B - 128.0f;
            U[pos] = -0.16874f * R - 0.33126f * G + 0.50000f * B;
            V[pos] = 0.50000f * R - 0.41869f * G - 0.08131f * B;
        }
    }
}

void ForwardDctQuantizeReference(Block& data, const Block& divisors, int out[64]) {
    AanPass<1, 8>(data.data());
    AanPass<8, 1>(data.data());
    for (int i = 0; i < 64; ++i) {
        const float v = std::min(kLimit, std::max(-kLimit, data[i] * divisors[i]));
        out[i] = static_cast<int>((v + kRoundMagic) - kRoundMagic);
    }
}

#if defined(__SSE2__)
void ConvertBlock(const engine::Color* const rows[8], const int cols[8], Block& Y, Block& U, Block& V) {
#if defined(HALL_JPEG_AVX2)
    if (HasAvx2()) return ConvertBlockAvx2(rows, cols, Y, U, V);
#endif
    ConvertBlockSse(rows, cols, Y, U, V);
}
void ForwardDctQuantize(Block& data, const Block& divisors, int out[64]) {
#if defined(HALL_JPEG_AVX2)
    if (HasAvx2()) return ForwardDctQuantizeAvx2(data, divisors, out);
#endif
    ForwardDctQuantizeSse(data, divisors, out);
}
#else
void ConvertBlock(const engine::Color* const rows[8], const int cols[8], Block& Y, Block& U, Block& V) {
    ConvertBlockReference(rows, cols, Y, U, V);
}
void ForwardDctQuantize(Block& data, const Block& divisors, int out[64]) {
    ForwardDctQuantizeReference(data, divisors, out);
}
#endif

}  // namespace hall::jpeg_kernels
