/*
 * Draws one textured quad over the graphic's rect, with the uv rectangle choosing the part of the
 * texture shown. A new uv rectangle dirties only the vertices; a new texture dirties the material
 * as well.
 */
#include "engine/ui/raw_image.h"

#include <cmath>

#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/render/texture2d.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

void RawImage::set_texture(std::shared_ptr<Texture> t) {
    if (t == texture_) return;
    texture_ = std::move(t);
    SetVerticesDirty();
    SetMaterialDirty();
}

void RawImage::set_uvRect(const Rect& r) {
    if (r == uvRect_) return;
    uvRect_ = r;
    SetVerticesDirty();
}

Texture* RawImage::mainTexture() const {
    // A texture that is held but no longer alive falls through to the next choice.
    if (IsAlive(texture_.get())) return texture_.get();
    Material* m = material();
    if (m && m->mainTexture()) return m->mainTexture().get();
    return whiteTexture();
}

void RawImage::SetNativeSize() {
    RectTransform* rt = rectTransform();
    Texture* t = mainTexture();
    if (!rt || !t) return;
    // A texture 256 wide with a uv width of 0.5 gives 128.
    float w = std::round(static_cast<float>(t->width()) * uvRect_.width);
    float h = std::round(static_cast<float>(t->height()) * uvRect_.height);
    // With both anchors at one point the parent's size adds nothing, so sizeDelta is the whole
    // size.
    rt->set_anchorMax(rt->anchorMin());
    rt->set_sizeDelta({w, h});
}

void RawImage::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    Rect r = GetPixelAdjustedRect();
    Color32 c = Color32::FromColor(color());
    const Rect& u = uvRect_;
    vh.AddVert({r.xMin(), r.yMin(), 0}, c, {u.xMin(), u.yMin(), 0, 0});
    vh.AddVert({r.xMin(), r.yMax(), 0}, c, {u.xMin(), u.yMax(), 0, 0});
    vh.AddVert({r.xMax(), r.yMax(), 0}, c, {u.xMax(), u.yMax(), 0, 0});
    vh.AddVert({r.xMax(), r.yMin(), 0}, c, {u.xMax(), u.yMin(), 0, 0});
    // The two triangles share the diagonal from vertex 0 to vertex 2.
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
}

}  // namespace engine::ui
