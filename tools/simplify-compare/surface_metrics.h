#pragma once
// Distance between two triangle surfaces over area-uniform samples, plus validity counts.
#include <cstdint>
#include <span>
#include <vector>

#include "mesh/simplifier_types.h"

namespace simplify_compare {

struct TriangleSoup {
    std::span<const Sindrel::Float3> positions;
    std::vector<std::uint32_t> indices;
};

struct SurfaceMetrics {
    double hausdorff = 0;       // two-sided, over the bounding-box diagonal of the reference
    double rms = 0;             // two-sided RMS, same normalisation
    std::int64_t flipped = 0;   // faces whose normal opposes the nearest reference face's
    std::int64_t zeroArea = 0;  // faces of zero area
};

// Samples `samples` points on each surface with a fixed seed.
SurfaceMetrics CompareSurfaces(const TriangleSoup& reference, const TriangleSoup& simplified, int samples,
                               std::uint64_t seed = 12345);

}  // namespace simplify_compare
