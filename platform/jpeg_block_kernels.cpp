/*
 * Turns pixels into quantized JPEG coefficients, one 8 x 8 block at a time. ConvertBlock fills the
 * three planes, and ForwardDctQuantize then transforms a plane and reports which results are
 * non-zero. Both dispatch on one shared level, which starts at the best the CPU and the build
 * offer and can be lowered by UseKernelLevel.
 */
#include "platform/jpeg_block_kernels.h"

#include <atomic>

#include "platform/jpeg_kernels_common.h"
#include "platform/jpeg_kernels_impl.h"

namespace hall::jpeg_kernels {
namespace {
using namespace detail;

// One AAN pass over the 8 lines of a block: `step` is the distance between the samples of a
// line, `next` the distance between lines.
template <int step, int next>
inline void AanPass(float* data) {
    for (int line = 0; line < 8; ++line) {
        float* d = data + line * next;
        // All eight samples are read into sums and differences before the first is overwritten,
        // which lets the pass work in place. The sums feed outputs 0, 2, 4 and 6, the differences
        // the odd ones.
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

KernelLevel DetectBestLevel() {
#if defined(HALL_JPEG_WIDE_KERNELS)
    // The AVX-512 forms need both features, so a CPU with only one of them drops to the next test.
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl")) return KernelLevel::Avx512;
    if (__builtin_cpu_supports("avx2")) return KernelLevel::Avx2;
#endif
#if defined(__SSE2__)
    return KernelLevel::Sse2;
#else
    return KernelLevel::Reference;
#endif
}

std::atomic<KernelLevel>& Level() {
    // Relaxed access is enough because no other data depends on the level, and a switch between
    // blocks leaves the output the same.
    static std::atomic<KernelLevel> level{DetectBestLevel()};
    return level;
}

}  // namespace

void ConvertBlockReference(const engine::Color* const rows[8], const int cols[8], Block& Y, Block& U, Block& V) {
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const engine::Color& p = rows[y][cols[x]];
            const float R = Channel255(p.r);
            const float G = Channel255(p.g);
            const float B = Channel255(p.b);
            const int pos = y * 8 + x;
            // White, 255 in each channel, gives Y = 127 and U = V = 0, up to float rounding.
            Y[pos] = 0.29900f * R + 0.58700f * G + 0.11400f * B - 128.0f;
            U[pos] = -0.16874f * R - 0.33126f * G + 0.50000f * B;
            V[pos] = 0.50000f * R - 0.41869f * G - 0.08131f * B;
        }
    }
}

std::uint64_t ForwardDctQuantizeReference(Block& data, const Block& divisors, int out[64]) {
    // Rows, then columns. Eight rows of 10 become 80 in each first column, then 640 at position 0
    // and zeros elsewhere. The results still carry the AAN scale factors, which the divisors must
    // include.
    AanPass<1, 8>(data.data());
    AanPass<8, 1>(data.data());
    std::uint64_t nonZero = 0;
    for (int i = 0; i < 64; ++i) {
        // The argument order matters: std::max returns its first argument when the second is NaN,
        // so a NaN becomes -kLimit and the cast below stays defined.
        const float v = std::min(kLimit, std::max(-kLimit, data[i] * divisors[i]));
        // Adding and subtracting the constant does the rounding: 2.5 gives 2 and 3.5 gives 4.
        // Float optimisations that cancel the pair would leave plain truncation.
        out[i] = static_cast<int>((v + kRoundMagic) - kRoundMagic);
        nonZero |= static_cast<std::uint64_t>(out[i] != 0) << i;
    }
    return nonZero;
}

KernelLevel BestKernelLevel() {
    static const KernelLevel best = DetectBestLevel();
    return best;
}

KernelLevel UseKernelLevel(KernelLevel level) {
    // Relies on KernelLevel being declared from narrowest to widest.
    if (level > BestKernelLevel()) level = BestKernelLevel();
    Level().store(level, std::memory_order_relaxed);
    return level;
}

// One switch per call: the level stays put, so the branch predicts.
#if defined(HALL_JPEG_WIDE_KERNELS)
#define HALL_JPEG_WIDE_CASES(call)                 \
    case KernelLevel::Avx512: return avx512::call; \
    case KernelLevel::Avx2:                        \
        return avx2::call;
#else
#define HALL_JPEG_WIDE_CASES(call)
#endif
#if defined(__SSE2__)
#define HALL_JPEG_SSE2_CASE(call) \
    case KernelLevel::Sse2:       \
        return sse2::call;
#else
#define HALL_JPEG_SSE2_CASE(call)
#endif
// Levels without a built form have no case and land in the default, the reference form.
#define HALL_JPEG_DISPATCH(call, reference)            \
    switch (Level().load(std::memory_order_relaxed)) { \
        HALL_JPEG_WIDE_CASES(call)                     \
        HALL_JPEG_SSE2_CASE(call)                      \
        default: return reference;                     \
    }

void ConvertBlock(const engine::Color* const rows[8], const int cols[8], Block& Y, Block& U, Block& V) {
    HALL_JPEG_DISPATCH(ConvertBlock(rows, cols, Y, U, V), ConvertBlockReference(rows, cols, Y, U, V))
}
std::uint64_t ForwardDctQuantize(Block& data, const Block& divisors, int out[64]) {
    HALL_JPEG_DISPATCH(ForwardDctQuantize(data, divisors, out), ForwardDctQuantizeReference(data, divisors, out))
}

}  // namespace hall::jpeg_kernels
