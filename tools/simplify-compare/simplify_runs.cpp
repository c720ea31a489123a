/*
 * Prepares meshes for simplification runs. One path gathers a mesh's channels for analysis; the
 * other flattens its sub-meshes into a single 32-bit index list, which can be welded by position
 * and then handed to meshoptimizer. The index lists refer to the mesh's own vertex array
 * throughout, so a result can be measured against the unchanged positions.
 */
#include "simplify_runs.h"

#include <meshoptimizer.h>

#include "procedural_meshes.h"

namespace simplify_compare {

Sindrel::AnalysisInput AnalysisInputOf(const Sindrel::MeshChannels& mesh) {
    Sindrel::AnalysisInput in;
    in.positions = mesh.vertices;
    in.normals = mesh.normals;
    in.uv = mesh.uv;
    for (const auto& list : mesh.subMeshes) in.subMeshes.emplace_back(list);
    in.boundsSize = BoundsSize(mesh);
    return in;
}

// Copies whole triangles only: a list of 7 indices gives 6. The overload for views copies its
// lists in full.
std::vector<std::uint32_t> ConcatenatedIndices(const Sindrel::MeshChannels& mesh) {
    std::vector<std::uint32_t> out;
    for (const auto& list : mesh.subMeshes)
        for (std::size_t i = 0; i + 2 < list.size(); i += 3)
            for (int k = 0; k < 3; ++k)
                out.push_back(static_cast<std::uint32_t>(list[i + static_cast<std::size_t>(k)]));
    return out;
}

std::vector<std::uint32_t> ConcatenatedIndices(const Sindrel::MeshView& view) {
    std::vector<std::uint32_t> out;
    for (const auto& list : view.subMeshes)
        for (std::int32_t i : list) out.push_back(static_cast<std::uint32_t>(i));
    return out;
}

std::vector<std::uint32_t> WeldedByPosition(const Sindrel::MeshChannels& mesh,
                                            const std::vector<std::uint32_t>& indices) {
    std::vector<std::uint32_t> out(indices.size());
    // Must come before the address of the first vertex is taken, which an empty mesh does not
    // have.
    if (indices.empty()) return out;
    meshopt_generateShadowIndexBuffer(out.data(), indices.data(), indices.size(), &mesh.vertices[0].x,
                                      mesh.vertices.size(), sizeof(Sindrel::Float3), sizeof(Sindrel::Float3));
    return out;
}

std::vector<std::uint32_t> MeshoptSimplify(const Sindrel::MeshChannels& mesh, const std::vector<std::uint32_t>& indices,
                                           std::size_t targetTriangles) {
    // meshoptimizer needs room for the full input count, though it may write fewer; the returned
    // count trims the buffer.
    std::vector<std::uint32_t> out(indices.size());
    float error = 0;
    // The target is an index count, hence the factor 3: 100 triangles ask for 300 indices.
    std::size_t count =
        meshopt_simplify(out.data(), indices.data(), indices.size(), &mesh.vertices[0].x, mesh.vertices.size(),
                         sizeof(Sindrel::Float3), targetTriangles * 3, 1e9f, 0, &error);
    out.resize(count);
    return out;
}

// Each index must be below vertexCount. Repeats count once, so {0, 2, 2} gives 2.
std::size_t CountReferencedVertices(const std::vector<std::uint32_t>& indices, std::size_t vertexCount) {
    std::vector<char> used(vertexCount, 0);
    std::size_t count = 0;
    for (std::uint32_t i : indices)
        if (!used[i]) {
            used[i] = 1;
            ++count;
        }
    return count;
}

}  // namespace simplify_compare
