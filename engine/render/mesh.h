#pragma once
// Mesh: per-vertex channels, per-sub-mesh index lists and local bounds. Channel setters take
// spans, so callers can hand over the prefix of a larger buffer.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

struct BoneWeight {
    int boneIndex0 = 0, boneIndex1 = 0, boneIndex2 = 0, boneIndex3 = 0;
    float weight0 = 0, weight1 = 0, weight2 = 0, weight3 = 0;
    bool operator==(const BoneWeight&) const = default;
};

class Mesh final : public Object {
public:
    Mesh() = default;
    explicit Mesh(std::string name) : Object(std::move(name)) {}
    static std::shared_ptr<Mesh> Create(std::string name = "") { return std::make_shared<Mesh>(std::move(name)); }
    // A copy of every channel, sub-mesh and setting (what instantiating a mesh asset gives).
    std::shared_ptr<Mesh> Clone() const;

    int vertexCount() const { return static_cast<int>(vertices_.size()); }
    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<Vector3>& normals() const { return normals_; }
    const std::vector<Vector4>& tangents() const { return tangents_; }
    const std::vector<Vector2>& uv() const { return uv_; }
    const std::vector<Vector2>& uv2() const { return uv2_; }
    const std::vector<Color32>& colors32() const { return colors32_; }
    const std::vector<BoneWeight>& boneWeights() const { return boneWeights_; }
    const std::vector<Matrix4x4>& bindposes() const { return bindposes_; }

    // Setting positions recalculates the bounds.
    void SetVertices(std::span<const Vector3> v);
    void SetNormals(std::span<const Vector3> v) {
        normals_.assign(v.begin(), v.end());
        ++version_;
    }
    void SetTangents(std::span<const Vector4> v) {
        tangents_.assign(v.begin(), v.end());
        ++version_;
    }
    void SetUVs(std::span<const Vector2> v) {
        uv_.assign(v.begin(), v.end());
        ++version_;
    }
    void SetUV2s(std::span<const Vector2> v) {
        uv2_.assign(v.begin(), v.end());
        ++version_;
    }
    void SetColors32(std::span<const Color32> v) {
        colors32_.assign(v.begin(), v.end());
        ++version_;
    }
    void SetBoneWeights(std::span<const BoneWeight> v) {
        boneWeights_.assign(v.begin(), v.end());
        ++version_;
    }
    void SetBindposes(std::span<const Matrix4x4> v) {
        bindposes_.assign(v.begin(), v.end());
        ++version_;
    }

    int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
    void set_subMeshCount(int count);
    // Index list of one sub-mesh; throws std::out_of_range for a missing sub-mesh.
    const std::vector<int>& GetTriangles(int subMesh) const;
    void SetTriangles(std::span<const int> indices, int subMesh);
    // All sub-meshes' indices in order; setting makes it the only sub-mesh.
    std::vector<int> triangles() const;
    void set_triangles(std::span<const int> indices);

    const Bounds& bounds() const { return bounds_; }
    void set_bounds(const Bounds& b) { bounds_ = b; }
    void RecalculateBounds();

    // Empties every channel and index list; the name and settings stay.
    void Clear();
    // Hands the data to the renderer; without `markNoLongerReadable` the readable copy stays.
    void UploadMeshData(bool markNoLongerReadable);
    bool isReadable() const { return readable_; }
    int uploadCount() const { return uploads_; }
    // Moves on every change of a channel or index list; the device re-uploads when it does.
    std::uint64_t contentVersion() const { return version_; }

private:
    std::vector<Vector3> vertices_, normals_;
    std::vector<Vector4> tangents_;
    std::vector<Vector2> uv_, uv2_;
    std::vector<Color32> colors32_;
    std::vector<BoneWeight> boneWeights_;
    std::vector<Matrix4x4> bindposes_;
    std::vector<std::vector<int>> subMeshes_{1};
    Bounds bounds_;
    bool readable_ = true;
    int uploads_ = 0;
    std::uint64_t version_ = 1;
};

}  // namespace engine
