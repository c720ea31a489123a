/*
 * Adds shadow and outline copies to a graphic's mesh by unpacking it into a triangle stream,
 * extending the stream and writing it back. Setters that really change a value mark the graphic's
 * vertices dirty, so that its mesh is built anew before the effect applies again.
 */
#include "engine/ui/mesh_effect.h"

#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

Graphic* BaseMeshEffect::graphic() const { return GetComponent<Graphic>(); }

void BaseMeshEffect::SetGraphicDirty() const {
    if (Graphic* g = graphic()) g->SetVerticesDirty();
}

void BaseMeshEffect::OnEnable() { SetGraphicDirty(); }
void BaseMeshEffect::OnDisable() { SetGraphicDirty(); }

void Shadow::set_effectColor(const Color& c) {
    if (c == effectColor_) return;
    effectColor_ = c;
    SetGraphicDirty();
}

void Shadow::set_effectDistance(Vector2 d) {
    d.x = Mathf::Clamp(d.x, -600.0f, 600.0f);
    d.y = Mathf::Clamp(d.y, -600.0f, 600.0f);
    // Compared after clamping, so setting 900 when 600 is stored is no change.
    if (d == effectDistance_) return;
    effectDistance_ = d;
    SetGraphicDirty();
}

void Shadow::set_useGraphicAlpha(bool on) {
    if (on == useGraphicAlpha_) return;
    useGraphicAlpha_ = on;
    SetGraphicDirty();
}

void Shadow::ApplyShadow(std::vector<UIVertex>& verts, Color32 color, int start, int end, float x, float y) const {
    verts.reserve(verts.size() + static_cast<std::size_t>(end - start));
    for (int i = start; i < end; ++i) {
        UIVertex v = verts[static_cast<std::size_t>(i)];
        // The untouched original goes to the end and its old slot becomes the shadow, which is
        // drawn first because it comes earlier in the stream.
        verts.push_back(v);
        v.position.x += x;
        v.position.y += y;
        Color32 c = color;
        // Effect alpha 128 on a vertex of alpha 128 gives 128 * 128 / 255 = 64.
        if (useGraphicAlpha_) c.a = static_cast<std::uint8_t>((c.a * v.color.a) / 255);
        v.color = c;
        verts[static_cast<std::size_t>(i)] = v;
    }
}

namespace {
thread_local std::vector<UIVertex> stream;
}  // namespace

void Shadow::ModifyMesh(VertexHelper& vh) {
    if (!IsActive()) return;
    vh.GetUIVertexStream(stream);
    ApplyShadow(stream, Color32::FromColor(effectColor_), 0, static_cast<int>(stream.size()), effectDistance_.x,
                effectDistance_.y);
    vh.Clear();
    vh.AddUIVertexTriangleStream(stream);
}

void Outline::ModifyMesh(VertexHelper& vh) {
    if (!IsActive()) return;
    vh.GetUIVertexStream(stream);
    Color32 c = Color32::FromColor(effectColor());
    Vector2 d = effectDistance();
    int n = static_cast<int>(stream.size());
    ApplyShadow(stream, c, 0, n, d.x, d.y);
    // The first pass left the originals in [n, 2n), so this one shadows that range and moves them
    // on again. Six vertices end as 30: four sets of shadows, then the originals.
    ApplyShadow(stream, c, n, 2 * n, d.x, -d.y);
    ApplyShadow(stream, c, 2 * n, 3 * n, -d.x, d.y);
    ApplyShadow(stream, c, 3 * n, 4 * n, -d.x, -d.y);
    vh.Clear();
    vh.AddUIVertexTriangleStream(stream);
}

}  // namespace engine::ui
