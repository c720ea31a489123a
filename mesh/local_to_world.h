#pragma once
// World positions of a mesh's vertices, computed by parallel jobs: by four-bone skinning for
// skinned meshes, by the object's matrix for static ones.
#include <span>

#include "mesh/simplifier_types.h"

namespace Sindrel {

struct SkinLocalToWorldJob {
    std::span<const Matrix4> Bones;  // each bone's current local-to-world matrix
    std::span<const BoneWeight> BoneWeights;
    std::span<const Matrix4> BindPoses;
    std::span<const Float3> Vertices;
    std::span<Float3> WorldPositions;
    void Execute(int index) const;
};

struct MeshLocalToWorldJob {
    Matrix4 LocalToWorldMatrix;
    std::span<const Float3> Vertices;
    std::span<Float3> WorldPositions;
    void Execute(int index) const;
};

struct LocalToWorldTransformation {
    // Both fill worldVertices (one entry per vertex). A bone index outside the bone or bind
    // pose list throws std::out_of_range.
    static void TransformSkinned(std::span<const Matrix4> bones, std::span<const Matrix4> bindPoses,
                                 std::span<const BoneWeight> boneWeights, std::span<const Float3> vertices,
                                 std::span<Float3> worldVertices);
    static void TransformStatic(const Matrix4& localToWorld, std::span<const Float3> vertices,
                                std::span<Float3> worldVertices);
};

}  // namespace Sindrel
