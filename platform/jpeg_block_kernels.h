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
// clamped to +-32767 and rounded to the nearest integer with ties to even. Output in natural order.
void ForwardDctQuantizeReference(Block& data, const Block& divisors, int out[64]);

// Which forms the encoder runs: the widest the CPU has, unless a test asks for a narrower one.
enum class KernelLevel { Reference, Sse2, Avx2, Avx512 };
KernelLevel BestKernelLevel();
// Returns the level in force (at most the best one).
KernelLevel UseKernelLevel(KernelLevel level);

// The forms at the level in force.
void ConvertBlock(const engine::Color* const rows[8], const int cols[8], Block& Y, Block& U, Block& V);
void ForwardDctQuantize(Block& data, const Block& divisors, int out[64]);
constexpr int kCoefficientLimit = 32767;

// Zig-zag position -> natural (row-major) position.
extern const std::array<int, 64> kNaturalOfZigZag;
// zigzag[z] = natural[kNaturalOfZigZag[z]]; returns the mask of non-zero values, bit z for
// position z.
std::uint64_t ZigZagReorderReference(const int natural[64], int zigzag[64]);
std::uint64_t ZigZagReorder(const int natural[64], int zigzag[64]);

}  // namespace hall::jpeg_kernels
