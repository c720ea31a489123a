#pragma once
// The JPEG encoder's per-block arithmetic: colour conversion of one 8 x 8 block and the forward
// DCT with quantization. The vector forms give the same bits as the scalar reference forms (the
// same float operations in the same order, lane by lane); the encoder uses the fastest one built.
#include <array>
#include <cstdint>

#include "engine/core/math.h"

namespace hall::jpeg_kernels {

using Block = std::array<float, 64>;

// rows[y] is the source row of block row y, cols[x] the source column of block column x (edges
// already repeated). Channels are clamped to 0..1 (NaN as 0), scaled by 255 and converted to
// Y - 128, Cb, Cr.
void ConvertBlockReference(const engine::Color* const rows[8], const int cols[8], Block& Y, Block& U, Block& V);
// Floating-point AAN DCT, rows then columns, in place; then each coefficient times its divisor,
// clamped to +-32767 and rounded to the nearest integer with ties to even. Output in natural order;
// returns the mask of the non-zero outputs, bit n for natural position n.
std::uint64_t ForwardDctQuantizeReference(Block& data, const Block& divisors, int out[64]);

// Which forms the encoder runs: the widest the CPU has, unless a test asks for a narrower one.
enum class KernelLevel { Reference, Sse2, Avx2, Avx512 };
KernelLevel BestKernelLevel();
// Returns the level in force (at most the best one).
KernelLevel UseKernelLevel(KernelLevel level);

// The forms at the level in force.
void ConvertBlock(const engine::Color* const rows[8], const int cols[8], Block& Y, Block& U, Block& V);
std::uint64_t ForwardDctQuantize(Block& data, const Block& divisors, int out[64]);
constexpr int kCoefficientLimit = 32767;

// Zig-zag position -> natural (row-major) position.
inline constexpr std::array<int, 64> kNaturalOfZigZag = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

namespace detail {
// For each four natural positions 4k..4k+3 and each of their sixteen bit patterns, the same bits
// at their zig-zag positions (2 KiB).
struct NibbleBits {
    std::uint64_t bits[16][16] = {};
};
constexpr NibbleBits MakeNibbleBits() {
    int zigZagOfNatural[64] = {};
    for (int z = 0; z < 64; ++z) zigZagOfNatural[kNaturalOfZigZag[z]] = z;
    NibbleBits table;
    for (int k = 0; k < 16; ++k)
        for (int pattern = 0; pattern < 16; ++pattern)
            for (int j = 0; j < 4; ++j)
                if (pattern >> j & 1) table.bits[k][pattern] |= std::uint64_t{1} << zigZagOfNatural[4 * k + j];
    return table;
}
inline constexpr NibbleBits kNibbleBits = MakeNibbleBits();
}  // namespace detail

// A mask of natural positions turned into zig-zag order: bit z is bit kNaturalOfZigZag[z] of
// `natural`, in sixteen lookups. The coder walks a block's non-zero values in zig-zag order from
// this mask, reading each from the natural-order block, so the block itself is never reordered.
inline std::uint64_t ZigZagMask(std::uint64_t natural) {
    // Four chains of four, so that the lookups overlap instead of waiting on one another.
    std::uint64_t part[4] = {};
#pragma GCC unroll 16
    for (int k = 0; k < 16; ++k) part[k & 3] |= detail::kNibbleBits.bits[k][(natural >> (4 * k)) & 15];
    return (part[0] | part[1]) | (part[2] | part[3]);
}

}  // namespace hall::jpeg_kernels
