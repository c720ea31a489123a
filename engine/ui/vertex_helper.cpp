/*
 * Collects a UI mesh as a vertex list plus triangle indices, and converts it to and from a flat
 * stream with three vertices per triangle. The adders append, shifting incoming indices past the
 * vertices already present. PopulateUIVertex and SetUIVertex then edit single vertices by index.
 */
#include "engine/ui/vertex_helper.h"

#include <string>

#include "engine/core/debug.h"

namespace engine::ui {

void VertexHelper::AddVert(const Vector3& position, Color32 color, const Vector4& uv0, const Vector4& uv1,
                           const Vector3& normal, const Vector4& tangent) {
    UIVertex v;
    v.position = position;
    v.color = color;
    v.uv0 = uv0;
    v.uv1 = uv1;
    v.normal = normal;
    v.tangent = tangent;
    verts_.push_back(v);
}

void VertexHelper::AddUIVertexQuad(const UIVertex (&verts)[4]) {
    int start = currentVertCount();
    for (const UIVertex& v : verts) verts_.push_back(v);
    // Corners must run round the outline, as both triangles share the diagonal 0-2. With 8
    // vertices present, they are 8, 9, 10 and 10, 11, 8.
    AddTriangle(start, start + 1, start + 2);
    AddTriangle(start + 2, start + 3, start);
}

void VertexHelper::AddUIVertexStream(const std::vector<UIVertex>& verts, const std::vector<int>& indices) {
    auto start = static_cast<std::uint32_t>(verts_.size());
    verts_.insert(verts_.end(), verts.begin(), verts.end());
    for (int i : indices) indices_.push_back(start + static_cast<std::uint32_t>(i));
}

void VertexHelper::AddUIVertexTriangleStream(const std::vector<UIVertex>& verts) {
    auto start = static_cast<std::uint32_t>(verts_.size());
    // Drops an incomplete last triangle: 7 vertices give 7 - 1 = 6.
    std::size_t whole = verts.size() - verts.size() % 3;
    verts_.insert(verts_.end(), verts.begin(), verts.begin() + static_cast<std::ptrdiff_t>(whole));
    for (std::size_t i = 0; i < whole; ++i) indices_.push_back(start + static_cast<std::uint32_t>(i));
}

void VertexHelper::GetUIVertexStream(std::vector<UIVertex>& stream) const {
    stream.clear();
    stream.reserve(indices_.size());
    // Shared vertices are repeated, so a quad's 4 become 6. Indices without a vertex are skipped.
    for (std::uint32_t i : indices_)
        if (i < verts_.size()) stream.push_back(verts_[i]);
}

void VertexHelper::PopulateUIVertex(UIVertex& vertex, int i) const {
    if (i < 0 || i >= currentVertCount()) {
        Debug::LogError("VertexHelper: vertex index " + std::to_string(i) + " out of range");
        // The caller's vertex keeps its previous contents.
        return;
    }
    vertex = verts_[static_cast<std::size_t>(i)];
}

void VertexHelper::SetUIVertex(const UIVertex& vertex, int i) {
    if (i < 0 || i >= currentVertCount()) {
        Debug::LogError("VertexHelper: vertex index " + std::to_string(i) + " out of range");
        return;
    }
    verts_[static_cast<std::size_t>(i)] = vertex;
}

}  // namespace engine::ui
