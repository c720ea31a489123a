// The vector block kernels must give exactly the bits of the scalar reference forms.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "platform/jpeg_block_kernels.h"
#include "platform/talmorex_jpgencoder.h"

using namespace hall::jpeg_kernels;

// Every form this CPU can run is checked, not only the widest.
class JpegKernelLevels : public ::testing::TestWithParam<KernelLevel> {
protected:
    void SetUp() override {
        // UseKernelLevel returns the level really in force, so a different value means that this
        // CPU cannot run the requested one.
        if (UseKernelLevel(GetParam()) != GetParam()) GTEST_SKIP() << "this CPU lacks the instructions";
    }
    // The chosen level is shared by the whole process. It is restored even after a skipped test,
    // so that later tests do not run on a leftover level.
    void TearDown() override { UseKernelLevel(BestKernelLevel()); }
};

// Reference is not in the list because it is the form the others are compared with.
INSTANTIATE_TEST_SUITE_P(AllLevels, JpegKernelLevels,
                         ::testing::Values(KernelLevel::Sse2, KernelLevel::Avx2, KernelLevel::Avx512),
                         [](const auto& info) {
                             switch (info.param) {
                                 case KernelLevel::Sse2: return std::string("Sse2");
                                 case KernelLevel::Avx2: return std::string("Avx2");
                                 case KernelLevel::Avx512: return std::string("Avx512");
                                 default: return std::string("Reference");
                             }
                         });

TEST_P(JpegKernelLevels, ColourConversionMatchesTheReferenceBitForBit) {
    // The fixed seed repeats the same sequence in every run, so a failing trial can be reproduced.
    std::mt19937 rng(7);
    // Reaches past 0 and 1 on both sides so that clamping is exercised too.
    std::uniform_real_distribution<float> inRange(-0.2f, 1.2f);
    const float specials[] = {std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              -0.0f,
                              1e30f,
                              0.5f};
    std::vector<engine::Color> px(16 * 8);
    for (int trial = 0; trial < 200; ++trial) {
        for (auto& p : px) {
            p = {inRange(rng), inRange(rng), inRange(rng), inRange(rng)};
            // About one pixel in eight gets a special value, in green only, so most lanes around
            // it hold ordinary numbers.
            if (rng() % 8 == 0) p.g = specials[rng() % 6];
        }
        const engine::Color* rows[8];
        int cols[8];
        // Rows and columns are drawn independently and may repeat or run backwards. A kernel must
        // therefore look up every pixel through rows and cols and cannot assume neighbours in
        // memory.
        for (int k = 0; k < 8; ++k) {
            rows[k] = px.data() + 16 * static_cast<int>(rng() % 8);
            cols[k] = static_cast<int>(rng() % 16);
        }
        Block y1, u1, v1, y2, u2, v2;
        ConvertBlock(rows, cols, y1, u1, v1);
        ConvertBlockReference(rows, cols, y2, u2, v2);
        // Compares bits, not values: 0.0 and -0.0 would count as different here although == calls
        // them equal.
        ASSERT_EQ(std::memcmp(y1.data(), y2.data(), sizeof y1), 0);
        ASSERT_EQ(std::memcmp(u1.data(), u2.data(), sizeof u1), 0);
        ASSERT_EQ(std::memcmp(v1.data(), v2.data(), sizeof v1), 0);
    }
}

