#pragma once
// Initial collapse costs of all vertices, computed in parallel over flat records.
#include <cstdint>
#include <span>

#include "mesh/simplifier_types.h"

namespace Sindrel {

struct StructVertex {
    Float3 Position;
    Float3 PositionWorld;
    std::int32_t ID = 0;
    const std::int32_t* Neighbors = nullptr;
    std::int32_t NeighborCount = 0;
    const std::int32_t* Faces = nullptr;  // global face indices
    std::int32_t FaceCount = 0;
    std::int32_t IsBorder = 0;
};

struct StructTriangle {
    const std::int32_t* Indices = nullptr;  // three corner ids
    Float3 Normal;
    std::int32_t Index = 0;
};

// IsBorder of each record: some neighbour shares exactly one of the vertex's faces.
struct BorderFlagJob {
    std::span<StructVertex> Vertices;
    std::span<const StructTriangle> Triangles;
    void Execute(int index) const;
};

struct ComputeCostJob {
    std::span<const StructVertex> Vertices;
    std::span<const StructTriangle> Triangles;
    std::span<const StructRelevanceSphere> Spheres;
    std::span<const Matrix4> InverseSpheres;  // hoisted inverse of each sphere's matrix
    std::span<float> Result;
    std::span<std::int32_t> Collapse;
    bool UseEdgeLength = true;
    bool UseCurvature = true;
    float BorderCurvature = 2.0f;
    float OriginalMeshSize = 1.0f;

    void Execute(int index) const;
    float ComputeEdgeCollapseCost(const StructVertex& u, const StructVertex& v, float relevanceBias) const;
};

}  // namespace Sindrel
