/*
 * Turns mesh vertices into world positions, either by blending four bones per vertex or by
 * applying one matrix. Both entry points of LocalToWorldTransformation check sizes, build TempJob
 * arrays from their inputs, run the matching job once per vertex and copy the result into the
 * caller's span. The jobs index without checks, so the entry points' checks must come before
 * scheduling.
 */
#include "mesh/local_to_world.h"

#include <stdexcept>

#include "engine/jobs/job_system.h"
#include "engine/jobs/native_array.h"

namespace Sindrel {

void SkinLocalToWorldJob::Execute(int index) const {
    const BoneWeight& w = BoneWeights[static_cast<std::size_t>(index)];
    Float3 p = Vertices[static_cast<std::size_t>(index)];
    Float3 sum;
    for (int k = 0; k < 4; ++k) {
        auto bone = static_cast<std::size_t>(w.boneIndex[k]);
        Matrix4 m = Bones[bone] * BindPoses[bone];
        // Weights are used as given, not normalised: 0.75 and 0.25 on bones that place the vertex
        // at x = 4 and x = 8 give 3 + 2 = 5.
        sum = sum + m.MultiplyPoint3x4(p) * w.weight[k];
    }
    WorldPositions[static_cast<std::size_t>(index)] = sum;
}

void MeshLocalToWorldJob::Execute(int index) const {
    WorldPositions[static_cast<std::size_t>(index)] =
        LocalToWorldMatrix.MultiplyPoint3x4(Vertices[static_cast<std::size_t>(index)]);
}

void LocalToWorldTransformation::TransformSkinned(std::span<const Matrix4> bones, std::span<const Matrix4> bindPoses,
                                                  std::span<const BoneWeight> boneWeights,
                                                  std::span<const Float3> vertices, std::span<Float3> worldVertices) {
    const std::size_t n = worldVertices.size();
    if (boneWeights.size() < n || vertices.size() < n) throw std::out_of_range("skinning data shorter than the mesh");
    for (std::size_t i = 0; i < n; ++i)
        for (int k = 0; k < 4; ++k) {
            // All four indices must be valid, even those with zero weight, because Execute reads a
            // bone and a bind pose for each of them.
            std::int32_t b = boneWeights[i].boneIndex[k];
            if (b < 0 || static_cast<std::size_t>(b) >= bones.size() || static_cast<std::size_t>(b) >= bindPoses.size())
                throw std::out_of_range("bone index outside the bone list");
        }
    using engine::Allocator;
    engine::NativeArray<Matrix4> bonesBuffer(bones, Allocator::TempJob);
    engine::NativeArray<BoneWeight> weightsBuffer(boneWeights.first(n), Allocator::TempJob);
    engine::NativeArray<Matrix4> bindPosesBuffer(bindPoses, Allocator::TempJob);
    engine::NativeArray<Float3> verticesBuffer(vertices.first(n), Allocator::TempJob);
    engine::NativeArray<Float3> world(n, Allocator::TempJob);
    SkinLocalToWorldJob job{bonesBuffer.AsSpan(), weightsBuffer.AsSpan(), bindPosesBuffer.AsSpan(),
                            verticesBuffer.AsSpan(), world.AsSpan()};
    // The job holds spans into the local arrays above, so it must finish before they are read or
    // go out of scope.
    engine::ScheduleParallelFor(job, static_cast<int>(n), 1).Complete();
    world.CopyTo(worldVertices);
}

void LocalToWorldTransformation::TransformStatic(const Matrix4& localToWorld, std::span<const Float3> vertices,
                                                 std::span<Float3> worldVertices) {
    const std::size_t n = worldVertices.size();
    // Extra vertices are ignored; the output's size decides how many are transformed.
    if (vertices.size() < n) throw std::out_of_range("vertices shorter than the output");
    using engine::Allocator;
    engine::NativeArray<Float3> verticesBuffer(vertices.first(n), Allocator::TempJob);
    engine::NativeArray<Float3> world(n, Allocator::TempJob);
    MeshLocalToWorldJob job{localToWorld, verticesBuffer.AsSpan(), world.AsSpan()};
    engine::ScheduleParallelFor(job, static_cast<int>(n), 1).Complete();
    world.CopyTo(worldVertices);
}

}  // namespace Sindrel
