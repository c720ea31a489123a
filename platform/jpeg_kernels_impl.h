#pragma once
// The vector forms of the JPEG block kernels, one namespace per instruction set. Each gives the
// bits of the reference forms (the same float operations in the same order, lane by lane).
#include <cstdint>

#include "platform/jpeg_block_kernels.h"

namespace hall::jpeg_kernels {

#define HALL_JPEG_KERNEL_SET                                                                                \
    void ConvertBlock(const engine::Color* const rows[8], const int cols[8], Block& Y, Block& U, Block& V); \
    std::uint64_t ForwardDctQuantize(Block& data, const Block& divisors, int out[64]);

#if defined(__SSE2__)
namespace sse2 {
HALL_JPEG_KERNEL_SET
}
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#define HALL_JPEG_WIDE_KERNELS 1
namespace avx2 {
HALL_JPEG_KERNEL_SET
}
namespace avx512 {
HALL_JPEG_KERNEL_SET
}
#endif
#undef HALL_JPEG_KERNEL_SET

}  // namespace hall::jpeg_kernels
