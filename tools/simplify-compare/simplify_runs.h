#pragma once
// One simplification run per tool, in the shape both the compare tool and the benchmark use.
#include <cstdint>
#include <string>
#include <vector>

#include "mesh/collapse_order.h"
#include "mesh/simplified_mesh_builder.h"

namespace simplify_compare {

// Analysis input over a mesh's own channels (no relevance spheres, default options).
Sindrel::AnalysisInput AnalysisInputOf(const Sindrel::MeshChannels& mesh);

// All sub-meshes as one index buffer, for tools that take one.
std::vector<std::uint32_t> ConcatenatedIndices(const Sindrel::MeshChannels& mesh);
std::vector<std::uint32_t> ConcatenatedIndices(const Sindrel::MeshView& view);

// The indices with every vertex replaced by the first vertex at its position. meshoptimizer
// judges seams by index, so split vertices must be merged for it to see a closed surface.
std::vector<std::uint32_t> WeldedByPosition(const Sindrel::MeshChannels& mesh,
                                            const std::vector<std::uint32_t>& indices);

// meshopt_simplify to `targetTriangles` with an error bound that never stops it first. Pass
// welded indices (above) for a fair reference.
std::vector<std::uint32_t> MeshoptSimplify(const Sindrel::MeshChannels& mesh, const std::vector<std::uint32_t>& indices,
                                           std::size_t targetTriangles);

std::size_t CountReferencedVertices(const std::vector<std::uint32_t>& indices, std::size_t vertexCount);

}  // namespace simplify_compare
