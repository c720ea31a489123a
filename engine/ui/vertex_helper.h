#pragma once
// VertexHelper: the mesh a graphic builds in OnPopulateMesh and mesh effects rewrite. Vertices
// are in the graphic's local space; triangles index them.
#include <cstdint>
#include <vector>

#include "engine/ui/ui_vertex.h"

namespace engine::ui {

class VertexHelper {
public:
    void Clear() {
        verts_.clear();
        indices_.clear();
    }
    int currentVertCount() const { return static_cast<int>(verts_.size()); }
    int currentIndexCount() const { return static_cast<int>(indices_.size()); }

    void AddVert(const UIVertex& v) { verts_.push_back(v); }
    // Inline: graphics add every vertex of every rebuild through here.
    void AddVert(const Vector3& position, Color32 color, const Vector4& uv0) {
        UIVertex& v = verts_.emplace_back();
        v.position = position;
        v.color = color;
        v.uv0 = uv0;
    }
    void AddVert(const Vector3& position, Color32 color, const Vector4& uv0, const Vector4& uv1, const Vector3& normal,
                 const Vector4& tangent);
    void AddTriangle(int idx0, int idx1, int idx2) {
        indices_.push_back(static_cast<std::uint32_t>(idx0));
        indices_.push_back(static_cast<std::uint32_t>(idx1));
        indices_.push_back(static_cast<std::uint32_t>(idx2));
    }
    // Four vertices (TL, TR, BR, BL for text, or any winding) as two triangles 0-1-2 and 2-3-0.
    void AddUIVertexQuad(const UIVertex (&verts)[4]);
    // Appends vertices and triangles; the indices count from the first vertex appended.
    void AddUIVertexStream(const std::vector<UIVertex>& verts, const std::vector<int>& indices);
    // Appends a triangle list: every three vertices one triangle.
    void AddUIVertexTriangleStream(const std::vector<UIVertex>& verts);
    // The mesh as a triangle list, one vertex per index (6 per quad: TL, TR, BR, BR, BL, TL).
    void GetUIVertexStream(std::vector<UIVertex>& stream) const;

    // Read and write one vertex; indices out of range are refused (logged).
    void PopulateUIVertex(UIVertex& vertex, int i) const;
    void SetUIVertex(const UIVertex& vertex, int i);

    const std::vector<UIVertex>& vertices() const { return verts_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }

private:
    std::vector<UIVertex> verts_;
    std::vector<std::uint32_t> indices_;
};

}  // namespace engine::ui
