#pragma once
// Links vertices whose positions coincide relative to the mesh size: |Pi - Pj| / size is
// below the smallest positive float. The result lists, for every vertex, the other vertices
// it coincides with, in ascending id order.
#include <cstdint>
#include <span>
#include <vector>

#include "mesh/simplifier_types.h"

namespace Sindrel {

struct CoincidentLinks {
    std::vector<std::int32_t> offsets;  // n + 1 entries
    std::vector<std::int32_t> ids;

    std::span<const std::int32_t> Of(std::int32_t v) const {
        return {
            ids.data() + offsets[static_cast<std::size_t>(v)],
            static_cast<std::size_t>(offsets[static_cast<std::size_t>(v) + 1] - offsets[static_cast<std::size_t>(v)])};
    }
};

// The coincidence test itself.
bool PositionsCoincide(Float3 a, Float3 b, float meshSize);

// Grouping by quantised position keys, then the exact test on candidates only: near-linear.
CoincidentLinks LinkCoincidentVertices(std::span<const Float3> positions, float meshSize);

// Every pair tested; quadratic. The reference the grouped pass must match.
CoincidentLinks LinkCoincidentVerticesPairwise(std::span<const Float3> positions, float meshSize);

}  // namespace Sindrel
