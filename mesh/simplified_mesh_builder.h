#pragma once
// Builds a mesh of a chosen vertex count from a collapse order in one pass over the index
// lists. Working buffers are allocated on the first build and reused; the result is handed
// out as prefix views of them, valid until the next build. A count that would part vertices at
// one position is lowered to the nearest one that does not, and faces whose corners end at one
// position are dropped (see CollapseOrder).
#include <cstdint>
#include <span>
#include <vector>

#include "mesh/collapse_order.h"
#include "mesh/simplifier_types.h"

namespace Sindrel {

// The source mesh's channels; an absent channel is an empty array.
struct MeshChannels {
    std::vector<Float3> vertices;
    std::vector<Float3> normals;
    std::vector<Float4> tangents;
    std::vector<Float2> uv;
    std::vector<Float2> uv2;
    std::vector<Color32Bytes> colors32;
    std::vector<BoneWeight> boneWeights;
    std::vector<Matrix4> bindPoses;
    std::vector<std::vector<std::int32_t>> subMeshes;
};

struct MeshView {
    bool fullCopy = false;  // nVertices reached the source's count: the source itself
    std::span<const Float3> vertices;
    std::span<const Float3> normals;
    std::span<const Float4> tangents;
    std::span<const Float2> uv;
    std::span<const Float2> uv2;
    std::span<const Color32Bytes> colors32;
    std::span<const BoneWeight> boneWeights;
    std::span<const Matrix4> bindPoses;  // only with bone weights
    std::vector<std::span<const std::int32_t>> subMeshes;
};

class SimplifiedMeshBuilder {
public:
    // Checks that the order is a permutation whose every mapping goes to a vertex ranked lower,
    // so that every collapse chain ends; throws std::invalid_argument otherwise.
    SimplifiedMeshBuilder(MeshChannels source, CollapseOrder order);

    // Nothing (nullptr) below 3 vertices or without an analysis. Throws std::out_of_range for an
    // index outside the vertex range.
    const MeshView* Build(std::int32_t nVertices);

    const MeshChannels& source() const { return source_; }
    const CollapseOrder& order() const { return order_; }

private:
    void Consolidate(std::int32_t nVertices);

    MeshChannels source_;
    CollapseOrder order_;
    std::vector<std::int32_t> vertexByRank_;

    std::vector<Float3> vertices_, normalsIn_;
    std::vector<Float4> tangentsIn_;
    std::vector<Float2> texCoord1In_, texCoord2In_;
    std::vector<Color32Bytes> colors32In_;
    std::vector<BoneWeight> boneWeights_;
    std::vector<std::vector<std::int32_t>> subMeshes_;
    std::vector<std::int32_t> triangleCount_;
    std::vector<std::int32_t> vertexMap_;
    std::vector<std::int32_t> survivor_;
    MeshView view_;
};

// The build as literally stated: every corner walks its chain, step by step. Reference for tests.
std::vector<std::vector<std::int32_t>> ReferenceConsolidatedIndices(const MeshChannels& source,
                                                                    const CollapseOrder& order, std::int32_t nVertices,
                                                                    std::int32_t* survivingVertexCount);

}  // namespace Sindrel
