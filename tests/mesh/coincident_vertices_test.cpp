/*
 * Checks LinkCoincidentVertices, which lists for each vertex the others at the same position,
 * against the pairwise version as reference. Random meshes look for any disagreement between the
 * two, and a small table states the expected links outright. Both results are compared as raw
 * offsets and ids, so the order of the links counts as well.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "mesh/coincident_vertices.h"

using namespace Sindrel;

namespace {

void ExpectSameLinks(const std::vector<Float3>& positions, float size) {
    CoincidentLinks grouped = LinkCoincidentVertices(positions, size);
    CoincidentLinks pairwise = LinkCoincidentVerticesPairwise(positions, size);
    ASSERT_EQ(grouped.offsets, pairwise.offsets);
    ASSERT_EQ(grouped.ids, pairwise.ids);
}

TEST(CoincidentVertices, GroupedPassMatchesPairwiseTestOnRandomMeshes) {
    // The fixed seed repeats the same meshes in every run, so a failure can be reproduced.
    std::mt19937 rng(7);
    // Values drawn from a small pool so that many positions repeat; the tiny and signed-zero
    // entries exercise differences that only underflow.
    const float pool[] = {0.0f, -0.0f, 1.0f, 0.5f, -2.0f, 1e-24f, -3e-24f, 1e-30f, 2e-38f, 1e-45f, 7.0f, 1e-20f};
    // In float, 1e-24 squared would be 1e-48, below the smallest value of about 1.4e-45, and
    // becomes 0, while 1e-20 squared survives as a subnormal. The sizes reach up to 3e38, close to
    // the float maximum.
    for (float size : {1.0f, 1e-3f, 1e6f, 3e38f}) {
        for (int round = 0; round < 20; ++round) {
            std::vector<Float3> positions;
            std::uniform_int_distribution<int> pick(0, static_cast<int>(std::size(pool)) - 1);
            // Twelve values give 1728 triples, so 120 vertices hold about four exactly repeated
            // pairs per round.
            for (int i = 0; i < 120; ++i) positions.push_back({pool[pick(rng)], pool[pick(rng)], pool[pick(rng)]});
            ExpectSameLinks(positions, size);
        }
    }
}

TEST(CoincidentVertices, EdgeCases) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<Float3> positions;
        float size;
        // A vertex is not listed among its own links: in the first case vertex 0 shares its
        // position with 2 and 3 and gets just those, in rising order.
        std::vector<std::int32_t> idsOfVertex0;
    } cases[] = {
        {"seam pair and triple in id order", {{1, 2, 3}, {0, 0, 0}, {1, 2, 3}, {1, 2, 3}}, 1.0f, {2, 3}},
        {"signed zero is the same position", {{0, 0, 0}, {-0.0f, 0, -0.0f}}, 1.0f, {1}},
        {"zero mesh size links nothing", {{1, 1, 1}, {1, 1, 1}}, 0.0f, {}},
        {"NaN position links nothing", {{nan, 0, 0}, {nan, 0, 0}}, 1.0f, {}},
        {"nearby but distinct", {{1, 1, 1}, {1, 1, std::nextafter(1.0f, 2.0f)}}, 1.0f, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CoincidentLinks links = LinkCoincidentVertices(c.positions, c.size);
        auto of0 = links.Of(0);
        EXPECT_EQ(std::vector<std::int32_t>(of0.begin(), of0.end()), c.idsOfVertex0);
        // The reference must agree on the edge cases too, for all vertices and not only for vertex
        // 0.
        ExpectSameLinks(c.positions, c.size);
    }
}

}  // namespace
