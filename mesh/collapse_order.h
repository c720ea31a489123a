#pragma once
// Collapse order of a mesh: a greedy sequence of edge collapses, cheapest first, ranks every
// vertex by when it goes and records the neighbour it goes onto. Any vertex count can then be
// built from these two tables without repeating the analysis.
#include <cstdint>
#include <span>
#include <vector>

#include "mesh/simplifier_types.h"

namespace Sindrel {

struct AnalysisInput {
    std::span<const Float3> positions;
    std::span<const Float3> normals;  // at least one per position
    std::span<const Float2> uv;       // first channel, at least one per position
    std::vector<std::span<const std::int32_t>> subMeshes;
    Float3 boundsSize;                       // extents of the mesh's local bounding box
    std::span<const Float3> worldPositions;  // read only for relevance spheres
    std::span<const StructRelevanceSphere> spheres;
    SimplifierOptions options;
};

struct CollapseOrder {
    std::int32_t originalMeshVertexCount = -1;
    float originalMeshSize = 1.0f;
    // Rank of each vertex: n - 1 for the first one removed, 0 for the last.
    std::vector<std::int32_t> vertexPermutation;
    // The vertex each one collapses onto, or -1 when it had no target when it was removed.
    std::vector<std::int32_t> vertexMapping;
    // Per vertex: the lowest id at its position. A build drops faces whose corners end at one
    // position. Empty in orders made without positions: ids alone decide.
    std::vector<std::int32_t> positionGroup;
    // Per vertex count t (n + 1 entries): the largest count at most t that removes vertices at
    // one position together, so a build never tears a seam. Empty: every count is whole.
    std::vector<std::int32_t> wholeCount;
};

// The count a build at nVertices actually keeps (see wholeCount).
std::int32_t WholeVertexCount(const CollapseOrder& order, std::int32_t nVertices);

// Runs the whole analysis; the initial cost pass runs on the job system.
// Throws std::invalid_argument for short normal or UV channels or unbounded mesh extents,
// std::out_of_range for an index outside the vertex range.
CollapseOrder ComputeCollapseOrder(const AnalysisInput& input);

}  // namespace Sindrel
