#pragma once
// Constants and the scalar pieces every form of the JPEG block kernels shares.
#include <algorithm>

#include "platform/jpeg_block_kernels.h"

namespace hall::jpeg_kernels::detail {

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

}  // namespace hall::jpeg_kernels::detail
