/*
 * Holds mesh data on the CPU and raises a version number when a channel or index list is replaced,
 * so a device can tell that its copy is stale. New index lists are checked against the current
 * vertex count, so positions have to be set before triangles. Bounds are derived from the
 * positions, though a caller may overwrite them until the next SetVertices. Static initialisation
 * also registers the two mesh components.
 */
#include "engine/render/mesh.h"

#include <stdexcept>

#include "engine/core/type_registry.h"
#include "engine/render/mesh_components.h"

namespace engine {

std::shared_ptr<Mesh> Mesh::Clone() const {
    auto copy = std::make_shared<Mesh>(name());
    copy->vertices_ = vertices_;
    copy->normals_ = normals_;
    copy->tangents_ = tangents_;
    copy->uv_ = uv_;
    copy->uv2_ = uv2_;
    copy->colors32_ = colors32_;
    copy->boneWeights_ = boneWeights_;
    copy->bindposes_ = bindposes_;
    copy->subMeshes_ = subMeshes_;
    copy->bounds_ = bounds_;
    return copy;
}

void Mesh::SetVertices(std::span<const Vector3> v) {
    vertices_.assign(v.begin(), v.end());
    RecalculateBounds();
    ++version_;
}

void Mesh::set_subMeshCount(int count) {
    // Negative counts become 0; growing adds empty lists and shrinking drops the last ones.
    subMeshes_.resize(static_cast<std::size_t>(std::max(0, count)));
    ++version_;
}

const std::vector<int>& Mesh::GetTriangles(int subMesh) const {
    if (subMesh < 0 || subMesh >= subMeshCount()) throw std::out_of_range("Mesh.GetTriangles: no such sub-mesh");
    return subMeshes_[static_cast<std::size_t>(subMesh)];
}

void Mesh::SetTriangles(std::span<const int> indices, int subMesh) {
    if (subMesh < 0 || subMesh >= subMeshCount()) throw std::out_of_range("Mesh.SetTriangles: no such sub-mesh");
    // Checks the whole span before storing, so a throw here leaves this list as it was. With 4
    // vertices, index 3 passes and 4 throws.
    for (int i : indices)
        if (i < 0 || i >= vertexCount()) throw std::out_of_range("Mesh.SetTriangles: index outside the vertex range");
    subMeshes_[static_cast<std::size_t>(subMesh)].assign(indices.begin(), indices.end());
    ++version_;
}

std::vector<int> Mesh::triangles() const {
    std::vector<int> all;
    for (const auto& list : subMeshes_) all.insert(all.end(), list.begin(), list.end());
    return all;
}

void Mesh::set_triangles(std::span<const int> indices) {
    subMeshes_.assign(1, {});
    SetTriangles(indices, 0);
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = {};
        return;
    }
    // Starts from a real vertex, since starting from zero would stretch the box to the origin.
    Vector3 lo = vertices_[0], hi = vertices_[0];
    for (const Vector3& p : vertices_) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    // Centre and size: x running from -1 to 3 gives 1 and 4.
    bounds_ = Bounds((lo + hi) * 0.5f, hi - lo);
}

void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    tangents_.clear();
    uv_.clear();
    uv2_.clear();
    colors32_.clear();
    boneWeights_.clear();
    bindposes_.clear();
    // Empties the lists but keeps their number, so existing sub-mesh indices stay valid.
    for (auto& list : subMeshes_) list.clear();
    bounds_ = {};
    ++version_;
}

void Mesh::UploadMeshData(bool markNoLongerReadable) {
    // Counts the call and leaves the arrays and the version alone.
    ++uploads_;
    if (markNoLongerReadable) readable_ = false;
}

namespace {
[[maybe_unused]] const bool registered = [] {
    TypeRegistry::Instance().Register<MeshFilter>("MeshFilter").base<Component>();
    TypeRegistry::Instance().Register<SkinnedMeshRenderer>("SkinnedMeshRenderer").base("Renderer");
    return true;
}();
}  // namespace

}  // namespace engine
