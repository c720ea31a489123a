// Eight-lane forms of the JPEG block kernels, compiled per function for AVX2 and for AVX-512 (the
// same code with 32 vector registers, so nothing spills) and chosen at run time.
#include "platform/jpeg_kernels_impl.h"

#if defined(HALL_JPEG_WIDE_KERNELS)
#include <immintrin.h>

#include "platform/jpeg_kernels_common.h"

namespace hall::jpeg_kernels {

namespace avx2 {
#define HALL_WIDE __attribute__((target("avx2")))
#include "platform/jpeg_kernels_wide.inc"
#undef HALL_WIDE
}  // namespace avx2

namespace avx512 {
#define HALL_WIDE __attribute__((target("avx2,avx512f,avx512vl")))
#include "platform/jpeg_kernels_wide.inc"
#undef HALL_WIDE
}  // namespace avx512

}  // namespace hall::jpeg_kernels
#endif  // HALL_JPEG_WIDE_KERNELS