TEST_P(JpegKernelLevels, DctAndQuantizationMatchTheReference) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> sample(-128.0f, 127.0f);
    // These are factors the coefficients are multiplied by, so a larger value means finer
    // quantization.
    std::uniform_real_distribution<float> divisor(1.0f / 2040.0f, 1.0f / 8.0f);
    for (int trial = 0; trial < 500; ++trial) {
        Block data, div;
        for (int i = 0; i < 64; ++i) {
            data[i] = sample(rng);
            div[i] = divisor(rng);
        }
        // One trial in fifty gets a NaN and the one after it a huge value, at a moving position:
        // trial 50 spoils sample 50, trial 100 sample 36.
        if (trial % 50 == 0) data[trial % 64] = std::numeric_limits<float>::quiet_NaN();
        if (trial % 50 == 1) data[trial % 64] = 1e30f;
        // Each form gets its own copy, so one that works in place cannot change the other's input.
        Block a = data, b = data;
        int outA[64], outB[64];
        const std::uint64_t maskA = ForwardDctQuantize(a, div, outA);
        const std::uint64_t maskB = ForwardDctQuantizeReference(b, div, outB);
        ASSERT_EQ(maskA, maskB) << "trial " << trial;
        for (int i = 0; i < 64; ++i) {
            ASSERT_EQ(outA[i], outB[i]) << "trial " << trial << " at " << i;
            // The limit has to hold for the NaN and 1e30 blocks as well, not just for ordinary
            // samples.
            ASSERT_LE(std::abs(outA[i]), kCoefficientLimit);
            // Bit i of the mask says whether out[i] is nonzero, in the same order as out.
            // ZigZagMask is what reorders such a mask.
            ASSERT_EQ((maskA >> i) & 1, static_cast<std::uint64_t>(outA[i] != 0)) << "trial " << trial << " at " << i;
        }
    }
}

TEST(JpegKernels, QuantizationRoundsHalvesToEven) {
    // A constant block of value c has DC 64c and no AC; the DC divisor 1/8 gives 8c.
    struct Case {
        float sample;
        int dc;
    };
    // The samples are exact in binary, so the products are true ties: 0.3125 * 8 = 2.5 goes to 2,
    // 3.5 to 4, -2.5 to -2 and 0.5 to 0. Rounding halves away from zero would give 3, 4, -3 and 1.
    const Case cases[] = {{0.3125f, 2} /* 2.5 */, {0.4375f, 4} /* 3.5 */, {-0.3125f, -2}, {0.0625f, 0} /* 0.5 */};
    for (const Case& c : cases) {
        Block data, div;
        data.fill(c.sample);
        div.fill(1.0f / 8.0f);
        Block ref = data;
        int out[64], outRef[64];
        ForwardDctQuantize(data, div, out);
        ForwardDctQuantizeReference(ref, div, outRef);
        EXPECT_EQ(out[0], c.dc) << c.sample;
        EXPECT_EQ(outRef[0], c.dc) << c.sample;
    }
}

TEST(JpegKernels, ZigZagMaskMovesEachBitToItsZigZagPosition) {
    // Each natural position alone, then random sets (with the empty and the full one).
    for (int n = 0; n < 64; ++n) {
        const std::uint64_t zigzag = ZigZagMask(std::uint64_t{1} << n);
        // Must stop the test on failure: for an empty mask countr_zero gives 64, one past the end
        // of the table.
        ASSERT_EQ(std::popcount(zigzag), 1) << n;
        EXPECT_EQ(kNaturalOfZigZag[std::countr_zero(zigzag)], n);
    }
    EXPECT_EQ(ZigZagMask(0), 0u);
    EXPECT_EQ(ZigZagMask(~std::uint64_t{0}), ~std::uint64_t{0});
    std::mt19937_64 rng(5);
    for (int trial = 0; trial < 300; ++trial) {
        // Combining two draws with AND leaves about a quarter of the bits set, so the sets are
        // sparser than a single draw.
        const std::uint64_t natural = rng() & rng();
        const std::uint64_t zigzag = ZigZagMask(natural);
        // Bit z of the result must equal the natural bit that the table names for z. This trusts
        // the table, which the last loop checks on its own.
        for (int z = 0; z < 64; ++z) ASSERT_EQ((zigzag >> z) & 1, (natural >> kNaturalOfZigZag[z]) & 1);
    }
    // The table is the inverse of the encoder's zig-zag table.
    for (int i = 0; i < 64; ++i) EXPECT_EQ(kNaturalOfZigZag[hall::TALMOREX_JPGEncoder::ZigZag[i]], i);
}
