// The encoder's bytes are fixed: faster code paths must write exactly the files the first
// version wrote. Each row is a picture and quality with the 64-bit FNV-1a hash of its file.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/jpeg_block_kernels.h"
#include "platform/talmorex_jpgencoder.h"

namespace {

// Integer-only generator, so the pictures do not depend on the maths library: smooth ramps,
// hard edges, per-pixel noise (large coefficients and many 0xFF bytes) and out-of-range values.
std::vector<engine::Color> Picture(int width, int height) {
    std::vector<engine::Color> px(static_cast<std::size_t>(width) * height);
    std::uint32_t seed = 2024;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const float noise = static_cast<float>((seed >> 9) & 0xFF) / 255.0f;
            const bool edge = ((x / 5) + (y / 7)) % 3 == 0;
            engine::Color c{static_cast<float>(x) / static_cast<float>(width),
                            static_cast<float>(y) / static_cast<float>(height), edge ? 1.0f : 0.1f, 1.0f};
            if (x % 11 == 3) c.g = noise;
            if (y % 13 == 5) c.b = noise * 1.5f - 0.25f;  // outside 0..1 on purpose
            px[static_cast<std::size_t>(y) * width + x] = c;
        }
    }
    return px;
}

std::uint64_t Fnv1a(const std::vector<std::uint8_t>& bytes) {
    std::uint64_t h = 1469598103934665603ull;
    for (std::uint8_t b : bytes) {
        h ^= b;
        h *= 1099511628211ull;
    }
    return h;
}

struct Case {
    int width, height, quality;
    std::uint64_t hash;
};

void ExpectEstablishedFiles() {
    const Case cases[] = {
        {1, 1, 50, 0x204d4012bbccb655ull},     {37, 29, 1, 0x24f2f4a5d49b9c9full},
        {37, 29, 50, 0x02e5dce2a67c4751ull},   {37, 29, 100, 0x5fdf4a12663d4fdbull},
        {256, 192, 10, 0xc418c7b8c568c81full}, {256, 192, 50, 0xcec61248be266713ull},
        {256, 192, 90, 0x991d2920c49a935aull}, {256, 192, 100, 0x45e7cb9b37b3d5cbull},
    };
    for (const Case& c : cases) {
        hall::TALMOREX_JPGEncoder encoder(Picture(c.width, c.height), c.width, c.height, c.quality);
        encoder.doEncoding();
        const std::uint64_t h = Fnv1a(encoder.GetBytes());
        EXPECT_EQ(h, c.hash) << c.width << "x" << c.height << " at quality " << c.quality;
    }
}

}  // namespace

TEST(JpegOutputIdentity, FilesAreByteForByteTheEstablishedOnesAtEveryKernelLevel) {
    using hall::jpeg_kernels::KernelLevel;
    for (KernelLevel level : {KernelLevel::Reference, KernelLevel::Sse2, KernelLevel::Avx2, KernelLevel::Avx512}) {
        if (hall::jpeg_kernels::UseKernelLevel(level) != level) continue;
        SCOPED_TRACE(static_cast<int>(level));
        ExpectEstablishedFiles();
    }
    hall::jpeg_kernels::UseKernelLevel(hall::jpeg_kernels::BestKernelLevel());
}
